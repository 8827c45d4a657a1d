// The placeholder art: a simple silhouette per kind of thing, in a colour per kind, with animation
// frames that move. Pictures are chosen by id: known kinds by name, anything appended to the
// manifest later by its group and the words of its name, so that every id gets a sensible picture.
#pragma once

#include "Manifest.h"

#include <cairo.h>

#include <string_view>

namespace assetpack {

struct ArtRequest {
    std::string_view id;    // the full id, frame number included
    std::string_view name;  // the id without "Asset" and without the frame number of a strip
    std::string_view group; // the manifest group
    int frame;              // 1 … for a strip picture, 0 for a single one
    double width, height;   // design units; the context is scaled so that one unit is one unit
    Colour sheet;           // the sheet's colour, for pictures that have no colour of their own
    int graphicsType = 2;   // the configuration drawn for, for pictures shaped by the HUD's layout
};

// Draws one picture into (0, 0, width, height) of the context.
void drawArt(cairo_t* cr, const ArtRequest& request);

// A scene folder's own full-screen picture, in pixels (scale is the configuration's constant).
void drawScreenArt(cairo_t* cr, const Sheet& sheet, int width, int height, int scale);

// A loose picture of the modal alert.
void drawLooseArt(cairo_t* cr, const LoosePicture& picture);

} // namespace assetpack
