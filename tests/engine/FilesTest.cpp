// Files under the asset root: refused paths, whole-file reads of real files.
#include "engine/Files.h"

#include "CapturedLog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

using engine::Files;
namespace fs = std::filesystem;

namespace {

class AssetFolder : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "fenceline-assets-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = pattern;
        fs::create_directories(root / "images" / "hud");
        files.setAssetRoot(root.string());
    }
    void TearDown() override { fs::remove_all(root); }

    void write(const std::string& relative, const std::string& bytes) {
        std::ofstream(root / relative, std::ios::binary) << bytes;
    }

    fs::path root;
    Files files;
};

} // namespace

TEST(Files, RefusesPathsThatCouldLeaveTheRoot) {
    const std::string refused[] = {
        "../x", "/etc/passwd", "a/../../b", "..", "a/..", "..\\x", "a\\..\\b", "", std::string("a\0b", 3),
    };
    Files files;
    files.setAssetRoot("/assets");
    for (const std::string& path : refused) {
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
    EXPECT_EQ(files.fullPath("..hidden/a..b"), "/assets/..hidden/a..b");
    EXPECT_EQ(files.fullPath("./sounds/coin.mp3"), "/assets/./sounds/coin.mp3");
}

TEST(Files, TheDefaultRootIsTheCurrentDirectory) {
    Files files;
    EXPECT_EQ(files.assetRoot(), ".");
    EXPECT_EQ(files.fullPath("fonts/hmITC.fnt"), "./fonts/hmITC.fnt");
    files.setAssetRoot("");
    EXPECT_EQ(files.assetRoot(), ".");
}

TEST_F(AssetFolder, ReadsAWholeFileByteForByte) {
    std::string bytes;
    for (int i = 0; i < 70000; ++i) // larger than one read buffer, every byte value
        bytes += static_cast<char>(i % 256);
    write("images/hud/hud.png", bytes);
    EXPECT_TRUE(files.exists("images/hud/hud.png"));
    EXPECT_EQ(files.readFile("images/hud/hud.png"), bytes);
    write("empty.txt", "");
    EXPECT_EQ(files.readFile("empty.txt"), "");
}

TEST_F(AssetFolder, MissingFilesAndFoldersReadAsNothingWithALogLine) {
    CapturedLog log;
    EXPECT_FALSE(files.exists("images/missing.png"));
    EXPECT_FALSE(files.readFile("images/missing.png"));
    EXPECT_TRUE(log.contains("Files: cannot read"));
    EXPECT_FALSE(files.exists("images"));
    EXPECT_FALSE(files.readFile("images"));
}
