// The battle map backgrounds, drawn from the level geometry: every tile of the four quadrants as an
// isometric diamond exactly where the definitions put its centre, seen through the background
// sprite's placement (centred on the stage centre moved down 25 × scale, scaled 1.3 × the scale
// modifier), so that creatures walk on the drawn lanes.
#pragma once

#include "Manifest.h"
#include "Painter.h"

namespace assetpack {

// A screen configuration the pack draws for: the graphics type, its scale constant, and the design
// size the desktop host runs it at.
struct Configuration {
    int graphicsType;
    int scale;
    int screenWidth;
    int screenHeight;
};
inline constexpr Configuration kConfigurations[] = {{2, 1, 480, 320}, {3, 2, 1280, 720}};

// Sets the game's screen constants as the host sets them up for the configuration (graphics type,
// screen size and its left-edge correction, the registry's scale modifier); the modifier.
float useConfiguration(const Configuration& configuration);

// Draws the background of a location sheet ("l1" … "l5") for a configuration onto a surface of the
// sheet's pixel size for it.
void drawMapBackground(cairo_t* cr, const Sheet& sheet, const Configuration& configuration, int width,
                       int height);

} // namespace assetpack
