// fenceline-assetpack: writes the complete placeholder asset pack into a folder (the build's
// assets/, the asset root the desktop host uses by default). Usage:
//   fenceline-assetpack <output folder> <TrueType font file>
// Every run writes the same bytes, so the build can compare and cache it.
#include "Art.h"
#include "BitmapFontWriter.h"
#include "Canvas.h"
#include "Layout.h"
#include "Manifest.h"
#include "MapArt.h"
#include "Painter.h"
#include "SoundWriter.h"

#include "engine/Log.h"
#include "framework/ConstantsApp.h"
#include "framework/TGImageAsset.h"
#include "framework/TGSpriteBatchDefinition.h"
#include "framework/TGStringParser.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>

namespace fs = std::filesystem;
using namespace assetpack;

namespace {

// The whole pack is written in one pass: old output is removed, then sheets, loose pictures, the
// font and the sounds are made, with a manifest line collected for each as it succeeds. Sheets are
// drawn once per entry of kConfigurations, either as an atlas of placed pictures or as one whole
// picture. The graphics type is global state in ConstantsApp, so imageFile sets it just before
// asking for a path. A failed step returns false up through generate, and main turns it into the
// exit code.
std::string imageFile(const Sheet& sheet, GRAPHICS_TYPE type) {
    ConstantsApp::setGraphicsType(type, 0, 0);
    return TGSpriteBatchDefinition::imagePath(sheet.folder, sheet.name, sheet.highQuality);
}

bool writeText(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    // Binary mode keeps line endings the same on every platform, so the bytes do not vary.
    std::ofstream out(path, std::ios::binary);
    out << text;
    // A failed open also leaves the stream in a failed state, so this one test covers opening and
    // writing.
    if (!out)
        std::fprintf(stderr, "assetpack: cannot write %s\n", path.c_str());
    return static_cast<bool>(out);
}

bool writePng(const fs::path& path, const Canvas& canvas) {
    fs::create_directories(path.parent_path());
    return engine::savePng(path.string(), canvas.image());
}

std::string sheetLabel(const Sheet& sheet) {
    return sheet.name.empty() ? std::string(sheet.folder)
                              : std::string(sheet.folder) + "/" + std::string(sheet.name);
}

// Writes one definition file in design units and two images of it, one per configuration. The
// manifest gets its lines after all three files are written, so a failure adds nothing.
bool writeAtlas(const fs::path& root, const Sheet& sheet, const PackedLayout& layout, TextRenderer& font,
                std::ostringstream& manifest) {
    std::vector<engine::Ref<TGImageAsset>> assets;
    for (const Placement& p : layout.placements) {
        auto asset = TGImageAsset::create();
        asset->assetId = p.id;
        // These rectangles stay unscaled; the same numbers are multiplied by the scale when the
        // images are drawn.
        asset->rect = {{static_cast<float>(p.x), static_cast<float>(p.y)},
                       {static_cast<float>(p.width), static_cast<float>(p.height)}};
        assets.push_back(asset);
    }
    const std::string dataFile = TGSpriteBatchDefinition::dataPath(sheet.name);
    if (!writeText(root / dataFile, TGStringParser::writeSheetFile(assets)))
        return false;

    std::string files[2];
    for (size_t i = 0; i < 2; ++i) {
        const Configuration c = kConfigurations[i];
        // Surface and canvas get the same size, so copyTo crops nothing.
        const int width = kAtlasWidth * c.scale, height = layout.height * c.scale;
        Surface surface(width, height);
        for (const Placement& p : layout.placements) {
            cairo_t* cr = surface.cr();
            // A cairo clip can only shrink, so without this save and the restore below the next
            // picture would be cut to its overlap with this one.
            cairo_save(cr);
            // The clip is set in pixels, before the move and the scaling. At scale 2 a picture at
            // x 10 and 32 wide covers pixels 20 to 84, and its art cannot spill onto its
            // neighbours.
            cairo_rectangle(cr, p.x * c.scale, p.y * c.scale, p.width * c.scale, p.height * c.scale);
            cairo_clip(cr);
            cairo_translate(cr, p.x * c.scale, p.y * c.scale);
            // From here drawArt works in design units with its origin at the picture's corner,
            // whatever the scale.
            cairo_scale(cr, c.scale, c.scale);
            drawArt(cr, {p.id, p.label, p.group, p.frame, double(p.width), double(p.height), sheet.colour,
                         c.graphicsType});
            cairo_restore(cr);
        }
        Canvas canvas(width, height);
        surface.copyTo(canvas);
        // Names go onto the canvas after the copy, since copyTo overwrites the pixels it covers.
        for (const Placement& p : layout.placements)
            if (p.named)
                drawShortName(canvas, font, p.x * c.scale, p.y * c.scale, p.width * c.scale,
                              p.height * c.scale, p.label, p.frame, c.scale);
        files[i] = imageFile(sheet, c.graphicsType);
        if (!writePng(root / files[i], canvas))
            return false;
    }

    // files[0] and files[1] follow the order of kConfigurations, which gives the scale 1 and scale
    // 2 columns of the manifest header.
    manifest << "sheet " << sheet.folder << " " << sheet.name << " atlas " << int(sheet.colour.r) << ","
             << int(sheet.colour.g) << "," << int(sheet.colour.b) << " " << files[0] << " " << files[1] << " "
             << dataFile << " " << kAtlasWidth << "x" << layout.height << "\n";
    for (const Placement& p : layout.placements) {
        manifest << "asset " << sheet.folder << " " << p.id << " " << p.x << " " << p.y << " " << p.width
                 << " " << p.height << "\n";
    }
    // Strips: one line per prefix with its frame range, for the animations built from it.
    for (std::string_view groupName : findLayout(sheet.layout)->groups)
        for (const Picture& picture : findGroup(groupName)->pictures)
            if (picture.isStrip())
                manifest << "strip " << sheet.folder << " " << picture.id << " " << picture.firstFrame << " "
                         << picture.lastFrame << "\n";
    return true;
}

// Unlike an atlas, a whole picture has no definition file, and its two pixel sizes come from the
// sheet itself instead of being multiplied by the scale.
bool writeWholePicture(const fs::path& root, const Sheet& sheet, TextRenderer& font,
                       std::ostringstream& manifest) {
    const std::string kind = sheet.kind == SheetKind::Screen ? "screen" : "background";
    std::string files[2];
    for (size_t i = 0; i < 2; ++i) {
        const Configuration c = kConfigurations[i];
        // The index pairs each size with its configuration, so the order of kConfigurations
        // matters here.
        const PixelSize size = i == 0 ? sheet.scale1 : sheet.scale2;
        Surface surface(size.width, size.height);
        if (sheet.kind == SheetKind::Background)
            drawMapBackground(surface.cr(), sheet, c, size.width, size.height);
        else
            drawScreenArt(surface.cr(), sheet, size.width, size.height, c.scale);
        Canvas canvas(size.width, size.height);
        surface.copyTo(canvas);
        drawShortName(canvas, font, 0, 0, size.width, size.height, sheetLabel(sheet), 0, c.scale);
        files[i] = imageFile(sheet, c.graphicsType);
        if (!writePng(root / files[i], canvas))
            return false;
    }
    // A dash stands in for an empty name and for the absent definition file, so the columns keep
    // their places for a reader that splits on spaces.
    manifest << "sheet " << sheet.folder << " " << (sheet.name.empty() ? "-" : sheet.name) << " " << kind
             << " " << int(sheet.colour.r) << "," << int(sheet.colour.g) << "," << int(sheet.colour.b) << " "
             << files[0] << " " << files[1] << " - " << sheet.scale1.width << "x" << sheet.scale1.height
             << "\n";
    return true;
}

bool generate(const fs::path& root, const std::string& fontFile) {
    TextRenderer font;
    // The font is opened before anything is deleted, so a bad font path leaves an existing pack
    // untouched.
    if (!font.open(fontFile))
        return false;
    // Start from nothing so that pictures dropped from the manifest do not linger.
    for (const char* part : {"images", "sounds", "fonts"})
        fs::remove_all(root / part);
    // The root folder itself is not emptied, so loose pictures are removed one by one; a file that
    // is not there is no error.
    for (const LoosePicture& picture : loosePictures())
        fs::remove(root / picture.file);
    // Removing the manifest before any new file is written means an interrupted run leaves no mark
    // of a finished pack.
    fs::remove(root / kManifestFile);
    fs::create_directories(root / "fonts");
    // writeSound opens its file without creating folders, so this one has to exist beforehand.
    fs::create_directories(root / "sounds");

    std::ostringstream manifest;
    manifest
        << "# The placeholder asset pack, written by fenceline-assetpack.\n"
        << "# sheet <folder> <name> <kind> <colour> <image scale 1> <image scale 2> <definition> <size>\n"
        << "# asset <folder> <id> <x> <y> <width> <height>   (design units)\n"
        << "# strip <folder> <prefix> <first frame> <last frame>\n"
        << "# parse <sheet name>   (the loading order)\n"
        << "# sound <file>\n# font <file>\n";

    // Layouts are packed once up front, and sheets that name the same layout share its placements.
    const auto packed = packLayouts();
    for (const Sheet& sheet : sheets()) {
        bool ok = sheet.kind == SheetKind::Atlas
                      ? writeAtlas(root, sheet, packed.at(sheet.layout), font, manifest)
                      : writeWholePicture(root, sheet, font, manifest);
        if (!ok)
            return false;
    }
    for (const LoosePicture& picture : loosePictures()) {
        Canvas canvas(picture.width, picture.height);
        // Plain pictures are a flat fill and carry no name; the others are drawn with cairo and
        // labelled.
        if (picture.plain) {
            canvas.fill(0, 0, picture.width, picture.height, picture.colour);
        } else {
            Surface surface(picture.width, picture.height);
            drawLooseArt(surface.cr(), picture);
            surface.copyTo(canvas);
            const std::string_view file = picture.file;
            // The label is the file name up to its last dot, so icon.png is labelled icon; without
            // a dot the whole name is used.
            drawShortName(canvas, font, 0, 0, picture.width, picture.height, file.substr(0, file.rfind('.')),
                          0, 1);
        }
        if (!writePng(root / picture.file, canvas))
            return false;
        manifest << "picture " << picture.file << " " << picture.width << " " << picture.height << "\n";
    }
    for (std::string_view name : parseOrder())
        manifest << "parse " << name << "\n";

    if (!writeBitmapFont(font, root.string()))
        return false;
    manifest << "font " << kFontPath << "\n";

    for (std::string_view sound : sounds()) {
        // writeSound itself reports just an unknown format, so this message is what names the file
        // when encoding or writing fails.
        if (!writeSound(sound, (root / sound).string())) {
            std::fprintf(stderr, "assetpack: cannot write %.*s\n", static_cast<int>(sound.size()),
                         sound.data());
            return false;
        }
        manifest << "sound " << sound << "\n";
    }
    // Written last: the build takes the manifest as the mark of a finished pack.
    return writeText(root / kManifestFile, manifest.str());
}

} // namespace

int main(int argc, char** argv) {
    // Exit code 2 means wrong usage, 1 a failed run and 0 a complete pack.
    if (argc != 3) {
        std::fprintf(stderr, "usage: fenceline-assetpack <output folder> <TrueType font file>\n");
        return 2;
    }
    // The framework logs every configuration change; the pack needs none of that on the console.
    engine::setLogSink([](const std::string&) {});
    // The filesystem calls used here throw on errors instead of returning them; the catch turns
    // that into a message and exit code 1.
    try {
        if (!generate(argv[1], argv[2]))
            return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "assetpack: %s\n", e.what());
        return 1;
    }
    return 0;
}
