// Files under the asset root: refused paths, whole-file reads of real files, and every reader of
// outside files against what may stand in a file's place.
#include "engine/Files.h"

#include "CapturedLog.h"
#include "engine/BitmapFont.h"
#include "engine/HostileFiles.h"
#include "engine/Image.h"
#include "engine/TextureCache.h"
#include "engine/TrueTypeFont.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <unistd.h>

using engine::Files;
namespace fs = std::filesystem;

namespace {

// Gives each test its own new folder under the system's temporary directory, with a Files object
// already rooted there, so the tests work on real disk files without seeing each other's.
class AssetFolder : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X characters in place, so the pattern has to be a writable
        // string that ends in them, and root can be taken from it only after the call.
        std::string pattern = (fs::temp_directory_path() / "fenceline-assets-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = pattern;
        fs::create_directories(root / "images" / "hud");
        files.setAssetRoot(root.string());
    }
    void TearDown() override { fs::remove_all(root); }

    // The parent folder must already exist, because ofstream creates none. The stream is a
    // temporary that closes at the end of the statement, so the bytes are in the file before a
    // test reads it back.
    void write(const std::string& relative, const std::string& bytes) {
        std::ofstream(root / relative, std::ios::binary) << bytes;
    }

    fs::path root;
    Files files;
};

} // namespace

TEST(Files, RefusesPathsThatCouldLeaveTheRoot) {
    // A ".." part is refused even where the path would stay inside, as in "a/..", and backslashes
    // count as separators. The last entry needs its explicit length of 3, since a plain literal
    // would end at the zero byte and become the acceptable path "a".
    const std::string refused[] = {
        "../x", "/etc/passwd", "a/../../b", "..", "a/..", "..\\x", "a\\..\\b", "", std::string("a\0b", 3),
    };
    Files files;
    files.setAssetRoot("/assets");
    for (const std::string& path : refused) {
        // A log per path keeps one refusal's message from satisfying the check for the next path.
        CapturedLog log;
        EXPECT_EQ(files.fullPath(path), "") << path;
        EXPECT_FALSE(files.readFile(path)) << path;
        EXPECT_FALSE(files.exists(path)) << path;
        EXPECT_TRUE(log.contains("Files: refused path")) << path;
    }
}

TEST(Files, AcceptsOrdinaryRelativePaths) {
    Files files;
    files.setAssetRoot("/assets/");
    EXPECT_EQ(files.assetRoot(), "/assets");
    EXPECT_EQ(files.fullPath("images/hud/hud.tgdata"), "/assets/images/hud/hud.tgdata");
    // Two dots are refused only as a whole path part; inside a longer name they are ordinary
    // characters.
    EXPECT_EQ(files.fullPath("..hidden/a..b"), "/assets/..hidden/a..b");
    EXPECT_EQ(files.fullPath("./sounds/coin.mp3"), "/assets/./sounds/coin.mp3");
}

TEST(Files, TheDefaultRootIsTheCurrentDirectory) {
    Files files;
    EXPECT_EQ(files.assetRoot(), ".");
    EXPECT_EQ(files.fullPath("fonts/hmITC.fnt"), "./fonts/hmITC.fnt");
    // An empty root falls back to "." because joining it with a slash would turn "fonts/hmITC.fnt"
    // into an absolute path.
    files.setAssetRoot("");
    EXPECT_EQ(files.assetRoot(), ".");
}

TEST_F(AssetFolder, ReadsAWholeFileByteForByte) {
    std::string bytes;
    // 70000 is 273 full runs of 0 to 255 plus 112 more bytes, so zero bytes and line endings turn
    // up throughout.
    for (int i = 0; i < 70000; ++i) // larger than one read buffer, every byte value
        bytes += static_cast<char>(i % 256);
    write("images/hud/hud.png", bytes);
    EXPECT_TRUE(files.exists("images/hud/hud.png"));
    EXPECT_EQ(files.readFile("images/hud/hud.png"), bytes);
    write("empty.txt", "");
    // An empty file yields an empty string, which differs from the empty result of a failed read.
    EXPECT_EQ(files.readFile("empty.txt"), "");
}

