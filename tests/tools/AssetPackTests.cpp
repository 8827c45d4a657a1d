// The placeholder asset pack in the build folder: complete for everything the manifest and the
// sources name, readable by the game's own readers, and consistent where the asset registry
// (one rectangle per id across all sheets) needs it to be.
#include "definitions/Conversations.h"
#include "definitions/GameTypes.h"
#include "engine/BitmapFont.h"
#include "engine/Image.h"
#include "framework/ConstantsApp.h"
#include "framework/TGImageAsset.h"
#include "framework/TGStringParser.h"
#include "framework/TGUtilAssetManager.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const fs::path kPackRoot = fs::path(FENCELINE_BINARY_DIR) / "assets";

struct SheetEntry {
    std::string folder, name, kind, image1, image2, data;
};

struct AssetEntry {
    std::string folder, id;
    int x = 0, y = 0, width = 0, height = 0;
};

struct StripEntry {
    std::string folder, prefix;
    int first = 0, last = 0;
};

// The pack's manifest file, as the generator wrote it.
struct Manifest {
    std::vector<SheetEntry> sheets;
    std::vector<AssetEntry> assets;
    std::vector<StripEntry> strips;
    std::vector<std::string> parseOrder, sounds, fonts;
    std::vector<std::tuple<std::string, int, int>> pictures;

    static Manifest read(const fs::path& file) {
        Manifest m;
        std::ifstream in(file);
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream s(line);
            std::string tag;
            s >> tag;
            if (tag == "sheet") {
                SheetEntry e;
                std::string colour, size;
                s >> e.folder >> e.name >> e.kind >> colour >> e.image1 >> e.image2 >> e.data >> size;
                m.sheets.push_back(e);
            } else if (tag == "asset") {
                AssetEntry e;
                s >> e.folder >> e.id >> e.x >> e.y >> e.width >> e.height;
                m.assets.push_back(e);
            } else if (tag == "strip") {
                StripEntry e;
                s >> e.folder >> e.prefix >> e.first >> e.last;
                m.strips.push_back(e);
            } else if (tag == "parse") {
                m.parseOrder.emplace_back();
                s >> m.parseOrder.back();
            } else if (tag == "sound") {
                m.sounds.emplace_back();
                s >> m.sounds.back();
            } else if (tag == "picture") {
                std::string file;
                int w = 0, h = 0;
                s >> file >> w >> h;
                m.pictures.emplace_back(file, w, h);
            } else if (tag == "font") {
                m.fonts.emplace_back();
                s >> m.fonts.back();
            }
        }
        return m;
    }

    std::set<std::string> ids() const {
        std::set<std::string> out;
        for (const AssetEntry& a : assets)
            out.insert(a.id);
        return out;
    }
    std::set<std::string> prefixes() const {
        std::set<std::string> out;
        for (const StripEntry& s : strips)
            out.insert(s.prefix);
        return out;
    }
};

const Manifest& manifest() {
    static const Manifest m = Manifest::read(kPackRoot / "manifest.txt");
    return m;
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Width and height from the PNG header, read by libpng; {0, 0} when the file is not a PNG.
std::pair<int, int> pngSize(const fs::path& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return {0, 0};
    std::pair<int, int> size{static_cast<int>(image.width), static_cast<int>(image.height)};
    png_image_free(&image);
    return size;
}

// MPEG audio frames from the start of the file to its end: their count and the seconds they play;
// -1 frames when the bytes are not a clean run of layer III frames.
struct Mp3Scan {
    int frames = 0;
    double seconds = 0;
};

Mp3Scan scanMp3(const std::string& bytes) {
    static const int kBitrates[2][16] = {
        {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0},
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0}};
    static const int kRates[3][3] = {{44100, 48000, 32000}, {22050, 24000, 16000}, {11025, 12000, 8000}};
    Mp3Scan scan;
    size_t at = 0;
    while (at + 4 <= bytes.size()) {
        const auto* b = reinterpret_cast<const unsigned char*>(bytes.data() + at);
        const int version = (b[1] >> 3) & 3; // 3 MPEG-1, 2 MPEG-2, 0 MPEG-2.5
        const int layer = (b[1] >> 1) & 3;   // 1 is layer III
        const int bitrateIndex = b[2] >> 4, rateIndex = (b[2] >> 2) & 3, padding = (b[2] >> 1) & 1;
        if (b[0] != 0xFF || (b[1] & 0xE0) != 0xE0 || version == 1 || layer != 1 || bitrateIndex == 0 ||
            bitrateIndex == 15 || rateIndex == 3)
            return {-1, 0};
        const int row = version == 3 ? 0 : (version == 2 ? 1 : 2);
        const int rate = kRates[row][rateIndex];
        const int kbps = kBitrates[version == 3 ? 0 : 1][bitrateIndex];
        const int samples = version == 3 ? 1152 : 576;
        const size_t length = static_cast<size_t>(samples / 8 * kbps * 1000 / rate + padding);
        at += length;
        ++scan.frames;
        scan.seconds += static_cast<double>(samples) / rate;
    }
    if (at != bytes.size())
        return {-1, 0};
    return scan;
}

