// Loads the SDL backend only when a window or an offscreen surface is asked for, so that a headless
// run maps none of the libraries SDL, SDL_image and SDL_mixer bring (X11, Wayland, audio servers,
// image and sound codecs): most of its start-up time before.
#include "engine/Log.h"
#include "host/desktop/DesktopBackend.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

namespace {

DesktopBackendFactory linkedFactory = nullptr;

} // namespace

void setLinkedSdlBackend(DesktopBackendFactory factory) {
    linkedFactory = factory;
}

std::unique_ptr<DesktopBackend> loadSdlBackend() {
    if (linkedFactory)
        return std::unique_ptr<DesktopBackend>(linkedFactory());
    std::error_code error;
    std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    std::filesystem::path module =
        error ? std::filesystem::path(kSdlBackendModule) : program.parent_path() / kSdlBackendModule;
    // Loaded for the rest of the process: SDL's own atexit and thread state must outlive the game.
    void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        engine::log("Desktop: cannot load the SDL backend %s: %s", module.c_str(), dlerror());
        return nullptr;
    }
    auto factory = reinterpret_cast<DesktopBackendFactory>(dlsym(handle, kSdlBackendEntry));
    if (!factory) {
        engine::log("Desktop: %s has no %s", module.c_str(), kSdlBackendEntry);
        return nullptr;
    }
    linkedFactory = factory;
    return std::unique_ptr<DesktopBackend>(factory());
}
