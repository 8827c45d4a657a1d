// The tokeniser, the bounded item reader and the writer of the structured text format.
//
// Tokens alternate between two-byte markers and value texts. The reader walks them with a cursor;
// every access goes through _tokenAt, so a file that ends inside an item, or a rectangle that lacks
// its last values, ends the read of that item as broken instead of running past the tokens.
#include "framework/TGStringParser.h"

#include "engine/Log.h"
#include "framework/TGImageAsset.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Objects nest only one level in the game's files; the bound keeps hostile text off the stack.
constexpr int kMaxObjectDepth = 16;

bool isMarkerAt(std::string_view text, size_t i) {
    if (i + 1 >= text.size())
        return false;
    auto lead = static_cast<unsigned char>(text[i]);
    auto next = static_cast<unsigned char>(text[i + 1]);
    if (lead == 0xC2)
        return next == 0xA4 || next == 0xA7 || next == 0xBB || next == 0xAB;
    return lead == 0xC3 && next == 0xA7;
}

bool isMarker(std::string_view token) {
    return token.size() == 2 && isMarkerAt(token, 0);
}

// A token as the C library's conversions read it: up to its first NUL byte, terminated. Value
// tokens are at most MAX_VALUE_BYTES long, so this needs no heap.
class Terminated {
public:
    explicit Terminated(std::string_view token) {
        size_t length = std::min(token.size(), sizeof _text - 1);
        std::memcpy(_text, token.data(), length);
        _text[length] = '\0';
    }
    const char* c_str() const { return _text; }

private:
    char _text[TGStringParser::MAX_VALUE_BYTES + 1];
};

// The C library's integer conversion, clamped instead of overflowing.
int toInt(std::string_view text) {
    errno = 0;
    long value = std::strtol(Terminated(text).c_str(), nullptr, 10);
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

float toFloat(std::string_view text) {
    return std::strtof(Terminated(text).c_str(), nullptr);
}

std::string formatWhole(float value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%0.0f", std::floor(static_cast<double>(value)));
    return buffer;
}

} // namespace

engine::Ref<TGStringParser> TGStringParser::initWithString(std::string_view text) {
    auto parser = create();
    parser->loadString(text);
    return parser;
}

engine::Ref<TGStringParser> TGStringParser::initWithArray(const std::vector<std::string>& tokens) {
    auto parser = create();
    for (const std::string& token : tokens)
        parser->_append(token);
    return parser;
}

void TGStringParser::loadString(std::string_view text) {
    _cursor = 0;
    _untokenisedEnd = {};
    _tokens.clear();
    // One copy of the text; every token is a view into it.
    _text.assign(text);
    text = _text;
    const size_t length = text.size();
    size_t pos = 0;
    // A marker in the last two bytes is not tokenised: files end with a bare end marker.
    while (pos + 1 < length) {
        _tokens.push_back({pos, 2});
        size_t rest = pos + 2;
        size_t n = 0;
        while (n < MAX_VALUE_BYTES && rest + n < length && !isMarkerAt(text, rest + n))
            ++n;
        if (n > 0)
            _tokens.push_back({rest, n});
        pos = rest + n;
        if (pos + 2 >= length)
            break;
    }
    _untokenisedEnd = {};
    if (pos + 2 == length && isMarkerAt(text, pos)) {
        std::string_view last = text.substr(pos, 2);
        if (last == OBJECT_END)
            _untokenisedEnd = OBJECT_END;
        else if (last == FILE_END)
            _untokenisedEnd = FILE_END;
    }
}

std::optional<std::string_view> TGStringParser::_tokenAt(size_t index) const {
    if (index >= _tokens.size())
        return std::nullopt;
    return _token(index);
}

std::optional<std::string_view> TGStringParser::_valueAt(size_t index) const {
    std::optional<std::string_view> token = _tokenAt(index);
    return token && !isMarker(*token) ? token : std::nullopt;
}

std::vector<std::string> TGStringParser::tokens() const {
    std::vector<std::string> copies;
    copies.reserve(_tokens.size());
    for (size_t i = 0; i < _tokens.size(); ++i)
        copies.emplace_back(_token(i));
    return copies;
}

