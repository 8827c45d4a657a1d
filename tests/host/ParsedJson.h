// A JSON document a program printed, parsed and released at the end of the scope, with the few
// member readers the program tests use.
#pragma once

#include <jansson.h>

#include <sstream>
#include <string>

namespace testfiles {

struct Json {
    explicit Json(const std::string& text) {
        json_error_t error;
        root = json_loads(text.c_str(), 0, &error);
        if (!root)
            problem = error.text;
    }
    ~Json() { json_decref(root); }
    Json(const Json&) = delete;
    Json& operator=(const Json&) = delete;

    json_t* operator[](const char* key) const { return json_object_get(root, key); }
    long long integer(const char* key) const { return json_integer_value((*this)[key]); }
    double number(const char* key) const { return json_number_value((*this)[key]); }
    std::string text(const char* key) const {
        const char* value = json_string_value((*this)[key]);
        return value ? value : "";
    }

    json_t* root = nullptr;
    std::string problem;
};

// A printed report without its "wallSeconds" line, the one member two runs never share.
inline std::string withoutWallTime(const std::string& report) {
    std::istringstream lines(report);
    std::string line, kept;
    while (std::getline(lines, line))
        if (line.find("\"wallSeconds\"") == std::string::npos)
            kept += line + "\n";
    return kept;
}

} // namespace testfiles
