// The installed services. Each slot is created with its default on first use, so the game never
// meets a missing service.
#include "engine/Services.h"

#include "engine/FontRegistry.h"
#include "engine/RecordingHost.h"
#include "engine/SilentAudioPlayer.h"
#include "engine/TextureCache.h"

namespace engine {
namespace {

// Keeps the five services in one static set of references, all empty at the start. Each getter
// passes its reference and a default maker to one helper, which fills an empty slot and hands out
// the object. Setters only swap the reference, so after a null the next getter call builds a
// default.
struct Installed {
    Ref<AudioPlayer> audio;
    Ref<SettingsStore> settings;
    Ref<Files> files;
    Ref<Host> host;
    Ref<Clock> clock;
};

// A function-local static is built on the first call, so static initializers elsewhere can already
// ask for a service.
Installed& installed() {
    static Installed services;
    return services;
}

template <typename T, typename Default>
T& slot(Ref<T>& service, Default makeDefault) {
    // The slot keeps the returned object alive only until a setter or reset() replaces it, so
    // fetch it again afterwards.
    if (!service)
        service = makeDefault();
    return *service;
}

} // namespace

AudioPlayer& Services::audio() {
    return slot(installed().audio, [] { return Ref<AudioPlayer>(make<SilentAudioPlayer>()); });
}

SettingsStore& Services::settings() {
    return slot(installed().settings, [] { return SettingsStore::open(SettingsStore::kInMemory); });
}

Files& Services::files() {
    return slot(installed().files, [] { return make<Files>(); });
}

Host& Services::host() {
    return slot(installed().host, [] { return Ref<Host>(make<RecordingHost>()); });
}

Clock& Services::clock() {
    return slot(installed().clock, [] { return Ref<Clock>(make<ManualClock>()); });
}

void Services::setAudio(Ref<AudioPlayer> audio) {
    installed().audio = std::move(audio);
}

void Services::setSettings(Ref<SettingsStore> settings) {
    installed().settings = std::move(settings);
}

void Services::setFiles(Ref<Files> files) {
    installed().files = std::move(files);
}

void Services::setHost(Ref<Host> host) {
    installed().host = std::move(host);
}

void Services::setClock(Ref<Clock> clock) {
    installed().clock = std::move(clock);
}

void Services::setAssetRoot(const std::string& root) {
    // Reaches only the Files installed now; after setFiles() or reset(), call this again.
    files().setAssetRoot(root);
    TextureCache::shared().setAssetRoot(root);
    FontRegistry::instance().setAssetRoot(root);
}

void Services::reset() {
    installed() = Installed{};
}

} // namespace engine