void TGStringParser::_append(std::string_view token) {
    _tokens.push_back({_text.size(), token.size()});
    _text.append(token);
}

engine::Ref<engine::Dictionary> TGStringParser::newParsedChunk() {
    auto chunk = engine::Dictionary::create();
    bool whole = true;
    if (_parseChunk(*chunk, {}, 0, whole) != Read::Item)
        return nullptr;
    return chunk;
}

engine::Ref<TGImageAsset> TGStringParser::newParsedObject(bool isFile) {
    engine::Ref<TGImageAsset> object;
    bool whole = true;
    if (_parseObject(isFile ? 'o' : 't', 0, object, whole) != Read::Item)
        return nullptr;
    return object;
}

// Reads one item into out. endMarker, when set, stops the search for the next item at the end of
// the enclosing object, so an object never takes the items of the next one.
TGStringParser::Read TGStringParser::_parseChunk(engine::Dictionary& out, std::string_view endMarker,
                                                 int depth, bool& whole) {
    while (_cursor < _tokens.size() && _token(_cursor) != DATA_START) {
        if (!endMarker.empty() && _token(_cursor) == endMarker)
            return Read::End;
        ++_cursor;
    }
    if (_cursor >= _tokens.size())
        return Read::End;
    const size_t start = _cursor;
    ++_cursor;

    std::string_view name = "key";
    if (std::optional<std::string_view> token = _tokenAt(_cursor); token && *token == NAME) {
        std::optional<std::string_view> named = _valueAt(_cursor + 1);
        std::optional<std::string_view> next = _tokenAt(_cursor + 2);
        if (!named || !next || *next != DATA_START) {
            engine::log("Broken item name at token %zu", start);
            return Read::Broken;
        }
        name = *named;
        _cursor += 3;
    }

    std::optional<std::string_view> tag = _valueAt(_cursor);
    std::optional<std::string_view> separator = _tokenAt(_cursor + 1);
    if (!tag || !separator || *separator != SEPARATOR) {
        engine::log("Broken item head at token %zu", start);
        return Read::Broken;
    }
    ++_cursor;

    // Values sit after the separator at cursor + 1, + 3, … with separators between them.
    auto values = [&](size_t count, std::optional<std::string_view>* found) {
        for (size_t i = 0; i < count; ++i) {
            found[i] = _valueAt(_cursor + 1 + 2 * i);
            std::optional<std::string_view> between =
                i + 1 < count ? _tokenAt(_cursor + 2 + 2 * i) : std::nullopt;
            if (!found[i] || (i + 1 < count && (!between || *between != SEPARATOR)))
                return false;
        }
        _cursor += 2 * count;
        return true;
    };

    std::optional<std::string_view> v[4] = {};
    if (tag->size() == 1) {
        switch ((*tag)[0]) {
        case 's':
            if (values(1, v)) {
                out.set(name, engine::Value(*v[0]));
                return Read::Item;
            }
            break;
        case 'n':
            if (values(1, v)) {
                out.set(name, engine::Value(toInt(*v[0])));
                return Read::Item;
            }
            break;
        case 'f':
            if (values(1, v)) {
                out.set(name, engine::Value(toFloat(*v[0])));
                return Read::Item;
            }
            break;
        case 'b':
            if (values(1, v)) {
                out.set(name, engine::Value(*v[0] == "1"));
                return Read::Item;
            }
            break;
        case 'r':
            if (values(4, v)) {
                out.set(name, engine::Value(engine::makeRect(
                                  static_cast<float>(toInt(*v[0])), static_cast<float>(toInt(*v[1])),
                                  static_cast<float>(toInt(*v[2])), static_cast<float>(toInt(*v[3])))));
                return Read::Item;
            }
            break;
        case 'p':
            if (values(2, v)) {
                out.set(name, engine::Value(engine::Vec2{static_cast<float>(toInt(*v[0])),
                                                         static_cast<float>(toInt(*v[1]))}));
                return Read::Item;
            }
            break;
        case 't':
        case 'o': {
            engine::Ref<TGImageAsset> object;
            Read read = _parseObject((*tag)[0], depth + 1, object, whole);
            if (read == Read::Item)
                out.set(name, engine::Value(object));
            return read;
        }
        default:
            engine::log("Unknown item tag at token %zu", start);
            return Read::Unknown;
        }
    } else {
        engine::log("Unknown item tag at token %zu", start);
        return Read::Unknown;
    }
    engine::log("Item '%.*s' ends before its values, at token %zu", static_cast<int>(name.size()),
                name.data(), start);
    return Read::Broken;
}

