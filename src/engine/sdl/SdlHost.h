// The desktop host of the SDL backend: the desktop host that opens web addresses through SDL.
#pragma once

#include "engine/headless/DesktopHost.h"

namespace engine {

class SdlHost final : public DesktopHost {
public:
    // The opener defaults to SDL_OpenURL.
    explicit SdlHost(std::string version, UrlOpener opener = nullptr);

protected:
    std::string _openerError() const override;
};

} // namespace engine
