// The platform services the game reaches: one place where the program installs them and the game
// finds them. Until something is installed, the test and headless defaults answer: the silent
// audio player, a recording host, a manual clock, files under the current directory and a settings
// store in memory. Main thread only.
#pragma once

#include "engine/AudioPlayer.h"
#include "engine/Clock.h"
#include "engine/Files.h"
#include "engine/Host.h"
#include "engine/SettingsStore.h"

#include <string>

namespace engine {

struct Services {
    static AudioPlayer& audio();
    static SettingsStore& settings();
    static Files& files();
    static Host& host();
    static Clock& clock();

    // Installing null puts the default back.
    static void setAudio(Ref<AudioPlayer> audio);
    static void setSettings(Ref<SettingsStore> settings);
    static void setFiles(Ref<Files> files);
    static void setHost(Ref<Host> host);
    static void setClock(Ref<Clock> clock);

    // The folder every asset is read from: files, pictures and fonts alike.
    static void setAssetRoot(const std::string& root);

    // Fresh defaults for all five, so tests do not see each other's state.
    static void reset();
};

} // namespace engine
