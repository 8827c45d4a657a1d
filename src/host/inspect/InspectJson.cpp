// JSON helpers of the inspection tool. Floats go through their shortest decimal form, so a designer
// reads the number the table holds.
#include "InspectJson.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace inspect {

json_t* real(float value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer - 1, value);
    *result.ptr = '\0';
    return json_real(std::strtod(buffer, nullptr));
}

json_t* text(std::string_view value) {
    return json_stringn(value.data(), value.size());
}

json_t* outsideText(std::string_view value) {
    if (json_t* string = text(value))
        return string;
    std::string cleaned(value);
    for (char& c : cleaned)
        if (static_cast<unsigned char>(c) >= 0x80)
            c = '?';
    return text(cleaned);
}

json_t* integer(long long value) {
    return json_integer(value);
}

json_t* boolean(bool value) {
    return json_boolean(value);
}

json_t* point(float x, float y) {
    json_t* object = json_object();
    put(object, "x", real(x));
    put(object, "y", real(y));
    return object;
}

void put(json_t* object, const char* key, json_t* value) {
    json_object_set_new(object, key, value);
}

bool print(json_t* document) {
    // Nine significant digits hold every float; real() already made the value its shortest form.
    const size_t flags = JSON_INDENT(2) | JSON_PRESERVE_ORDER | JSON_REAL_PRECISION(9);
    if (json_dumpf(document, stdout, flags) != 0)
        return false;
    std::fputc('\n', stdout);
    return std::fflush(stdout) == 0;
}

} // namespace inspect
