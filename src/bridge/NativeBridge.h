// The native bridge: named messages to and from the app's Java side.
// Outgoing: a message name and a parameter object, serialised with jansson and handed to the
// current engine::Host. Incoming: the host queues (name, parameters text) from any thread;
// deliverPending() on the main loop parses each and runs the callbacks registered for its name.
// Registrations come in named groups so that a scene can drop all of its own at once.
#pragma once

#include "bridge/BridgeJson.h"
#include "engine/Value.h"

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class NativeBridge {
public:
    using Callback = std::function<void(const engine::Dictionary& parameters)>;

    // The game's bridge, alive for the whole process.
    static NativeBridge& instance();

    // Runs `callback` for every incoming message named `callbackName` until `groupName` is removed.
    void registerCallback(std::string_view callbackName, std::string_view groupName, Callback callback);
    // Drops every registration of the group; safe from inside a callback.
    void removeGroup(std::string_view groupName);
    bool hasCallback(std::string_view callbackName) const;
    // Drops every registration (tests).
    void removeAll();

    // Sends a message with the parameters as one compact JSON object in their order.
    void send(std::string_view messageName, const engine::Dictionary& parameters);
    void send(std::string_view messageName, const json_t* parameters);
    // The game's messages carry only strings: send("ShowAD", {{"type", "banner"}, ...}).
    void send(std::string_view messageName,
              std::initializer_list<std::pair<std::string_view, std::string_view>> parameters);

    // Main loop, once a frame: handles every message the current host has queued.
    void deliverPending();
    // Handles one incoming message now. Unknown names, malformed JSON and parameters that are not
    // an object are logged and dropped.
    void receive(std::string_view messageName, std::string_view jsonParameters);
    // The same for a whole envelope {"calling_method_name": ..., "calling_method_params": {...}}.
    void receiveEnvelope(std::string_view envelope);

private:
    struct Registration {
        std::string callbackName;
        std::string groupName;
        Callback callback;
        bool active = true;
    };

    void _dispatch(std::string_view messageName, const json_t* parameters);

    // Shared so that a dispatch in progress keeps a registration alive that a callback removes.
    std::vector<std::shared_ptr<Registration>> _registrations;
};
