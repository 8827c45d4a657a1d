// The native bridge. Incoming messages are rare (replies that are only logged), so a dispatch
// may allocate; sending builds, serialises and forgets one object per message.
#include "bridge/NativeBridge.h"

#include "engine/Log.h"
#include "engine/Services.h"

#include <algorithm>

namespace {

// Turns named messages into jansson text for the current host, and queued text back into
// dictionaries for the registered callbacks. The send overloads all end in the one that takes a
// json_t. Incoming text enters through receive or receiveEnvelope, which both drop names without a
// callback and pass an object they still own to _dispatch. Registrations are shared pointers with
// an active flag, so a callback may remove groups while a dispatch runs. Nothing here locks, so
// registering, removing and dispatching belong on one thread.
constexpr const char* kNameMember = BridgeJson::kNameMember;
constexpr const char* kParametersMember = BridgeJson::kParametersMember;

// Log lines print names through %s; a name from outside is cut at a NUL and bounded in length.
std::string printable(std::string_view text) {
    constexpr size_t kLongest = 200;
    std::string result(text.substr(0, std::min(text.size(), kLongest)));
    // Without a NUL, find returns npos, the largest size_t, and min keeps the full length;
    // "ab\0cd" is cut to 2 characters.
    result.resize(std::min(result.size(), result.find('\0')));
    return result;
}

} // namespace

NativeBridge& NativeBridge::instance() {
    static NativeBridge* bridge = new NativeBridge(); // never destroyed, like every singleton
    return *bridge;
}

void NativeBridge::registerCallback(std::string_view callbackName, std::string_view groupName,
                                    Callback callback) {
    // An empty std::function would throw when _dispatch calls it, so none is ever stored.
    if (!callback)
        return;
    auto registration = std::make_shared<Registration>();
    registration->callbackName = callbackName;
    registration->groupName = groupName;
    registration->callback = std::move(callback);
    // Duplicates are kept: the same name registered twice runs twice per message, in registration
    // order.
    _registrations.push_back(std::move(registration));
}

void NativeBridge::removeGroup(std::string_view groupName) {
    std::erase_if(_registrations, [&](const std::shared_ptr<Registration>& registration) {
        if (registration->groupName != groupName)
            return false;
        // A dispatch in progress may hold its own pointer to this registration, and the flag is
        // all that tells it to skip the callback.
        registration->active = false;
        return true;
    });
}

bool NativeBridge::hasCallback(std::string_view callbackName) const {
    return std::any_of(_registrations.begin(), _registrations.end(),
                       [&](const auto& registration) { return registration->callbackName == callbackName; });
}

void NativeBridge::removeAll() {
    for (auto& registration : _registrations)
        registration->active = false;
    _registrations.clear();
}

void NativeBridge::send(std::string_view messageName, const json_t* parameters) {
    // A null pointer fails this check too, so an object that could not be built ends here with a
    // log line.
    if (!json_is_object(parameters)) {
        engine::log("Bridge: parameters of %s are not an object", printable(messageName).c_str());
        return;
    }
    engine::Services::host().sendMessage(messageName, BridgeJson::dumpJson(parameters));
}

void NativeBridge::send(std::string_view messageName, const engine::Dictionary& parameters) {
    JsonPtr object = BridgeJson::parametersFromDictionary(parameters);
    send(messageName, object.get());
}

void NativeBridge::send(std::string_view messageName,
                        std::initializer_list<std::pair<std::string_view, std::string_view>> parameters) {
    JsonPtr object(json_object());
    for (const auto& [key, value] : parameters) {
        // json_stringn returns null for text that is not UTF-8. The set call takes over the
        // reference even when it fails, so nothing is released here.
        json_t* text = json_stringn(value.data(), value.size());
        if (!text || json_object_setn_new(object.get(), key.data(), key.size(), text) != 0)
            engine::log("Bridge: parameter %s of %s is not UTF-8 text", printable(key).c_str(),
                        printable(messageName).c_str());
    }
    send(messageName, object.get());
}

void NativeBridge::deliverPending() {
    // A callback may replace the host; this one lives until its queue is done.
    engine::Ref<engine::Host> host(&engine::Services::host());
    host->deliverPending([this](std::string_view name, std::string_view json) { receive(name, json); },
                         [this](std::string_view envelope) { receiveEnvelope(envelope); });
}

void NativeBridge::receive(std::string_view messageName, std::string_view jsonParameters) {
    // Checked before parsing, so a message nobody listens for costs no parse.
    if (!hasCallback(messageName)) {
        engine::log("Bridge: unknown message %s", printable(messageName).c_str());
        return;
    }
    json_error_t error;
    // JSON_DECODE_ANY lets a bare value such as 5 parse, so it is logged below as not an object
    // instead of malformed. A repeated key, as in {"a":1,"a":2}, is malformed.
    JsonPtr parameters(json_loadb(jsonParameters.data(), jsonParameters.size(),
                                  JSON_REJECT_DUPLICATES | JSON_DECODE_ANY, &error));
    if (!parameters) {
        engine::log("Bridge: malformed parameters for %s: %s", printable(messageName).c_str(), error.text);
        return;
    }
    if (!json_is_object(parameters.get())) {
        engine::log("Bridge: parameters of %s are not an object", printable(messageName).c_str());
        return;
    }
    _dispatch(messageName, parameters.get());
}

void NativeBridge::receiveEnvelope(std::string_view envelope) {
    json_error_t error;
    JsonPtr message(json_loadb(envelope.data(), envelope.size(), JSON_REJECT_DUPLICATES, &error));
    if (!message) {
        engine::log("Bridge: malformed message: %s", error.text);
        return;
    }
    // An array also parses as a root; json_object_get returns null for it, so it is logged as a
    // message without a name.
    const json_t* name = json_object_get(message.get(), kNameMember);
    if (!json_is_string(name)) {
        engine::log("Bridge: message without a name");
        return;
    }
    // The view points into the string that message owns, which lives until _dispatch has returned.
    std::string_view messageName(json_string_value(name), json_string_length(name));
    if (!hasCallback(messageName)) {
        engine::log("Bridge: unknown message %s", printable(messageName).c_str());
        return;
    }
    const json_t* parameters = json_object_get(message.get(), kParametersMember);
    if (!json_is_object(parameters)) {
        engine::log("Bridge: parameters of %s are not an object", printable(messageName).c_str());
        return;
    }
    _dispatch(messageName, parameters);
}

void NativeBridge::_dispatch(std::string_view messageName, const json_t* parameters) {
    engine::Ref<engine::Dictionary> dictionary = BridgeJson::dictionaryFromJson(parameters);
    // A callback may register or remove groups: run over a copy, skipping what was removed meanwhile.
    std::vector<std::shared_ptr<Registration>> matching;
    for (const auto& registration : _registrations)
        if (registration->callbackName == messageName)
            matching.push_back(registration);
    // A registration added by a callback is not in the copy, so it first runs for the next
    // message.
    for (const auto& registration : matching)
        if (registration->active)
            registration->callback(*dictionary);
}
