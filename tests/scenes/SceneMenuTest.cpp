// The menu, its question, the intro and the two questions, played through taps, the Back key and
// typed text into the director, from a launch of the application object.
#include "LaunchFixture.h"

#include "bridge/NativeBridge.h"
#include "engine/LabelTTF.h"
#include "engine/SettingsStore.h"
#include "framework/TGUtilAssetManager.h"
#include "framework/TGUtilSound.h"
#include "progress/SaveData.h"
#include "scenes/SceneAbout.h"
#include "scenes/SceneIntro.h"
#include "scenes/SceneLoading.h"
#include "scenes/SceneMenu.h"

#include <gmock/gmock.h>

#include <cstdio>

using ::testing::ElementsAre;

namespace {

// Tests drive the menu from outside through taps, Back and typed text, and judge it by the scene
// shown, the messages the host recorded and the stored state.
class SceneMenuTest : public LaunchFixture {
protected:
    // Launches and waits for the menu to have entered (its first half second starts now).
    SceneMenu* toMenu() {
        launch();
        // The wait has to outlast the splash, which holds a fresh process for two seconds; when no
        // menu comes in time the result is null.
        return waitFor<SceneMenu>(3);
    }

    // Opens a question and submits what `typed` makes of its expected answer.
    void answer(SceneMenu* menu, const std::function<std::string(int expected)>& typed) {
        // The tap draws the numbers, so expectedAnswer() may be read only after it; a value read
        // earlier belongs to the previous question.
        tapButton(menu->infoButton());
        // An ASSERT returns from the function it stands in, so a failure here ends answer() but
        // not the test that called it.
        ASSERT_NE(menu->alert(), nullptr);
        type(typed(menu->expectedAnswer()).c_str());
        // Button 0 submits the entry, button 1 cancels.
        tapAlertButton(menu->alert(), 0);
    }
};

// Gives plain decimal text with a leading minus when negative, such as "-3", which is the form the
// menu compares with. Sixteen bytes hold any 32-bit value: a sign, ten digits and the terminator
// need twelve.
std::string written(int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%i", value);
    return text;
}

} // namespace

TEST_F(SceneMenuTest, BackDoesNothingInTheMenusFirstHalfSecondThenOpensTheExitQuestion) {
    // Steps frame by frame instead of calling toMenu(), since the half second is measured here
    // from the first frame on which the menu is found.
    launch();
    // From the moment the menu exists (its fade in has begun).
    for (int i = 0; i < framesFor(3) && !shown<SceneMenu>(); ++i)
        frames(1);
    ASSERT_NE(shown<SceneMenu>(), nullptr);
    frames(framesFor(0.4f));
    // About 0.4 s in, still inside the locked half second. The press must be dropped, not kept for
    // later.
    back();
    frames(1);
    EXPECT_EQ(shown<SceneExitConfirm>(), nullptr);
    // Brings the total past 0.55 s, so the lock has ended.
    frames(framesFor(0.15f));
    back();
    // The second press comes before any frame has run and must not start another hand-over; a
    // repeat would add a second "destroy" to the list below.
    back();
    EXPECT_NE(shown<SceneExitConfirm>(), nullptr);
    EXPECT_THAT(adTypes(), ElementsAre("banner", "interstitial", "destroy")) << "one hand-over";
}

