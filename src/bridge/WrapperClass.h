// The game's way to the two host methods it reaches through a process-wide helper: the intro
// movie and the publisher's referral page.
#pragma once

#include <string_view>

class WrapperClass {
public:
    // Created on first use, never destroyed.
    static WrapperClass* getShared();

    // Plays the intro movie; the host takes no name, so `name` is only logged.
    void playVideo(std::string_view name);
    void onClickCorvane();
};
