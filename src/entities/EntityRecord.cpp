// EntityRecord: numbers from a snapshot record's boxed values or their text.
#include "entities/EntityRecord.h"

#include <charconv>
#include <cmath>
#include <string>

namespace {

bool readField(const engine::Value& value, float& out) {
    switch (value.kind()) {
    case engine::Value::Kind::Int:
    case engine::Value::Kind::Float:
        out = value.asFloat();
        break;
    case engine::Value::Kind::String: {
        const std::string& text = value.asString();
        const char* begin = text.data();
        const char* end = begin + text.size();
        while (begin != end && *begin == ' ')
            ++begin;
        auto [next, error] = std::from_chars(begin, end, out);
        // The whole text must be used up: "  12" reads as 12, but "12 ", "12x" and an empty text
        // fail, as does a number too large for a float.
        if (error != std::errc() || next != end)
            return false;
        break;
    }
    default:
        return false;
    }
    // from_chars also takes "inf" and "nan", and a boxed float may hold either, so both are turned
    // away here.
    return std::isfinite(out);
}

} // namespace

bool EntityRecord::readNumbers(const engine::Array& record, std::span<float> out) {
    // A longer record passes; its extra fields are not looked at.
    if (record.size() < out.size())
        return false;
    for (size_t i = 0; i < out.size(); ++i)
        if (!readField(record.at(i), out[i]))
            return false;
    return true;
}
