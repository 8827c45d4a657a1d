// Host methods of the desktop. Messages and refused addresses go to the log so that a player or a
// test can see what the game asked of the Java side.
#include "engine/headless/DesktopHost.h"

#include "engine/Log.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>

// The process environment, which POSIX leaves to the program to declare; the spawned opener
// inherits it.
extern char** environ;

namespace engine {
namespace {

// Appends the text as a quoted JSON string. Bytes from 0x80 up pass through unchanged, so UTF-8
// stays readable; the loop variable is unsigned so that they do not turn negative and fall into
// the control character branch.
void appendJsonString(std::string& out, std::string_view text) {
    out += '"';
    for (unsigned char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                out += escaped;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    out += '"';
}

// Strips only spaces and tabs and returns a view into the caller's text. A trailing line break
// stays, so an object followed by one is written as a string by hostMessageLine().
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// Starts xdg-open with the address as its only argument and waits for it (it hands the address to
// the browser and returns at once).
int openWithXdgOpen(const char* url) {
    char program[] = "xdg-open";
    // The argument list must end in a null pointer and wants non-const strings, hence the local
    // array and the cast.
    char* const arguments[] = {program, const_cast<char*>(url), nullptr};
    pid_t child = 0;
    if (posix_spawnp(&child, program, nullptr, nullptr, arguments, environ) != 0)
        return -1;
    int status = 0;
    // Blocks the calling thread until the child ends, and also collects its exit status so that no
    // zombie process is left.
    if (waitpid(child, &status, 0) != child)
        return -1;
    // Only a normal exit with status 0 counts as success; an end by signal gives -1 like a failed
    // start.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : -1;
}

} // namespace

std::string hostMessageLine(std::string_view name, std::string_view jsonParameters) {
    std::string line = "{\"message\":";
    appendJsonString(line, name);
    line += ",\"parameters\":";
    std::string_view parameters = trimmed(jsonParameters);
    // The bridge hands over compact jansson output; anything else must not break the one-line form.
    bool object = parameters.size() >= 2 && parameters.front() == '{' && parameters.back() == '}' &&
                  parameters.find_first_of("\r\n") == std::string_view::npos;
    // An object goes in trimmed and unquoted, while other text is quoted with its blanks kept:
    // {"a":1} stays as it is, [1] becomes "[1]" and empty parameters become "".
    if (object)
        line += parameters;
    else
        appendJsonString(line, jsonParameters);
    line += '}';
    return line;
}

bool isWebAddress(std::string_view url) {
    std::string_view rest;
    if (url.starts_with("https://"))
        rest = url.substr(8);
    else if (url.starts_with("http://"))
        rest = url.substr(7);
    else
        return false;
    if (rest.empty() || rest.front() == '/')
        return false;
    for (unsigned char c : url) {
        if (c <= 0x20 || c == 0x7f)
            return false;
    }
    return true;
}

DesktopHost::DesktopHost(std::string version, UrlOpener opener)
    : _version(std::move(version)), _opener(std::move(opener)) {
    // An empty function would throw when called, so openURL() can rely on having an opener.
    if (!_opener)
        _opener = openWithXdgOpen;
}

void DesktopHost::sendMessage(std::string_view name, std::string_view jsonParameters) {
    log("%s", hostMessageLine(name, jsonParameters).c_str());
}

void DesktopHost::playIntroMovie() {
    log("Host: no intro movie on the desktop; going to the background and back instead");
    // Only sets a flag that takeMovieRequest() hands over later; several calls before that count
    // as one request.
    _movieRequested = true;
}

void DesktopHost::openURL(std::string_view url) {
    // The view need not end in a terminator, but the opener takes a C string.
    std::string address(url);
    if (!isWebAddress(url)) {
        // A refused address may hold control characters, so it is logged escaped and stays on one
        // line. An accepted one has none and is logged as it is.
        std::string shown;
        appendJsonString(shown, url);
        log("Host: refused to open %s: only http and https addresses are opened", shown.c_str());
        return;
    }
    if (_opener(address.c_str()) != 0)
        log("Host: cannot open %s: %s", address.c_str(), _openerError().c_str());
    else
        log("Host: opened %s", address.c_str());
}

void DesktopHost::openReferralPage() {
    log("Host: the publisher's referral page is not available on the desktop");
}

bool DesktopHost::isAppOnTop() const {
    return _onTop;
}

std::string DesktopHost::_openerError() const {
    return "xdg-open did not start or failed";
}

std::string DesktopHost::packageVersion() const {
    return _version;
}

bool DesktopHost::takeMovieRequest() {
    // Reading also clears the request, so a second call returns false until playIntroMovie() runs
    // again.
    bool requested = _movieRequested;
    _movieRequested = false;
    return requested;
}

} // namespace engine
