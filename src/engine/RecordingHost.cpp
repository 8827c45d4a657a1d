// The recording host.
#include "engine/RecordingHost.h"

namespace engine {

void RecordingHost::sendMessage(std::string_view name, std::string_view jsonParameters) {
    // Both views are copied into owned strings, so the caller's buffers may go once this returns.
    _messages.push_back({std::string(name), std::string(jsonParameters)});
}

// Returns copies, which outlive a later clear(); a name never sent gives an empty list.
std::vector<RecordingHost::Message> RecordingHost::messagesNamed(std::string_view name) const {
    std::vector<Message> named;
    for (const Message& message : _messages)
        if (message.name == name)
            named.push_back(message);
    return named;
}

// References already taken from messages() or openedURLs() stay valid and now show empty lists.
void RecordingHost::clear() {
    _messages.clear();
    _openedURLs.clear();
    _introMovieCount = 0;
    _referralPageCount = 0;
}

} // namespace engine
