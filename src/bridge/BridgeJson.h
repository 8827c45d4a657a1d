// JSON for the native bridge: message parameters go out as jansson objects built from a
// Dictionary, and come back as Dictionaries parsed from jansson objects.
#pragma once

#include "engine/Value.h"

#include <jansson.h>

#include <memory>
#include <string>
#include <string_view>

struct JsonRelease {
    void operator()(json_t* json) const { json_decref(json); }
};
// Owns one jansson reference.
using JsonPtr = std::unique_ptr<json_t, JsonRelease>;

struct BridgeJson {
    // The members of a message envelope.
    static constexpr const char* kNameMember = "calling_method_name";
    static constexpr const char* kParametersMember = "calling_method_params";

    // A JSON object with the dictionary's entries in their order: strings, ints, floats, bools and null,
    // nested dictionaries and arrays. Values without a JSON form (points, rects, other objects) and
    // text that is not UTF-8 are left out with a log line.
    static JsonPtr parametersFromDictionary(const engine::Dictionary& dictionary);

    // The object's members in their order. Integers outside the int range become floats.
    static engine::Ref<engine::Dictionary> dictionaryFromJson(const json_t* object);

    // Compact text in insertion order, so the same parameters always give the same bytes.
    static std::string dumpJson(const json_t* json);

    // The message envelope {"calling_method_name": name, "calling_method_params": parameters} as
    // compact text. Parameters that are not a JSON object go in as an empty object, with a log line.
    static std::string envelopeText(std::string_view name, std::string_view jsonParameters);
};