// Every string literal of the form "<prefix>…" in the C++ sources under root.
std::set<std::string> literalsIn(const fs::path& root, const std::regex& pattern) {
    std::set<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const auto ext = entry.path().extension();
        if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h"))
            continue;
        const std::string text = readFile(entry.path());
        for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern); it != std::sregex_iterator();
             ++it)
            found.insert((*it)[1].str());
    }
    return found;
}

} // namespace

TEST(AssetPack, ManifestListsTheNineDefinitionFilesInLoadingOrder) {
    const std::vector<std::string> expected = {"effects", "l1_game", "l2_game", "l3_game", "l4_game",
                                               "l5_game", "ui",      "hud",     "summon"};
    EXPECT_EQ(manifest().parseOrder, expected);
    for (const std::string& name : expected)
        EXPECT_TRUE(fs::is_regular_file(kPackRoot / "images" / name / (name + ".tgdata"))) << name;
}

TEST(AssetPack, EverySheetHasItsPicturesUnderThePathRuleNames) {
    ASSERT_FALSE(manifest().sheets.empty());
    std::set<std::string> folders;
    for (const SheetEntry& sheet : manifest().sheets) {
        folders.insert(sheet.folder);
        for (const std::string& image : {sheet.image1, sheet.image2}) {
            const auto [w, h] = pngSize(kPackRoot / image);
            EXPECT_GT(w, 0) << image << " is not a readable PNG";
            EXPECT_GT(h, 0) << image;
        }
        if (sheet.kind == "atlas") {
            EXPECT_EQ(sheet.image1, "images/" + sheet.folder + "/" + sheet.name + "_1x.png");
            EXPECT_EQ(sheet.image2, "images/" + sheet.folder + "/" + sheet.name + "_2x.png");
        }
    }
    // The scene folders and the location backgrounds the scenes and the battle ask for.
    for (const char* folder : {"screen_splash", "screen_menu", "screen_ui", "screen_world_map", "screen_shop",
                               "screen_shop_perks", "l1", "l2", "l3", "l4", "l5"})
        EXPECT_TRUE(folders.count(folder)) << folder;
    EXPECT_TRUE(fs::is_regular_file(kPackRoot / "images/screen_menu/1x.png"));
    EXPECT_TRUE(fs::is_regular_file(kPackRoot / "images/screen_menu/ipad.png"));
    EXPECT_TRUE(fs::is_regular_file(kPackRoot / "images/l4/bg_ipad.png"));
    // The battle cuts its background with these rectangles at scales 1 and 2.
    EXPECT_EQ(pngSize(kPackRoot / "images/l1/bg_1x.png"), std::make_pair(1024, 576));
    EXPECT_EQ(pngSize(kPackRoot / "images/l1/bg_ipad.png"), std::make_pair(2048, 1152));
    EXPECT_EQ(pngSize(kPackRoot / "images/screen_splash/ipad.png"), std::make_pair(1280, 720));
}

TEST(AssetPack, AlertPicturesAreFilesOfTheirOwnAtTheRoot) {
    std::set<std::string> files;
    for (const auto& [file, w, h] : manifest().pictures) {
        files.insert(file);
        EXPECT_EQ(pngSize(kPackRoot / file), std::make_pair(w, h)) << file;
    }
    for (const char* file : {"blank.png", "alert_body.png", "alert_button1.png", "alert_button1_down.png",
                             "alert_button2.png", "alert_button2_down.png", "blankp.png"})
        EXPECT_TRUE(files.count(file)) << file;
}

