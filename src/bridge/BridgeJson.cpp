// Conversions between engine values and jansson values.
#include "bridge/BridgeJson.h"

#include "engine/Log.h"

#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace {

using engine::Value;

// A float written with its shortest exact decimal, so 0.1f goes out as 0.1, not 0.100000001.
json_t* realFromFloat(float value) {
    if (!std::isfinite(value))
        return nullptr; // JSON has no NaN or infinity
    // to_chars writes no terminator, so one byte is held back from it for the zero stored at its
    // end pointer.
    char text[32];
    auto result = std::to_chars(text, text + sizeof text - 1, value);
    *result.ptr = '\0';
    return json_real(std::strtod(text, nullptr));
}

float floatFromDouble(double value) {
    // Converting a double beyond float's range is undefined in C++, so 1e39 is turned into
    // infinity before the cast. NaN fails the comparison and passes through the cast.
    if (std::fabs(value) > FLT_MAX)
        return value > 0 ? INFINITY : -INFINITY;
    return static_cast<float>(value);
}

// Declared ahead because containers and values convert each other recursively. The result is a new
// reference that the caller owns, or a null pointer when the value has no JSON form.
json_t* jsonFromValue(const Value& value);

json_t* arrayFromArray(const engine::Array& array) {
    json_t* json = json_array();
    for (const Value& item : array.items()) {
        // An element without a JSON form is left out and the later ones move up: 1, NaN, 2 goes
        // out as [1,2].
        json_t* element = jsonFromValue(item);
        if (element)
            json_array_append_new(json, element);
        else
            engine::log("Bridge: an array element has no JSON form");
    }
    return json;
}

json_t* objectFromDictionary(const engine::Dictionary& dictionary) {
    json_t* json = json_object();
    for (const auto& [key, value] : dictionary) {
        // A member that fails is missing from the object, not present as null; the rest are still
        // sent.
        json_t* member = jsonFromValue(value);
        // json_object_setn_new takes the member even when it fails, and refuses keys that are not UTF-8.
        if (!member || json_object_setn_new(json, key.data(), key.size(), member) != 0)
            engine::log("Bridge: parameter %s has no JSON form", key.c_str());
    }
    return json;
}

json_t* jsonFromValue(const Value& value) {
    switch (value.kind()) {
    case Value::Kind::Null:
        // A JSON null is a real value and is kept by the containers, unlike the null pointer that
        // means no form.
        return json_null();
    case Value::Kind::Bool:
        return json_boolean(value.asBool());
    case Value::Kind::Int:
        return json_integer(value.asInt());
    case Value::Kind::Float:
        return realFromFloat(value.asFloat());
    case Value::Kind::String:
        return json_stringn(value.asString().data(), value.asString().size());
    case Value::Kind::Object:
        // An object value converts only if it is a dictionary or an array; any other class has no
        // form.
        if (auto* dictionary = value.as<engine::Dictionary>())
            return objectFromDictionary(*dictionary);
        if (auto* array = value.as<engine::Array>())
            return arrayFromArray(*array);
        return nullptr;
    case Value::Kind::Point:
    case Value::Kind::Rect:
        return nullptr;
    }
    return nullptr;
}

Value valueFromJson(const json_t* json);

engine::Ref<engine::Array> arrayFromJson(const json_t* json) {
    auto array = engine::Array::create();
    size_t index;
    const json_t* element;
    // A JSON null becomes an empty Value and keeps its place, so incoming elements hold their
    // indices.
    json_array_foreach(json, index, element) array->add(valueFromJson(element));
    return array;
}

Value valueFromJson(const json_t* json) {
    // The type is read straight from the pointer, so json must not be null.
    switch (json_typeof(json)) {
    case JSON_OBJECT:
        return Value(BridgeJson::dictionaryFromJson(json));
    case JSON_ARRAY:
        return Value(arrayFromJson(json));
    case JSON_STRING:
        // Built with the explicit length, so a zero byte inside the string does not end it early.
        return Value(std::string(json_string_value(json), json_string_length(json)));
    case JSON_INTEGER: {
        json_int_t number = json_integer_value(json);
        if (number >= INT_MIN && number <= INT_MAX)
            return Value(static_cast<int>(number));
        // Integers outside int's range become floats and may lose their low digits: 2147483649
        // arrives as 2147483648.
        return Value(static_cast<float>(number));
    }
    case JSON_REAL:
        return Value(floatFromDouble(json_real_value(json)));
    case JSON_TRUE:
        return Value(true);
    case JSON_FALSE:
        return Value(false);
    case JSON_NULL:
        return Value();
    }
    return Value();
}

} // namespace

JsonPtr BridgeJson::parametersFromDictionary(const engine::Dictionary& dictionary) {
    return JsonPtr(objectFromDictionary(dictionary));
}

engine::Ref<engine::Dictionary> BridgeJson::dictionaryFromJson(const json_t* object) {
    auto dictionary = engine::Dictionary::create();
    // The check also fails for a null pointer, so the caller gets an empty dictionary, never a
    // null reference.
    if (!json_is_object(object))
        return dictionary;
    // jansson's iterators take a non-const object; they do not change it.
    json_t* members = const_cast<json_t*>(object);
    for (void* it = json_object_iter(members); it; it = json_object_iter_next(members, it)) {
        std::string_view key(json_object_iter_key(it), json_object_iter_key_len(it));
        dictionary->set(key, valueFromJson(json_object_iter_value(it)));
    }
    return dictionary;
}

// Nine significant digits hold every float exactly; floats go in as their shortest decimal, so
// most print short.
std::string BridgeJson::dumpJson(const json_t* json) {
    // JSON_ENCODE_ANY lets a bare string or number be dumped, not just an object or array. The
    // text is allocated by jansson and belongs to this function, which copies it before freeing
    // it.
    char* text =
        json_dumps(json, JSON_COMPACT | JSON_PRESERVE_ORDER | JSON_REAL_PRECISION(9) | JSON_ENCODE_ANY);
    if (!text)
        return {};
    std::string result(text);
    std::free(text);
    return result;
}

std::string BridgeJson::envelopeText(std::string_view name, std::string_view jsonParameters) {
    // A string_view need not end in a zero, so the length is passed along. A repeated key makes
    // the whole parse fail and return null.
    JsonPtr parameters(
        json_loadb(jsonParameters.data(), jsonParameters.size(), JSON_REJECT_DUPLICATES, nullptr));
    // Catches both a failed parse and valid JSON of another type, such as [1], so the envelope
    // always carries an object.
    if (!json_is_object(parameters.get())) {
        engine::log("Bridge: parameters of an outgoing message are not an object; sent empty");
        parameters.reset(json_object());
    }
    JsonPtr envelope(json_object());
    json_object_set_new(envelope.get(), kNameMember, json_stringn(name.data(), name.size()));
    // Plain set takes a reference of its own, because the smart pointer still releases its one at
    // the end; the _new form above hands over the fresh string instead.
    json_object_set(envelope.get(), kParametersMember, parameters.get());
    return dumpJson(envelope.get());
}
