// SDL's way to open an address, and its error text.
#include "engine/sdl/SdlHost.h"

#include <SDL.h>

namespace engine {

SdlHost::SdlHost(std::string version, UrlOpener opener)
    : DesktopHost(
          std::move(version), opener ? std::move(opener) : [](const char* url) { return SDL_OpenURL(url); }) {
}

std::string SdlHost::_openerError() const {
    return SDL_GetError();
}

} // namespace engine
