// The sheet viewer's discovery of sheet files and its paging of their pictures.
#include "host/desktop/SheetPages.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Builds a throwaway asset tree on disk for a test, runs findSheets over it and compares the
// sheets it returns, in order, with the folders the test made. The tree hangs from root, which
// SetUp recreates and TearDown deletes; its files are empty, so the expected results rest on paths
// alone. The paging test needs no files: it hands picture counts to layOutPages and checks the
// pages that come back.
class SheetFolder : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() /
               ("fenceline-sheets-" + std::to_string(getpid()) + "-" +
                std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that ended before TearDown may have left a folder of the same name, and its files
        // would turn up as extra sheets.
        fs::remove_all(root);
        fs::create_directories(root / "images");
    }
    void TearDown() override { fs::remove_all(root); }
    void touch(const std::string& relative) {
        // An ofstream does not create missing folders, so they have to exist before the file is
        // opened.
        fs::create_directories((root / relative).parent_path());
        std::ofstream(root / relative) << "";
    }
    fs::path root;
};

} // namespace

TEST_F(SheetFolder, FindsDefinitionFilesAndNamesScreenSheetsByTheirFolder) {
    touch("images/ui/ui.tgdata");
    touch("images/ui/ui_1x.png");
    touch("images/effects/effects.tgdata");
    touch("images/screen_menu/screen_menu.tgdata");
    touch("images/notes.tgdata"); // not inside a sheet folder
    auto sheets = findSheets(root.string());
    ASSERT_EQ(sheets.size(), 3u);
    // The folders were made as ui, effects, screen_menu; the expected order is alphabetical,
    // whatever order the directory lists them in.
    EXPECT_EQ(sheets[0].folder, "effects");
    EXPECT_EQ(sheets[1].folder, "screen_menu");
    EXPECT_EQ(sheets[1].pictureName, "");
    EXPECT_EQ(sheets[2].folder, "ui");
    EXPECT_EQ(sheets[2].name, "ui");
    EXPECT_EQ(sheets[2].pictureName, "ui");
    for (const SheetFile& sheet : sheets)
        EXPECT_TRUE(sheet.hasDefinition);
}

TEST_F(SheetFolder, FoldersWithoutADefinitionAreWholePicturesNamedByThePathRule) {
    touch("images/l1/bg_1x.png");
    touch("images/l1/bg_ipad.png");
    touch("images/screen_splash/1x.png");
    touch("images/screen_splash/ipad.png");
    touch("images/screen_splash/ipad_2x.png");
    touch("images/odd/picture.png"); // not named by the rule: not a sheet
    auto sheets = findSheets(root.string());
    // Five pictures that follow the rule make two sheets: the variants in one folder count once.
    ASSERT_EQ(sheets.size(), 2u);
    EXPECT_EQ(sheets[0].folder, "l1");
    EXPECT_EQ(sheets[0].pictureName, "bg");
    EXPECT_FALSE(sheets[0].hasDefinition);
    EXPECT_EQ(sheets[1].folder, "screen_splash");
    EXPECT_EQ(sheets[1].pictureName, "");
}

TEST_F(SheetFolder, AMissingAssetRootHasNoSheets) {
    EXPECT_TRUE(findSheets((root / "nowhere").string()).empty());
}

TEST(SheetPages, SplitsLargeSheetsAndKeepsEmptyOnes) {
    // 4 pictures a page: 9 -> 4 + 4 + 1, 0 -> one empty page, 4 -> exactly one page.
    auto pages = layOutPages({9, 0, 4}, 2, 2);
    struct Expected {
        size_t sheet, first, count;
    };
    // first counts within its own sheet, so it starts again at 0 for sheets 1 and 2.
    const Expected expected[] = {{0, 0, 4}, {0, 4, 4}, {0, 8, 1}, {1, 0, 0}, {2, 0, 4}};
    ASSERT_EQ(pages.size(), std::size(expected));
    for (size_t i = 0; i < pages.size(); ++i) {
        EXPECT_EQ(pages[i].sheet, expected[i].sheet) << i;
        EXPECT_EQ(pages[i].first, expected[i].first) << i;
        EXPECT_EQ(pages[i].count, expected[i].count) << i;
    }
}
