// The host: the app's Java side as the game sees it. The game sends it named messages with JSON
// parameters and calls a few of its methods; messages coming back may arrive on any thread, are
// queued here and handed over on the main loop, once a frame, by deliverPending() (the native
// bridge calls it with itself as the receiver).
#pragma once

#include "engine/Object.h"

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Host : public Object {
public:
    using MessageReceiver = std::function<void(std::string_view name, std::string_view jsonParameters)>;
    using EnvelopeReceiver = std::function<void(std::string_view envelope)>;

    // Hands one message to the Java side; `jsonParameters` is a JSON object text.
    virtual void sendMessage(std::string_view name, std::string_view jsonParameters) = 0;
    // Plays the intro movie in front of the game; the app goes to the background meanwhile.
    virtual void playIntroMovie() = 0;
    virtual void openURL(std::string_view url) = 0;
    // Opens the publisher's referral page outside the game.
    virtual void openReferralPage() = 0;
    // True while the game's activity is in front (no advertisement or other activity covers it).
    virtual bool isAppOnTop() const = 0;
    // The app package's version name.
    virtual std::string packageVersion() const = 0;

    // Any thread: queues a message from the Java side for the next deliverPending().
    void queueIncoming(std::string_view name, std::string_view jsonParameters);
    // Any thread: queues a whole envelope text {"calling_method_name": ..., "calling_method_params":
    // {...}} as it arrived; it is parsed on the main loop, where a malformed one is logged.
    void queueIncomingEnvelope(std::string_view envelope);
    // Main loop, once a frame: hands every queued message to `receiver` (envelopes to
    // `envelopeReceiver`), in arrival order. Messages queued meanwhile (also by a receiver itself)
    // wait for the next call.
    void deliverPending(const MessageReceiver& receiver, const EnvelopeReceiver& envelopeReceiver = nullptr);

private:
    struct Incoming {
        std::string name;
        std::string jsonParameters; // the whole envelope when isEnvelope
        bool isEnvelope = false;
    };

    std::mutex _mutex; // guards _pending only: the one thing another thread touches
    std::vector<Incoming> _pending;
    std::vector<Incoming> _delivering;
    bool _isDelivering = false;
};

} // namespace engine
