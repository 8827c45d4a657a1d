// Small helpers for building the inspection tool's JSON with jansson. Objects keep their keys in
// insertion order, so the documents have a stable shape a reader can diff.
#pragma once

#include <jansson.h>

#include <string_view>

namespace inspect {

// A real that prints as the float reads (71.111, not 71.11100006103516).
json_t* real(float value);
json_t* text(std::string_view value);
// Text from outside (a stored entry, a file) that may hold any bytes: those that are not UTF-8
// become "?".
json_t* outsideText(std::string_view value);
json_t* integer(long long value);
json_t* boolean(bool value);
json_t* point(float x, float y);

// Adds value under key and hands ownership of value to object.
void put(json_t* object, const char* key, json_t* value);

// Writes the document to standard output, with the precision real() relies on; true on success.
bool print(json_t* document);

} // namespace inspect
