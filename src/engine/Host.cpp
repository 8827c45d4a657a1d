// The incoming side of the host: a locked queue filled from any thread, drained on the main loop.
#include "engine/Host.h"

#include "engine/Log.h"

namespace engine {

void Host::queueIncoming(std::string_view name, std::string_view jsonParameters) {
    std::lock_guard lock(_mutex);
    _pending.push_back({std::string(name), std::string(jsonParameters), false});
}

void Host::queueIncomingEnvelope(std::string_view envelope) {
    std::lock_guard lock(_mutex);
    _pending.push_back({std::string(), std::string(envelope), true});
}

void Host::deliverPending(const MessageReceiver& receiver, const EnvelopeReceiver& envelopeReceiver) {
    if (_isDelivering)
        return;
    {
        // Swapping keeps both vectors' capacity, so a quiet frame allocates nothing.
        std::lock_guard lock(_mutex);
        if (_pending.empty())
            return;
        _delivering.swap(_pending);
    }
    _isDelivering = true;
    for (const Incoming& message : _delivering) {
        if (message.isEnvelope && envelopeReceiver)
            envelopeReceiver(message.jsonParameters);
        else if (!message.isEnvelope && receiver)
            receiver(message.name, message.jsonParameters);
        else
            log("Host: no receiver for message %s", message.name.c_str());
    }
    _delivering.clear();
    _isDelivering = false;
}

} // namespace engine