// Reads each definition file as the loading scene does and checks it against the manifest and
// against the sheet pictures at both scales.
TEST(AssetPack, DefinitionFilesReadBackWholeAndEveryRectangleLiesOnItsSheet) {
    for (const SheetEntry& sheet : manifest().sheets) {
        if (sheet.kind != "atlas")
            continue;
        SCOPED_TRACE(sheet.folder);
        const auto assets = TGStringParser::readSheetFile(readFile(kPackRoot / sheet.data));
        std::map<std::string, engine::Rect> read;
        for (const auto& asset : assets) {
            EXPECT_FALSE(asset->tiled);
            read[asset->assetId] = asset->rect;
        }
        size_t listed = 0;
        for (const AssetEntry& a : manifest().assets) {
            if (a.folder != sheet.folder)
                continue;
            ++listed;
            ASSERT_TRUE(read.count(a.id)) << a.id;
            EXPECT_EQ(read[a.id], (engine::Rect{{float(a.x), float(a.y)}, {float(a.width), float(a.height)}}))
                << a.id;
        }
        EXPECT_EQ(assets.size(), listed);
        EXPECT_EQ(read.size(), listed) << "an id twice on one sheet";

        for (auto [image, scale] : {std::pair{sheet.image1, 1}, std::pair{sheet.image2, 2}}) {
            const auto [w, h] = pngSize(kPackRoot / image);
            for (const auto& [id, r] : read) {
                EXPECT_GE(r.minX(), 0) << id;
                EXPECT_GE(r.minY(), 0) << id;
                EXPECT_LE(r.maxX() * scale, w) << id << " outside " << image;
                EXPECT_LE(r.maxY() * scale, h) << id << " outside " << image;
            }
        }
    }
}

TEST(AssetPack, PicturesOfOneSheetDoNotOverlap) {
    std::map<std::string, std::vector<AssetEntry>> bySheet;
    for (const AssetEntry& a : manifest().assets)
        bySheet[a.folder].push_back(a);
    for (const auto& [folder, list] : bySheet)
        for (size_t i = 0; i < list.size(); ++i)
            for (size_t j = i + 1; j < list.size(); ++j) {
                const AssetEntry &a = list[i], &b = list[j];
                const bool apart = a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y ||
                                   b.y + b.height <= a.y;
                EXPECT_TRUE(apart) << folder << ": " << a.id << " overlaps " << b.id;
            }
}

// The registry keeps the rectangle of the last sheet that lists an id, whichever sheet a scene
// then draws it from; so an id on several sheets must sit at the same place on all of them.
// Filled here as the loading scene fills it, and asked as the scenes ask, in the tablet
// configuration (scale 2).
TEST(AssetPack, TheFilledRegistryCutsEveryPictureFromEachOfItsSheets) {
    auto registry = engine::make<TGUtilAssetManager>();
    for (const std::string& name : manifest().parseOrder)
        registry->addImageAssetsFromSheetText(readFile(kPackRoot / "images" / name / (name + ".tgdata")));
    const GRAPHICS_TYPE previous = ConstantsApp::graphicsType();
    ConstantsApp::setGraphicsType(3, 2048, 1536);

    std::map<std::string, std::set<std::string>> sheetsOfId;
    for (const AssetEntry& a : manifest().assets)
        sheetsOfId[a.id].insert(a.folder);
    for (const AssetEntry& a : manifest().assets) {
        const engine::Rect cut = registry->getScaledRectByAssetId(a.id);
        EXPECT_EQ(cut, (engine::Rect{{2.0f * a.x, 2.0f * a.y}, {2.0f * a.width, 2.0f * a.height}}))
            << a.id << " on " << a.folder << " (also on " << sheetsOfId[a.id].size() - 1 << " other sheets)";
    }
    ConstantsApp::setGraphicsType(previous, 0, 0);
    size_t shared = 0;
    for (const auto& [id, folders] : sheetsOfId)
        shared += folders.size() > 1 ? 1 : 0;
    EXPECT_GT(shared, 0u); // the item pictures at least are on the game and HUD sheets
}

