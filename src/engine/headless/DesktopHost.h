// The desktop stand-in for the app's Java side: messages become JSON lines in the log, web
// addresses open in the desktop's browser, "in front" is the window's focus, and the intro movie
// (which the desktop does not have) is a trip to the background and back, as on a phone.
// Needs no SDL: a headless run uses it as it is; the SDL backend opens addresses through SDL.
#pragma once

#include "engine/Host.h"

#include <functional>
#include <string>

namespace engine {

class DesktopHost : public Host {
public:
    // Opens an address outside the game; 0 on success. By default xdg-open is started with the
    // address as its one argument (no shell); tests record.
    using UrlOpener = std::function<int(const char* url)>;

    explicit DesktopHost(std::string version, UrlOpener opener = nullptr);

    void sendMessage(std::string_view name, std::string_view jsonParameters) override;
    void playIntroMovie() override;
    // Only http and https addresses are opened; anything else is logged and refused.
    void openURL(std::string_view url) override;
    void openReferralPage() override;
    bool isAppOnTop() const override;
    std::string packageVersion() const override;

    // The event pump reports window focus here.
    void setAppOnTop(bool onTop) { _onTop = onTop; }
    // True once after playIntroMovie(): the pump then runs the background and foreground steps.
    bool takeMovieRequest();

protected:
    // Why the opener failed, for the log.
    virtual std::string _openerError() const;

private:
    std::string _version;
    UrlOpener _opener;
    bool _onTop = true;
    bool _movieRequested = false;
};

// The one-line JSON form of a message as the log shows it:
// {"message":"NAME","parameters":{...}}. Parameters that are not a JSON object go in as a string.
std::string hostMessageLine(std::string_view name, std::string_view jsonParameters);

// http:// or https:// followed by a host, with no control characters or spaces.
bool isWebAddress(std::string_view url);

} // namespace engine