TGStringParser::Read TGStringParser::_parseObject(char tag, int depth, engine::Ref<TGImageAsset>& out,
                                                  bool& whole) {
    if (depth > kMaxObjectDepth) {
        engine::log("Objects nested deeper than %d", kMaxObjectDepth);
        return Read::Broken;
    }
    const std::string_view endMarker = tag == 'o' ? FILE_END : OBJECT_END;
    auto items = engine::Dictionary::create();
    bool broken = false;
    while (_cursor < _tokens.size() && _token(_cursor) != endMarker) {
        Read read = _parseChunk(*items, endMarker, depth, whole);
        if (read == Read::End)
            break;
        broken = broken || read == Read::Broken;
    }
    if (broken)
        return Read::Broken;
    // An object that runs out of tokens is closed only by an end marker left in the text's last
    // two bytes (taken once, by the innermost object); otherwise the text was cut inside it and
    // its last value may be cut too, so it is read but not whole.
    bool closed = _cursor < _tokens.size();
    if (!closed && _untokenisedEnd == endMarker) {
        closed = true;
        _untokenisedEnd = {};
    }
    whole = whole && closed;
    // Every object of the game's files is an image asset; the tag only says where it ends.
    auto asset = TGImageAsset::create();
    whole = asset->loadFromDict(*items) && whole;
    out = asset;
    return Read::Item;
}

std::string TGStringParser::newParsedString() {
    std::optional<std::string_view> value = _valueAt(_cursor);
    if (!value)
        return {};
    ++_cursor;
    return std::string(*value);
}

bool TGStringParser::newParsedBoolean() {
    return newParsedString() == "1";
}

int TGStringParser::newParsedInt() {
    return toInt(newParsedString());
}

float TGStringParser::newParsedFloat() {
    return toFloat(newParsedString());
}

engine::Rect TGStringParser::newParsedRectangle() {
    float parts[4] = {};
    for (int i = 0; i < 4; ++i) {
        if (i > 0 && _cursor < _tokens.size() && _token(_cursor) == SEPARATOR)
            ++_cursor;
        parts[i] = static_cast<float>(newParsedInt());
    }
    return engine::makeRect(parts[0], parts[1], parts[2], parts[3]);
}

engine::Vec2 TGStringParser::newParsedWP() {
    float parts[2] = {};
    for (int i = 0; i < 2; ++i) {
        if (i > 0 && _cursor < _tokens.size() && _token(_cursor) == SEPARATOR)
            ++_cursor;
        parts[i] = static_cast<float>(newParsedInt());
    }
    return {parts[0], parts[1]};
}

std::vector<engine::Ref<TGImageAsset>> TGStringParser::readSheetFile(std::string_view text) {
    std::vector<engine::Ref<TGImageAsset>> assets;
    auto parser = initWithString(text);
    auto header = engine::Dictionary::create();
    bool whole = true;
    long count = -1;
    Read first = parser->_parseChunk(*header, {}, 0, whole);
    const engine::Value& key = header->get("key");
    if (first == Read::Item && key.kind() == engine::Value::Kind::Int)
        count = key.asInt();
    if (count < 0) {
        // Without a usable count, read what pictures there are; the first item may be one of them.
        engine::log("Sheet file has no picture count");
        count = LONG_MAX;
        if (auto* asset = key.as<TGImageAsset>(); first == Read::Item && whole && asset)
            assets.emplace_back(asset);
    }
    for (long i = 0; i < count && !parser->atEnd(); ++i) {
        auto item = engine::Dictionary::create();
        bool itemWhole = true;
        Read read = parser->_parseChunk(*item, {}, 0, itemWhole);
        if (read == Read::End)
            break;
        auto* asset = item->get("key").as<TGImageAsset>();
        if (read == Read::Broken || !itemWhole || !asset) {
            engine::log("Skipping broken sheet picture %ld", i);
            continue;
        }
        assets.emplace_back(asset);
    }
    if (count != LONG_MAX && assets.size() != static_cast<size_t>(count))
        engine::log("Sheet file holds %zu of its %ld pictures", assets.size(), count);
    return assets;
}