TEST(AssetPack, EveryAnimationFrameIsAPicture) {
    const auto ids = manifest().ids();
    for (const StripEntry& s : manifest().strips) {
        ASSERT_GE(s.first, 1) << s.prefix;
        ASSERT_GE(s.last, s.first) << s.prefix;
        for (int frame = s.first; frame <= s.last; ++frame)
            EXPECT_TRUE(ids.count(s.prefix + std::to_string(frame))) << s.prefix << frame;
    }
    // A few the game's animations need, picked across the sheets.
    for (const char* id : {"AssetMoaner25", "AssetEffectSkull14", "AssetTobin18", "AssetUISummonCharge9",
                           "AssetBuilding41", "AssetSummonPoof6", "AssetShopAmbroseEyes6", "AssetShopJuno5"})
        EXPECT_TRUE(ids.count(id)) << id;
}

// A playing animation is visible at a glance: each frame of a strip differs from the next one in
// its picture, not only in the frame number of its name corner (the top rows are left out).
TEST(AssetPack, NeighbouringFramesOfEveryStripDrawDifferentPictures) {
    std::map<std::string, const SheetEntry*> sheetOf;
    for (const SheetEntry& sheet : manifest().sheets)
        sheetOf[sheet.folder] = &sheet;
    std::map<std::pair<std::string, std::string>, const AssetEntry*> asset;
    for (const AssetEntry& a : manifest().assets)
        asset[{a.folder, a.id}] = &a;
    std::map<std::string, engine::Image> pictures;
    size_t compared = 0;
    for (const StripEntry& strip : manifest().strips) {
        const SheetEntry* sheet = sheetOf[strip.folder];
        ASSERT_NE(sheet, nullptr) << strip.folder;
        engine::Image& picture = pictures[strip.folder];
        if (picture.rgba.empty())
            ASSERT_TRUE(engine::loadPng((kPackRoot / sheet->image1).string(), picture)) << sheet->image1;
        for (int frame = strip.first; frame < strip.last; ++frame) {
            const AssetEntry* a = asset[{strip.folder, strip.prefix + std::to_string(frame)}];
            const AssetEntry* b = asset[{strip.folder, strip.prefix + std::to_string(frame + 1)}];
            ASSERT_TRUE(a && b) << strip.prefix << frame;
            ASSERT_EQ(std::make_pair(a->width, a->height), std::make_pair(b->width, b->height))
                << strip.prefix;
            int differing = 0;
            for (int y = 10; y < a->height; ++y)
                for (int x = 0; x < a->width; ++x) {
                    const size_t pa = (static_cast<size_t>(a->y + y) * picture.width + a->x + x) * 4;
                    const size_t pb = (static_cast<size_t>(b->y + y) * picture.width + b->x + x) * 4;
                    differing +=
                        std::equal(&picture.rgba[pa], &picture.rgba[pa] + 4, &picture.rgba[pb]) ? 0 : 1;
                }
            EXPECT_GE(differing, 4) << strip.folder << ": " << a->id << " and " << b->id << " look alike";
            ++compared;
        }
    }
    EXPECT_GT(compared, 300u);
}

// Code added later cannot name a picture or a sound the pack lacks.
TEST(AssetPack, EveryAssetIdSceneFolderAndSoundNamedInTheSourcesIsInThePack) {
    const fs::path src = fs::path(FENCELINE_SOURCE_DIR) / "src";
    const auto ids = manifest().ids();
    const auto prefixes = manifest().prefixes();
    for (const std::string& literal : literalsIn(src, std::regex("\"(Asset[A-Za-z0-9_]*)\"")))
        EXPECT_TRUE(ids.count(literal) || prefixes.count(literal)) << literal << " is not in the pack";
    std::set<std::string> folders;
    for (const SheetEntry& sheet : manifest().sheets)
        folders.insert(sheet.folder);
    for (const std::string& literal : literalsIn(src, std::regex("\"(screen_[a-z_]+)\"")))
        EXPECT_TRUE(folders.count(literal)) << "no sheet for the scene folder " << literal;
    const std::set<std::string> packed(manifest().sounds.begin(), manifest().sounds.end());
    for (const std::string& literal : literalsIn(src, std::regex("\"(sounds/[^\"%]+)\""))) {
        EXPECT_TRUE(packed.count(literal)) << literal << " is not in the manifest";
        EXPECT_TRUE(fs::is_regular_file(kPackRoot / literal)) << literal;
    }
}

