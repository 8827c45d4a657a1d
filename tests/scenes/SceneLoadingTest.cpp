// The loading scene as the first scene of a launch: the splash's minimum time, the one load among
// repeated world-creation steps, the sounds and sheets it registers, and _splitDialog.
#include "LaunchFixture.h"

#include "engine/SettingsStore.h"
#include "framework/TGUtilAssetManager.h"
#include "progress/SaveData.h"
#include "scenes/SceneLoading.h"
#include "scenes/SceneMenu.h"

#include <gmock/gmock.h>

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace {

class SceneLoadingTest : public LaunchFixture {};

std::vector<std::string> pieces(std::string_view text) {
    std::vector<std::string> out;
    engine::Ref<engine::Array> split = SceneLoading::_splitDialog(text, ';');
    for (const engine::Value& piece : split->items())
        out.push_back(piece.asString());
    return out;
}

} // namespace

TEST_F(SceneLoadingTest, AFreshProcessShowsTheSplashForTwoSecondsBeforeTheMenu) {
    launch();
    ASSERT_NE(shown<SceneLoading>(), nullptr);
    // Loading is done after the first world-creation step (1 s); the splash stays regardless.
    frames(framesFor(1.9f));
    EXPECT_TRUE(shown<SceneLoading>()->built());
    EXPECT_EQ(shown<SceneMenu>(), nullptr);
    frames(framesFor(0.2f));
    EXPECT_NE(shown<SceneMenu>(), nullptr) << "the menu comes once the two seconds are over";
}

TEST_F(SceneLoadingTest, AStartThatIsNotFreshHandsOverAfterTheFirstWorldCreationStep) {
    TGCloud::instance()->setBoolean(CloudKey::BOOL_FIRST_RUN, false);
    engine::Director::instance().runWithScene(SceneLoading::scene());
    EXPECT_EQ(shown<SceneLoading>()->timer(), 0);
    frames(framesFor(0.9f));
    EXPECT_EQ(shown<SceneMenu>(), nullptr);
    frames(framesFor(0.2f));
    EXPECT_NE(shown<SceneMenu>(), nullptr);
}

TEST_F(SceneLoadingTest, TheWorldCreationStepRunsTwiceButTheStoredGameLoadsOnce) {
    // A stored game with 77 coins.
    TGCloud* cloud = TGCloud::instance();
    cloud->setNumber(CloudKey::NUMBER_SAVE_CURRENT_MONEY, 77);
    ASSERT_TRUE(SaveData::doSaveData());
    launch();
    EXPECT_EQ(cloud->getNumber(CloudKey::NUMBER_SAVE_CURRENT_MONEY), 0) << "the first-run defaults";
    frames(framesFor(1.05f));
    EXPECT_EQ(cloud->getNumber(CloudKey::NUMBER_SAVE_CURRENT_MONEY), 77) << "loaded at the first step";
    EXPECT_FALSE(cloud->getBoolean(CloudKey::BOOL_ATTEMPT_LOAD));
    size_t assetsAfterFirst = cloud->assetManager()->getNameList().size();
    EXPECT_GT(assetsAfterFirst, 0u);
    // Spent before the second step: a second load would bring the coins back.
    cloud->setNumber(CloudKey::NUMBER_SAVE_CURRENT_MONEY, 12);
    frames(framesFor(1.0f));
    EXPECT_EQ(cloud->getNumber(CloudKey::NUMBER_SAVE_CURRENT_MONEY), 12);
    EXPECT_EQ(cloud->assetManager()->getNameList().size(), 2 * assetsAfterFirst)
        << "the second step registers the same pictures again";
    EXPECT_NE(cloud->assetManager()->getAssetById("AssetUIPlayButton1"), nullptr);
}

TEST_F(SceneLoadingTest, AFreshProcessRegistersEverySoundOnceBeforeTheFirstFrame) {
    launch();
    EXPECT_EQ(SceneLoading::musicFiles().size(), 3u);
    EXPECT_EQ(SceneLoading::effectFiles().size(), 63u);
    EXPECT_FALSE(TGCloud::instance()->getBoolean(CloudKey::BOOL_FIRST_RUN));
    EXPECT_EQ(audio->count("preloadEffect"), 63u);
    EXPECT_EQ(audio->count("preloadEffect", "sounds/hm_ratchet.mp3"), 1u);
    EXPECT_EQ(audio->count("preloadBackgroundMusic"), 3u);
    // A second loading scene in the same process registers nothing again.
    engine::Director::instance().replaceScene(SceneLoading::scene(), 0);
    EXPECT_EQ(audio->count("preloadEffect"), 63u);
}

TEST(SceneLoadingSplit, SplitsAtEverySeparatorKeepingEmptyPieces) {
    EXPECT_THAT(pieces("a;b;c"), ElementsAre("a", "b", "c"));
    EXPECT_THAT(pieces("a;;b"), ElementsAre("a", "", "b"));
    EXPECT_THAT(pieces("whole text"), ElementsAre("whole text"));
    EXPECT_THAT(pieces(""), ElementsAre(""));
    EXPECT_THAT(pieces("a;"), ElementsAre("a", ""));
    EXPECT_THAT(pieces(";"), ElementsAre("", ""));
    EXPECT_THAT(pieces(";a"), ElementsAre("", "a"));
}