TEST_F(AssetFolder, MissingFilesAndFoldersReadAsNothingWithALogLine) {
    CapturedLog log;
    EXPECT_FALSE(files.exists("images/missing.png"));
    EXPECT_FALSE(files.readFile("images/missing.png"));
    EXPECT_TRUE(log.contains("Files: cannot read"));
    // A folder is on disk, yet exists() answers false because only files count.
    EXPECT_FALSE(files.exists("images"));
    EXPECT_FALSE(files.readFile("images"));
}

// Every reader of an outside file refuses what is not a plain file of a sane size, with a log
// line naming the file and the reason, and returns at once (a FIFO would block an ordinary open,
// /dev/zero would be read for ever).
TEST_F(AssetFolder, EveryReaderRefusesFoldersFifosHugeFilesAndDevices) {
    // One row per way of reading a file. The read callback returns true if anything got through,
    // and takes both path forms because some readers want the full path and others one relative to
    // the root.
    struct Reader {
        const char* label;
        engine::FileKind kind;
        const char* extension;
        std::function<bool(const std::string& full, const std::string& relative)> read;
    };
    engine::TextureCache textures;
    // The cache keeps its own root, which must match the fixture's for relative paths to reach the
    // same files.
    textures.setAssetRoot(root.string());
    const Reader readers[] = {
        {"text", engine::FileKind::Text, ".txt",
         [&](auto&, auto& relative) { return !!files.readFile(relative); }},
        {"sheet", engine::FileKind::Sheet, ".tgdata",
         [&](auto&, auto& relative) { return !!files.readFile(relative, engine::FileKind::Sheet); }},
        {"picture", engine::FileKind::Picture, ".png",
         [&](auto& full, auto&) {
             engine::Image image;
             // Leftover pixels count as a read too, so a refused picture must also leave the image
             // empty.
             return engine::loadPng(full, image) || !image.rgba.empty();
         }},
        {"texture", engine::FileKind::Picture, ".png",
         [&](auto&, auto& relative) { return !!textures.addImage(relative); }},
        {"bitmap font", engine::FileKind::Font, ".fnt",
         [&](auto&, auto& relative) { return !!engine::BitmapFont::load(relative, textures); }},
        {"TrueType font", engine::FileKind::Font, ".ttf",
         [&](auto& full, auto&) { return !!engine::TrueTypeFont::open(full, 12); }},
    };
    for (const Reader& reader : readers) {
        for (const hostile::Case& c :
             hostile::make(root / "hostile", reader.label, reader.extension, reader.kind)) {
            const std::string relative = "hostile/" + c.name;
            const std::string full = root.string() + "/" + relative;
            CapturedLog log;
            EXPECT_FALSE(reader.read(full, relative)) << reader.label << " " << c.name;
            EXPECT_TRUE(log.contains("Files: cannot read " + full + ": " + c.reason))
                << reader.label << " " << c.name << ": " << (log.lines.empty() ? "" : log.lines.front());
        }
        // Clears this reader's cases so that the next set starts without them.
        fs::remove_all(root / "hostile");
    }
}

TEST_F(AssetFolder, AFileAtItsKindsLimitIsStillRead) {
    // Asking for the limit keeps the test right if it changes; a file of exactly that size must
    // pass.
    const size_t limit = engine::maxFileBytes(engine::FileKind::Sheet);
    write("images/limit.tgdata", std::string(limit, 'x'));
    auto text = files.readFile("images/limit.tgdata", engine::FileKind::Sheet);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->size(), limit);
    // The same bytes are over the limit of a smaller kind and under that of a larger one.
    EXPECT_LT(engine::maxFileBytes(engine::FileKind::Sheet), engine::maxFileBytes(engine::FileKind::Picture));
    // The kind passed in picks the limit, not the file's extension.
    EXPECT_TRUE(files.readFile("images/limit.tgdata", engine::FileKind::Picture));
}