TEST(AssetPack, EverySoundIsAShortCleanMp3) {
    ASSERT_EQ(manifest().sounds.size(), 66u); // 3 music tracks and 63 effects
    for (const std::string& sound : manifest().sounds) {
        SCOPED_TRACE(sound);
        const Mp3Scan scan = scanMp3(readFile(kPackRoot / sound));
        ASSERT_GT(scan.frames, 0) << "not a run of MPEG layer III frames";
        if (sound.find("music_") != std::string::npos) {
            EXPECT_GT(scan.seconds, 2.0);
            EXPECT_LT(scan.seconds, 6.0);
        } else {
            EXPECT_LT(scan.seconds, 0.3);
        }
    }
}

// Every printable character is on one power-of-two square page that any device takes as a texture,
// without overlapping another, and its ink lies inside the line, so a label's measured box is what
// it draws.
TEST(AssetPack, BitmapFontHasEveryPrintableCharacterOnItsPageAndItsInkInsideTheLine) {
    ASSERT_EQ(manifest().fonts, std::vector<std::string>{"fonts/hmITC.fnt"});
    auto font = engine::BitmapFont::parse(readFile(kPackRoot / "fonts/hmITC.fnt"), "hmITC");
    ASSERT_TRUE(font);
    ASSERT_EQ(font->pageFiles().size(), 1u);
    const auto [w, h] = pngSize(kPackRoot / "fonts" / font->pageFiles()[0]);
    EXPECT_EQ(w, h);
    EXPECT_GE(w, 256);
    EXPECT_LE(w, 1024);
    EXPECT_EQ(w & (w - 1), 0) << w;
    const int line = static_cast<int>(font->lineHeight());
    int highest = line, lowest = 0;
    std::vector<const engine::BitmapGlyph*> placed;
    for (char32_t c = 32; c <= 126; ++c) {
        const engine::BitmapGlyph* g = font->glyph(c);
        ASSERT_NE(g, nullptr) << static_cast<int>(c);
        EXPECT_GT(g->xAdvance, 0) << static_cast<int>(c);
        EXPECT_LE(g->x + g->width, w) << static_cast<int>(c);
        EXPECT_LE(g->y + g->height, h) << static_cast<int>(c);
        if (c == U' ')
            continue;
        EXPECT_GT(g->width * g->height, 0) << static_cast<int>(c);
        EXPECT_GE(g->yOffset, 0) << static_cast<int>(c);
        EXPECT_LE(g->yOffset + g->height, line) << static_cast<int>(c);
        highest = std::min(highest, g->yOffset);
        lowest = std::max(lowest, g->yOffset + g->height);
        for (const engine::BitmapGlyph* o : placed)
            EXPECT_FALSE(g->x < o->x + o->width && o->x < g->x + g->width && g->y < o->y + o->height &&
                         o->y < g->y + g->height)
                << static_cast<int>(c);
        placed.push_back(g);
    }
    // The line is the ink and no taller: the highest glyph touches its top, the lowest its bottom.
    EXPECT_EQ(highest, 0);
    EXPECT_EQ(lowest, line);
}

// The battle's dialog sets each screen line in upper case at font scale 0.25, 60 units into its box
// (the box and the text scale alike on every screen): the longest line must end inside the box's
// rim, and a line's text must be large enough to read yet no taller than the box's line spacing
// (15 units, 15.75 at scale constant 2), so neighbouring lines stay apart.
TEST(AssetPack, TheFontSetsEveryDialogLineInsideItsBoxAtAReadableHeight) {
    constexpr float kFontScale = 0.25f, kTextStart = 60, kRim = 2;
    auto font = engine::BitmapFont::parse(readFile(kPackRoot / "fonts/hmITC.fnt"), "hmITC");
    ASSERT_TRUE(font);
    const auto tile = std::find_if(manifest().assets.begin(), manifest().assets.end(),
                                   [](const AssetEntry& a) { return a.id == "AssetDialogBoxTile1"; });
    ASSERT_NE(tile, manifest().assets.end());
    const float boxWidth = static_cast<float>(tile->width);

    for (float spacing : {15.0f, 15.75f}) {
        EXPECT_GE(font->lineHeight() * kFontScale, 0.6f * spacing);
        EXPECT_LE(font->lineHeight() * kFontScale, spacing);
    }
    std::vector<std::span<const ConversationLine>> conversations{Conversations::tutorialLines()};
    for (int poi = 0; poi < WORLD_MAP_POI_COUNT; ++poi) {
        conversations.push_back(Conversations::introLinesForPOI(poi));
        conversations.push_back(Conversations::outroLinesForPOI(poi));
    }
    for (int level = 0; level < LEVEL_TYPE_COUNT; ++level)
        conversations.push_back(Conversations::introLinesForEndless(level));
    for (auto lines : conversations)
        for (const auto& dialog : Conversations::makeDialogs(lines))
            for (std::string line : dialog->splittedDialog()) {
                for (char& c : line)
                    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
                const float end = kTextStart + font->lineWidth(engine::decodeUtf8(line)) * kFontScale;
                EXPECT_LE(end, boxWidth - kRim) << line;
            }
}