TEST_F(SceneMenuTest, BothQuestionsIgnoreBackForTheirFirstHalfSecond) {
    struct Case {
        const char* name;
        std::function<void()> open;
        std::function<bool()> leftBy; // the scene shown once Back was taken
    };
    // Back means something different for each question: from the exit question it returns to the
    // menu, from the continue question it goes to the world map.
    const Case cases[] = {
        {"exit question", [] { engine::Director::instance().runWithScene(SceneExitConfirm::scene()); },
         [] { return shown<SceneMenu>() != nullptr; }},
        {"continue question",
         [] {
             // The continue question is about a battle in progress, so the flag is set before the
             // scene is created.
             TGCloud::instance()->setBoolean(CloudKey::BOOL_HAS_ACTIVE_GAME, true);
             engine::Director::instance().runWithScene(SceneNewGameConfirm::scene());
         },
         [] { return shown<StandInWorldMap>() != nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No loading scene runs in this test, so the flag is put by hand into the state it has
        // after loading.
        TGCloud::instance()->setBoolean(CloudKey::BOOL_ATTEMPT_LOAD, false);
        c.open();
        // 0.45 s is inside the lock; the further 0.1 s below makes 0.55 s, just outside it.
        frames(framesFor(0.45f));
        back();
        EXPECT_FALSE(c.leftBy());
        frames(framesFor(0.1f));
        back();
        EXPECT_TRUE(c.leftBy());
        // Clears the director so that the next case starts with its own scene and cannot pass on a
        // scene left from this one.
        engine::Director::instance().purge();
    }
}

TEST_F(SceneMenuTest, BackWhileTheQuestionIsOpenClosesTheQuestionOnly) {
    SceneMenu* menu = toMenu();
    // Waits out the half-second lock first, so that a Back without effect on the scene can be put
    // down to the open question.
    frames(framesFor(0.6f));
    tapButton(menu->infoButton());
    ASSERT_TRUE(menu->questionOpen());
    back();
    frames(2);
    EXPECT_FALSE(menu->questionOpen());
    EXPECT_EQ(menu->alert(), nullptr);
    // The pointer is compared, not just the type: the same menu object must still be there, not a
    // newly built one.
    EXPECT_EQ(shown<SceneMenu>(), menu);
    // The lock is free again: the next Back opens the exit question.
    back();
    EXPECT_NE(shown<SceneExitConfirm>(), nullptr);
}

TEST_F(SceneMenuTest, TheQuestionAsksAProductLessANumberAndTakesOnlyTheRightAnswerAsTyped) {
    SceneMenu* menu = toMenu();
    // Every question: a and b from 2 to 10, c from 1 to 10, read back from the title.
    for (int round = 0; round < 40; ++round) {
        tapButton(menu->infoButton());
        AlertView* alert = menu->alert();
        ASSERT_NE(alert, nullptr);
        int a = 0, b = 0, c = 0;
        std::string title = static_cast<engine::LabelTTF*>(alert->titleLabel())->string();
        // The title writes the product by putting b in brackets, so "7(3) - 5" asks for 7 × 3 − 5
        // = 16. A result of 3 from sscanf means that all three numbers were read.
        ASSERT_EQ(std::sscanf(title.c_str(), "%i(%i) - %i", &a, &b, &c), 3) << title;
        EXPECT_TRUE(title.ends_with("\n\n"));
        EXPECT_GE(a, 2);
        EXPECT_LE(a, 10);
        EXPECT_GE(b, 2);
        EXPECT_LE(b, 10);
        EXPECT_GE(c, 1);
        EXPECT_LE(c, 10);
        EXPECT_EQ(menu->expectedAnswer(), a * b - c);
        // Cancelling closes the question, so the next round's tap draws new numbers.
        tapAlertButton(alert, 1);
        ASSERT_FALSE(menu->questionOpen());
    }
    // A wrong answer closes the question and stays; the right one opens the About screen.
    answer(menu, [](int expected) { return written(expected + 1); });
    // An empty entry must not pass for zero, which is a possible answer (2 × 2 − 4).
    answer(menu, [](int) { return std::string(); });
    EXPECT_EQ(shown<SceneAbout>(), nullptr);
    // written() itself serves as the typist here, so the entry is exactly the expected number.
    answer(menu, written);
    EXPECT_NE(shown<SceneAbout>(), nullptr);
    // The expected answer stays in the settings as text under NUMTEST.
    EXPECT_EQ(engine::Services::settings().getString(CloudKey::NUMTEST), written(menu->expectedAnswer()));
}

TEST_F(SceneMenuTest, ANegativeAnswerMatchesOnlyWithItsMinusSign) {
    SceneMenu* menu = toMenu();
    // Draw until a question has a negative answer (2 × 2 − 5 and the like).
    for (int i = 0; i < 2000 && menu->expectedAnswer() >= 0; ++i) {
        // With a and b from 2 to 10 and c from 1 to 10, only 19 of the 810 combinations are
        // negative, so many draws may be needed. The lowest answer is 2 × 2 − 10 = −6.
        tapButton(menu->infoButton());
        // A negative draw is left open on purpose: the text typed after the loop goes into that
        // question.
        if (menu->expectedAnswer() >= 0)
            tapAlertButton(menu->alert(), 1);
    }
    // Stops the test if the tries ran out, because then no question is open to type into.
    ASSERT_LT(menu->expectedAnswer(), 0);
    int expected = menu->expectedAnswer();
    // For an expected −3 this types "3": the right digits, but a wrong answer.
    type(written(-expected).c_str());
    tapAlertButton(menu->alert(), 0);
    EXPECT_EQ(shown<SceneAbout>(), nullptr) << "typed without the minus sign";
    // The next question draws new numbers; answer it with its own sign.
    answer(menu, written);
    // The menu stayed usable after the wrong answer, so the next question can still lead to the
    // About screen.
    EXPECT_NE(shown<SceneAbout>(), nullptr);
}

TEST_F(SceneMenuTest, TheEntryFieldKeepsEightDigitsOrMinusSigns) {
    SceneMenu* menu = toMenu();
    tapButton(menu->infoButton());
    // The letter and the space are dropped without using up room. The minus sign counts as one of
    // the eight characters, so "-1234567" fills the field and 8, 9 and 0 are lost.
    type("-1a2 34567890");
    EXPECT_EQ(menu->alert()->entryText(), "-1234567");
    // Each backspace removes one character from the end.
    type("\b\b");
    EXPECT_EQ(menu->alert()->entryText(), "-12345");
}

TEST_F(SceneMenuTest, PlayOpensTheIntroThenTheWorldMapThenTheContinueQuestion) {
    SceneMenu* menu = toMenu();
    tapButton(menu->playButton());
    SceneIntro* intro = waitFor<SceneIntro>(1);
    ASSERT_NE(intro, nullptr);
    EXPECT_EQ(host->introMovieCount(), 1);
    EXPECT_TRUE(TGCloud::instance()->getBoolean(CloudKey::BOOL_PLAY_INTRO));

    // The movie takes the app to the background; its end brings it back.
    app.applicationDidEnterBackground();
    // Coming back to the foreground is what the intro takes as the end of its movie, so the
    // results below are set by this call.
    app.applicationWillEnterForeground();
    EXPECT_TRUE(intro->movieFinished());
    // The end of a first viewing unlocks the barn and sets the game mode that the first battle
    // starts with.
    EXPECT_EQ(ManagerUnlocks::instance()->getLevelForUnlock("unlock_oddity_barn"), 1);
    EXPECT_EQ(TGCloud::instance()->getNumber(CloudKey::NUMBER_GAME_MODE_TYPE), 2);
    ASSERT_NE(waitFor<StandInBattle>(8), nullptr) << "the first battle, once the curtain covers the screen";
    // A second end of the movie changes nothing.
    EXPECT_EQ(logCount("MOVIE COMPLETE!"), 1u);

    // Play chooses its target from stored state: now that the intro has ended it goes to the map,
    // and once an active game is flagged it asks the continue question.
    tapButton(present<SceneMenu>(SceneMenu::scene())->playButton());
    EXPECT_NE(waitFor<StandInWorldMap>(1), nullptr);

    TGCloud::instance()->setBoolean(CloudKey::BOOL_HAS_ACTIVE_GAME, true);
    tapButton(present<SceneMenu>(SceneMenu::scene())->playButton());
    EXPECT_NE(waitFor<SceneNewGameConfirm>(1), nullptr);
}

TEST_F(SceneMenuTest, WatchingTheIntroAgainReturnsToTheMapTouchingNothing) {
    launch();
    // Passes both world-creation steps and the splash. Loading overwrites stored values, so state
    // set before this point could be lost.
    frames(framesFor(2.5f));
    ManagerUnlocks::instance()->setLevelForUnlock("unlock_oddity_barn", 1);
    // Marks this viewing as a repeat, which sends the movie's end to the map instead of the first
    // battle.
    TGCloud::instance()->setBoolean(CloudKey::BOOL_REWATCHING_INTRO, true);
    present<SceneIntro>(SceneIntro::scene());
    app.applicationDidEnterBackground();
    app.applicationWillEnterForeground();
    EXPECT_NE(waitFor<StandInWorldMap>(1), nullptr);
    EXPECT_EQ(ManagerUnlocks::instance()->getLevelForUnlock("unlock_oddity_barn"), 1);
    // The flag is used up by one viewing, so it cannot affect a later one.
    EXPECT_FALSE(TGCloud::instance()->getBoolean(CloudKey::BOOL_REWATCHING_INTRO));
}

TEST_F(SceneMenuTest, AbandoningTheRunningBattleSavesAtOnce) {
    launch();
    frames(framesFor(2.5f));
    TGCloud* cloud = TGCloud::instance();
    cloud->setBoolean(CloudKey::BOOL_HAS_ACTIVE_GAME, true);
    int maps = 0;
    // The factory counts how many maps are built, which shows a double hand-over that the final
    // scene alone would hide. It refers to the local counter, so it must not run after this test.
    SceneFactories::worldMap.set([&maps] {
        ++maps;
        return TGScene::scene<StandInWorldMap>();
    });
    auto* question = present<SceneNewGameConfirm>(SceneNewGameConfirm::scene());
    // Lets the Back lock run out, so that the Back after No is ignored because leaving was already
    // decided, not because it came too early.
    frames(framesFor(0.5f));
    tapButton(question->noButton());
    back();
    EXPECT_EQ(logCount("SceneNewGameConfirm _onBackButton"), 1u);
    EXPECT_NE(waitFor<StandInWorldMap>(1), nullptr);
    EXPECT_EQ(maps, 1);
    // What a restart reads back.
    cloud->setBoolean(CloudKey::BOOL_HAS_ACTIVE_GAME, true);
    // The flag was just set to true in memory, so finding it false after loading proves that No
    // had already written the change to the store.
    ASSERT_TRUE(SaveData::doLoadData());
    EXPECT_FALSE(cloud->getBoolean(CloudKey::BOOL_HAS_ACTIVE_GAME));
    EXPECT_TRUE(cloud->getBoolean(CloudKey::BOOL_NEW_GAME));
}

TEST_F(SceneMenuTest, ContinuingLoadsTheBattleOnceHoweverOftenYesIsPressed) {
    launch();
    frames(framesFor(2.5f));
    TGCloud::instance()->setBoolean(CloudKey::BOOL_HAS_ACTIVE_GAME, true);
    int battles = 0;
    SceneFactories::battle.set([&battles] {
        ++battles;
        return TGScene::scene<StandInBattle>();
    });
    auto* question = present<SceneNewGameConfirm>(SceneNewGameConfirm::scene());
    // Yes twice and then Back, with no wait between: the first press decides and the others must
    // change nothing.
    tapButton(question->yesButton());
    tapButton(question->yesButton());
    back();
    ASSERT_NE(waitFor<StandInBattle>(3), nullptr);
    // Runs on for a while so that a second battle, if one had been queued, would be counted.
    frames(framesFor(1));
    EXPECT_EQ(battles, 1);
    // Continuing keeps the battle marked as active, unlike abandoning it.
    EXPECT_TRUE(TGCloud::instance()->getBoolean(CloudKey::BOOL_HAS_ACTIVE_GAME));
}

TEST_F(SceneMenuTest, TheExitQuestionQuitsOnYesAndGoesBackOnNo) {
    launch();
    frames(framesFor(2.5f));
    auto* question = present<SceneExitConfirm>(SceneExitConfirm::scene());
    tapButton(question->yesButton());
    // No comes after Yes has decided and must not lead back to the menu.
    tapButton(question->noButton());
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(shown<SceneMenu>(), nullptr) << "leaving was decided by yes";

    // Needs a new question, since the first one no longer accepts a choice.
    tapButton(present<SceneExitConfirm>(SceneExitConfirm::scene())->noButton());
    EXPECT_NE(waitFor<SceneMenu>(1), nullptr);
    EXPECT_EQ(quits, 1);
}

TEST_F(SceneMenuTest, LeavingTheMenuTakesItsBannerDownAndTheInterstitialIsAskedOncePerLoad) {
    SceneMenu* menu = toMenu();
    auto messages = host->messagesNamed("ShowAD");
    ASSERT_EQ(messages.size(), 2u);
    // The banner message is compared whole, so a change in field order or spacing fails as well.
    EXPECT_EQ(messages[0].jsonParameters,
              std::string(R"({"id":")") + ConstantsApp::adZone(ConstantsApp::AdZone::MenuBanner) +
                  R"(","pubID":")" + ConstantsApp::publisherID() + R"(","type":"banner"})");
    EXPECT_NE(messages[1].jsonParameters.find(ConstantsApp::adZone(ConstantsApp::AdZone::MenuInterstitial)),
              std::string::npos);
    frames(framesFor(0.6f));
    back();
    // The destroy message names no zone or publisher; both fields are present but empty.
    EXPECT_EQ(host->messagesNamed("ShowAD").back().jsonParameters,
              R"({"id":"","pubID":"","type":"destroy"})");
    // Back on the menu: the banner only.
    ASSERT_NE(waitFor<SceneExitConfirm>(1), nullptr);
    frames(framesFor(0.6f));
    back();
    menu = waitFor<SceneMenu>(1);
    ASSERT_NE(menu, nullptr);
    // The second menu adds a banner but no interstitial, since that was already asked for after
    // this load.
    EXPECT_THAT(adTypes(), ElementsAre("banner", "interstitial", "destroy", "banner"));
    // No banner asked for: the destroy message all the same.
    host->clear();
    frames(framesFor(0.6f));
    back();
    EXPECT_THAT(adTypes(), ElementsAre("destroy"));
}

TEST_F(SceneMenuTest, TheSwitchesShowAndKeepTheMuteSettings) {
    SceneMenu* menu = toMenu();
    tapButton(menu->muteSFXButton());
    tapButton(menu->muteMusicButton());
    TGUtilSound* sound = TGCloud::instance()->soundManager();
    EXPECT_TRUE(sound->getSoundMuted());
    EXPECT_TRUE(sound->getMusicMuted());
    TGUtilAssetManager* assets = TGCloud::instance()->assetManager();
    // A switch shows its state through its picture, so the texture area is compared with that of
    // the muted picture.
    EXPECT_EQ(menu->muteSFXButton()->element()->sprite()->textureRect(),
              assets->getScaledRectByAssetId("AssetUIMuteSFX2"));
    // A new menu shows the stored state.
    EXPECT_EQ(present<SceneMenu>(SceneMenu::scene())->muteMusicButton()->element()->sprite()->textureRect(),
              assets->getScaledRectByAssetId("AssetUIMuteMusic2"));
    // present() has replaced the first menu, so the button is taken from the menu now shown and
    // not through the old pointer.
    tapButton(shown<SceneMenu>()->muteSFXButton());
    EXPECT_FALSE(sound->getSoundMuted());
}

TEST_F(SceneMenuTest, AFingerHeldThroughTheSceneChangeNeverPressesTheNewScenesButtons) {
    launch();
    // Where the menu's play button will be, pressed while the splash is up and held.
    frames(framesFor(1.0f));
    SceneMenu* menu = nullptr;
    // The button does not exist yet, so its place is estimated from the screen size.
    engine::Vec2 play{ConstantsApp::_screenSize.width - 40, ConstantsApp::_screenSize.height - 20};
    touchDown(1, play.x, play.y);
    menu = waitFor<SceneMenu>(3);
    ASSERT_NE(menu, nullptr);
    // Moves to the button's real centre before lifting, so the only thing that keeps the press
    // from counting is that the touch began on another scene.
    engine::Vec2 centre = centreOf(menu->playButton());
    touchMove(1, centre.x, centre.y);
    touchUp(1, centre.x, centre.y);
    // Gives a wrongly accepted press time to open the intro before the check.
    frames(framesFor(0.5f));
    EXPECT_EQ(shown<SceneIntro>(), nullptr);
    EXPECT_EQ(host->introMovieCount(), 0);
    // A tap that begins on the menu works.
    tapButton(menu->playButton());
    EXPECT_NE(waitFor<SceneIntro>(1), nullptr);
}
