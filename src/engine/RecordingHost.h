// A host for tests and the headless runner: it records every message and host call, answers
// isAppOnTop and packageVersion with values a test sets, and lets a test inject incoming messages
// through queueIncoming().
#pragma once

#include "engine/Host.h"

#include <string>
#include <vector>

namespace engine {

class RecordingHost : public Host {
public:
    struct Message {
        std::string name;
        std::string jsonParameters;
        bool operator==(const Message&) const = default;
    };

    void sendMessage(std::string_view name, std::string_view jsonParameters) override;
    void playIntroMovie() override { ++_introMovieCount; }
    void openURL(std::string_view url) override { _openedURLs.emplace_back(url); }
    void openReferralPage() override { ++_referralPageCount; }
    bool isAppOnTop() const override { return _appOnTop; }
    std::string packageVersion() const override { return _packageVersion; }

    void setAppOnTop(bool onTop) { _appOnTop = onTop; }
    void setPackageVersion(std::string version) { _packageVersion = std::move(version); }

    const std::vector<Message>& messages() const { return _messages; }
    // The messages sent under one name, in order.
    std::vector<Message> messagesNamed(std::string_view name) const;
    const std::vector<std::string>& openedURLs() const { return _openedURLs; }
    int introMovieCount() const { return _introMovieCount; }
    int referralPageCount() const { return _referralPageCount; }
    // Forgets what was recorded; the answers stay.
    void clear();

private:
    std::vector<Message> _messages;
    std::vector<std::string> _openedURLs;
    std::string _packageVersion = "1.0";
    int _introMovieCount = 0;
    int _referralPageCount = 0;
    bool _appOnTop = true;
};

} // namespace engine
