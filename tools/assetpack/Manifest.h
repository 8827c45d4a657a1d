// The placeholder pack's manifest: every picture the game names, grouped; which groups each sheet
// layout holds; every sheet the game loads (with its colour); every sound file; the bitmap font.
// The app package's real art replaces all of this; the game only relies on ids, sheets and files.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace assetpack {

// A picture, or with frames an animation strip: the ids prefix + n for n = firstFrame … lastFrame.
// Sizes are in 480 × 320 design units.
struct Picture {
    std::string_view id;
    int width;
    int height;
    int firstFrame = 0;
    int lastFrame = 0;
    // False for a picture always shown over another of its size at the same place, whose name
    // marks the place: the two short names would be written over each other.
    bool named = true;

    bool isStrip() const { return firstFrame > 0; }
};

struct Group {
    std::string_view name;
    std::span<const Picture> pictures;
};

// The groups of one sheet layout, in packing order. The five location game sheets share one layout.
struct Layout {
    std::string_view name;
    std::span<const std::string_view> groups;
};

struct Colour {
    uint8_t r, g, b;
};

enum class SheetKind {
    Atlas,      // packed pictures with a definition file, in the loading scene's parse list
    Screen,     // a scene folder's own picture ("screen_…"), cut by explicit rectangles
    Background, // a location's map background, cut by explicit rectangles
};

struct PixelSize {
    int width;
    int height;
};

struct Sheet {
    std::string_view folder;
    std::string_view name; // "" for a scene folder's own sheet
    SheetKind kind;
    Colour colour;
    std::string_view layout;  // atlas sheets only
    bool highQuality = false; // the path rule's flag: scene sheets and backgrounds ask for it
    PixelSize scale1{};       // whole picture, screen and background sheets: graphics type 2
    PixelSize scale2{};       // graphics type 3
};

// A picture file of its own at the asset root (the modal alert's parts), at one size for all
// configurations: the alert scales itself.
struct LoosePicture {
    std::string_view file;
    int width;
    int height;
    Colour colour;
    bool plain; // no outline or name: a dimming layer stretched over the window
};

// Width of every atlas sheet in design units; pictures go on shelves across it.
inline constexpr int kAtlasWidth = 1024;
// Design units between neighbouring pictures and around the sheet, so filtering never bleeds.
inline constexpr int kPadding = 2;

std::span<const Group> groups();
std::span<const Layout> layouts();
std::span<const Sheet> sheets();
// The nine definition files in the order the loading scene parses them.
std::span<const std::string_view> parseOrder();
std::span<const LoosePicture> loosePictures();
// Every sound file the game plays, by its path in the package.
std::span<const std::string_view> sounds();

inline constexpr std::string_view kFontPath = "fonts/hmITC.fnt";
inline constexpr std::string_view kFontPage = "hmITC.png";
inline constexpr std::string_view kManifestFile = "manifest.txt";

const Group* findGroup(std::string_view name);
const Layout* findLayout(std::string_view name);

} // namespace assetpack