// The font names smaller renditions of itself for every pixel size the 480 x 320 layout shows it
// at (font scales 0.15 to 0.5 of 40 pixels). Each is the same face at its own size: every printable
// character, each picture about as wide as the 40-pixel glyph scaled down (a label centres it on
// that glyph's place), its ink inside the 40-pixel line scaled down (the label's box, give or take
// the pixel or two hinting rounds up), on a square page any device takes.
TEST(AssetPack, TheFontsSmallerRenditionsCoverTheSmallSizesWithTheSameFace) {
    auto font = engine::BitmapFont::parse(readFile(kPackRoot / "fonts/hmITC.fnt"), "hmITC");
    ASSERT_TRUE(font);
    std::set<int> sizes;
    for (const auto& [size, file] : font->smallerFiles()) {
        SCOPED_TRACE(file);
        EXPECT_TRUE(sizes.insert(size).second);
        EXPECT_LT(size, font->size());
        auto rendition = engine::BitmapFont::parse(readFile(kPackRoot / "fonts" / file), file);
        ASSERT_TRUE(rendition);
        EXPECT_EQ(rendition->size(), size);
        ASSERT_EQ(rendition->pageFiles().size(), 1u);
        const auto [w, h] = pngSize(kPackRoot / "fonts" / rendition->pageFiles()[0]);
        EXPECT_EQ(w, h);
        EXPECT_LE(w, 1024);
        EXPECT_EQ(w & (w - 1), 0) << w;
        const float k = static_cast<float>(size) / static_cast<float>(font->size());
        const float ascent = static_cast<float>(font->base()) * k;
        const float descent = (font->lineHeight() - static_cast<float>(font->base())) * k;
        for (char32_t c = 32; c <= 126; ++c) {
            const engine::BitmapGlyph* g = rendition->glyph(c);
            const engine::BitmapGlyph* big = font->glyph(c);
            ASSERT_NE(g, nullptr) << static_cast<int>(c);
            EXPECT_LE(g->x + g->width, w) << static_cast<int>(c);
            EXPECT_LE(g->y + g->height, h) << static_cast<int>(c);
            EXPECT_NEAR(g->width, static_cast<float>(big->width) * k, 2.5f) << static_cast<int>(c);
            EXPECT_NEAR(g->xAdvance, static_cast<float>(big->xAdvance) * k, 2.5f) << static_cast<int>(c);
            if (c == U' ')
                continue;
            EXPECT_GT(g->width * g->height, 0) << static_cast<int>(c);
            EXPECT_LE(rendition->base() - g->yOffset, ascent + 2) << static_cast<int>(c);
            EXPECT_LE(g->yOffset + g->height - rendition->base(), descent + 2) << static_cast<int>(c);
        }
    }
    for (int size = 6; size <= 20; ++size)
        EXPECT_TRUE(sizes.count(size)) << size;
}

// Running the generator again gives the same bytes, so builds and screenshots are repeatable.
TEST(AssetPack, GeneratingAgainWritesTheSameBytes) {
    const fs::path again = fs::temp_directory_path() / ("fenceline-pack-" + std::to_string(::getpid()));
    const fs::path tool = fs::path(FENCELINE_BINARY_DIR) / "bin" / "fenceline-assetpack";
    const std::string command = "'" + tool.string() + "' '" + again.string() + "' '" FENCELINE_PACK_FONT "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    size_t compared = 0;
    for (const auto& entry : fs::recursive_directory_iterator(kPackRoot)) {
        if (!entry.is_regular_file())
            continue;
        const fs::path relative = fs::relative(entry.path(), kPackRoot);
        EXPECT_EQ(readFile(entry.path()), readFile(again / relative)) << relative;
        ++compared;
    }
    size_t written = 0;
    for (const auto& entry : fs::recursive_directory_iterator(again))
        written += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(written, compared);
    fs::remove_all(again);
}