std::string TGStringParser::writeSheetFile(const std::vector<engine::Ref<TGImageAsset>>& assets) {
    auto parser = create();
    parser->addDataTypeInt(static_cast<int>(assets.size()), "");
    for (const auto& asset : assets)
        parser->addDataTypeObject(*asset, "");
    return parser->text();
}

void TGStringParser::_beginDataWithPrefix(std::string_view tag, std::string_view name) {
    if (!name.empty()) {
        _append(DATA_START);
        _append(NAME);
        _addValue(name);
    }
    _append(DATA_START);
    _append(tag);
    _append(SEPARATOR);
}

// Values that the tokeniser cannot give back whole are written all the same (the format has no
// escaping), but logged, so a tool that writes them learns of it.
void TGStringParser::_addValue(std::string_view value) {
    bool hasMarker = false;
    for (size_t i = 0; i < value.size() && !hasMarker; ++i)
        hasMarker = isMarkerAt(value, i);
    if (value.empty() || value.size() >= MAX_VALUE_BYTES || hasMarker)
        engine::log("Value of %zu bytes will not read back", value.size());
    _append(value);
}

void TGStringParser::beginFile(std::string_view name) {
    _beginDataWithPrefix("o", name);
}

void TGStringParser::beginObject(std::string_view name) {
    _beginDataWithPrefix("t", name);
}

void TGStringParser::addDataTypeString(std::string_view value, std::string_view name) {
    _beginDataWithPrefix("s", name);
    _addValue(value);
}

void TGStringParser::addDataTypeInt(int value, std::string_view name) {
    _beginDataWithPrefix("n", name);
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%i", value);
    _addValue(buffer);
}

void TGStringParser::addDataTypeFloat(float value, std::string_view name) {
    _beginDataWithPrefix("f", name);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%f", static_cast<double>(value));
    _addValue(buffer);
}

void TGStringParser::addDataTypeBool(bool value, std::string_view name) {
    _beginDataWithPrefix("b", name);
    _addValue(value ? "1" : "0");
}

void TGStringParser::addDataTypeTGPoint(const TGPoint& point, std::string_view name) {
    _beginDataWithPrefix("p", name);
    _addValue(formatWhole(point.x));
    _append(SEPARATOR);
    _addValue(formatWhole(point.y));
}

void TGStringParser::addDataTypeRectangle(const engine::Rect& rect, std::string_view name) {
    _beginDataWithPrefix("r", name);
    const float parts[4] = {rect.origin.x, rect.origin.y, rect.size.width, rect.size.height};
    for (int i = 0; i < 4; ++i) {
        if (i > 0)
            _append(SEPARATOR);
        _addValue(formatWhole(parts[i]));
    }
}

void TGStringParser::addDataTypeObject(TGSaveObject& object, std::string_view name) {
    beginObject(name);
    object.saveData(*this);
    endObject();
}

void TGStringParser::addDataTypeFile(TGSaveObject& object, std::string_view name) {
    beginFile(name);
    object.saveData(*this);
    endFile();
}

void TGStringParser::endObject() {
    _append(OBJECT_END);
}

void TGStringParser::endFile() {
    _append(FILE_END);
}

std::string TGStringParser::text() const {
    std::string joined;
    for (size_t i = 0; i < _tokens.size(); ++i)
        joined += _token(i);
    return joined;
}
