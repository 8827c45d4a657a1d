// TGStringParser: reader and writer of the framework's structured text format, a flat stream of
// two-byte markers and values with no escaping, used for the sprite-sheet definition files.
// The reader treats its text as hostile: it never reads past its tokens, and a truncated or broken
// item is skipped with a log line. Well-formed text reads exactly as the format defines.
#pragma once

#include "engine/Object.h"
#include "engine/Types.h"
#include "engine/Value.h"
#include "framework/TGGeometry.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class TGImageAsset;
class TGSaveObject;

class TGStringParser : public engine::Object {
public:
    // Markers: the UTF-8 encodings of ¤ § ç » «.
    static constexpr std::string_view DATA_START = "\xC2\xA4";
    static constexpr std::string_view NAME = "\xC2\xA7";
    static constexpr std::string_view SEPARATOR = "\xC3\xA7";
    static constexpr std::string_view OBJECT_END = "\xC2\xBB";
    static constexpr std::string_view FILE_END = "\xC2\xAB";
    // A value token is cut after this many bytes.
    static constexpr size_t MAX_VALUE_BYTES = 100;

    static engine::Ref<TGStringParser> initWithString(std::string_view text);
    static engine::Ref<TGStringParser> initWithArray(const std::vector<std::string>& tokens);
    // An empty parser, for writing.
    static engine::Ref<TGStringParser> create() { return engine::make<TGStringParser>(); }

    // Tokenises text (replacing the tokens) and puts the cursor at the start.
    void loadString(std::string_view text);

    // The next item as {name: value}; null at the end, for an unknown tag or a broken item.
    engine::Ref<engine::Dictionary> newParsedChunk();
    // The image asset built from the items up to the end marker ("«" when isFile, else "»"), which
    // is left at the cursor; null when one of its items is broken.
    engine::Ref<TGImageAsset> newParsedObject(bool isFile);
    // One value of that kind at the cursor, which moves past it; defaults when the tokens run out.
    std::string newParsedString();
    bool newParsedBoolean();
    int newParsedInt();
    float newParsedFloat();
    engine::Rect newParsedRectangle();
    engine::Vec2 newParsedWP();

    bool atEnd() const { return _cursor >= _tokens.size(); }
    size_t cursor() const { return _cursor; }
    // A copy of every token, in order.
    std::vector<std::string> tokens() const;

    // Reads a whole sheet definition file: the count item, then that many pictures. Returns the
    // pictures that are whole (all six items, closed by "»"), in file order; broken or incomplete
    // ones are skipped with a log line. Items of unknown tags are passed over.
    static std::vector<engine::Ref<TGImageAsset>> readSheetFile(std::string_view text);
    // The text of a sheet definition file holding these pictures, as readSheetFile reads it.
    static std::string writeSheetFile(const std::vector<engine::Ref<TGImageAsset>>& assets);

    // Writing: each call appends tokens; text() concatenates them.
    void beginFile(std::string_view name);
    void beginObject(std::string_view name);
    void addDataTypeString(std::string_view value, std::string_view name);
    void addDataTypeInt(int value, std::string_view name);
    void addDataTypeFloat(float value, std::string_view name);
    void addDataTypeBool(bool value, std::string_view name);
    // Coordinates are floored and written as whole numbers.
    void addDataTypeTGPoint(const TGPoint& point, std::string_view name);
    void addDataTypeRectangle(const engine::Rect& rect, std::string_view name);
    // The object's fields through its saveData, closed by "»" (object) or "«" (file).
    void addDataTypeObject(TGSaveObject& object, std::string_view name);
    void addDataTypeFile(TGSaveObject& object, std::string_view name);
    void endObject();
    void endFile();
    std::string text() const;

private:
    // Why a read stopped: a whole item, nothing more to read, an item of an unknown tag (passed
    // over, as the format reads it), or a broken item.
    enum class Read { Item, End, Unknown, Broken };

    Read _parseChunk(engine::Dictionary& out, std::string_view endMarker, int depth, bool& whole);
    Read _parseObject(char tag, int depth, engine::Ref<TGImageAsset>& out, bool& whole);
    std::optional<std::string_view> _tokenAt(size_t index) const;
    // The value token at the cursor (not a marker), or nothing.
    std::optional<std::string_view> _valueAt(size_t index) const;
    std::string_view _token(size_t index) const {
        return {_text.data() + _tokens[index].offset, _tokens[index].length};
    }
    void _append(std::string_view token);
    void _beginDataWithPrefix(std::string_view tag, std::string_view name);
    void _addValue(std::string_view value);

    // Where each token lies in _text: the text read (one copy, no string per token) or the
    // tokens written, one after the other.
    struct Span {
        size_t offset;
        size_t length;
    };
    std::string _text;
    std::vector<Span> _tokens;
    size_t _cursor = 0;
    // The end marker in the last two bytes of the text, which the tokeniser leaves out; it closes
    // the object that runs to the end of the tokens. Empty when the text ends otherwise.
    std::string_view _untokenisedEnd;
};
