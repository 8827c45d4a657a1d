// The battle HUD and the pause menu: what pauses the fight and what does not, the menu's buttons,
// the app going to the background and back, and leaving for the main menu once.
#include "BattleFixture.h"

#include "engine/NotificationCenter.h"
#include "framework/ConstantsApp.h"
#include "framework/TGEvents.h"
#include "framework/TGUtilAssetManager.h"
#include "framework/TGUtilSound.h"

namespace {

// Looks up the picture rectangle the asset manager gives for an asset id, to be held against what
// a button's sprite shows.
engine::Rect pictureOf(const char* asset) {
    return TGCloud::instance()->assetManager()->getScaledRectByAssetId(asset);
}

// Exact comparison without a tolerance, so it holds only if the sprite took over the asset's
// rectangle unchanged.
bool sameRect(engine::Rect a, engine::Rect b) {
    return a.origin.x == b.origin.x && a.origin.y == b.origin.y && a.size.width == b.size.width &&
           a.size.height == b.size.height;
}

} // namespace

using BattleHud = BattleFixture;

TEST_F(BattleHud, TheHudIsBuiltOnceWithItsButtonsOffUntilTheFight) {
    start(4);
    EXPECT_EQ(world->healthBar().size(), 4u);
    // A slot holding -1 is empty; all five are, right after the start.
    EXPECT_EQ(world->itemSlots(), std::vector<int>(5, -1));
    // Being active and being shown are separate states of a button, so both are checked, here and
    // after the conversation.
    EXPECT_FALSE(world->pauseButton()->isActive());
    EXPECT_FALSE(shown(world->pauseButton()->element()));
    EXPECT_FALSE(world->zoomButton()->isActive());
    EXPECT_FLOAT_EQ(number(CloudKey::NUMBER_GAME_TIME_SUMMON), 90) << "the summon meter starts charging";
    const auto ads = host->messagesNamed("ShowAD");
    ASSERT_EQ(ads.size(), 1u);
    // The quotes are part of the search, so the word has to appear as a whole JSON string.
    EXPECT_NE(ads[0].jsonParameters.find("\"interstitial\""), std::string::npos);
    // These frames bring the battle to its opening conversation; only reading it through starts
    // the fight and switches the buttons on.
    frames(31);
    readConversation();
    EXPECT_TRUE(world->pauseButton()->isActive());
    EXPECT_TRUE(shown(world->pauseButton()->element()));
}

// Tries to pause at three moments: in the overview, in the middle of the zoom back, and at scale
// 1. Only the last may open the menu.
TEST_F(BattleHud, PauseIsRefusedWhileZoomedOutAndWorksOnceTheZoomInHasFinished) {
    startFight(4);
    settleCamera();
    tapButton(world->zoomButton());
    frames(20);
    ASSERT_FLOAT_EQ(world->zoomScale(), AppWorld::kZoomOverview);
    engine::Director::instance().keyBack();
    EXPECT_FALSE(flag(CloudKey::BOOL_PAUSED));
    EXPECT_TRUE(world->pauseElements().empty());

    // A tap on the overview zooms back in; the pause waits until it has finished.
    tapScreen(240, 160);
    // Five frames leave the zoom under way, which must refuse the back key just as the overview
    // does.
    frames(5);
    engine::Director::instance().keyBack();
    EXPECT_FALSE(flag(CloudKey::BOOL_PAUSED));
    frames(20);
    ASSERT_FLOAT_EQ(world->zoomScale(), 1);
    tapButton(world->pauseButton());
    EXPECT_TRUE(flag(CloudKey::BOOL_PAUSED));
    EXPECT_EQ(world->pauseButtons().size(), 4u);
    EXPECT_EQ(world->pauseElements().size(), 8u);
    // While the menu is open the HUD's own buttons step back, so a tap cannot pause a second time
    // or zoom behind the menu.
    EXPECT_FALSE(world->pauseButton()->isActive());
    EXPECT_FALSE(shown(world->zoomButton()->element()));
    EXPECT_EQ(world->gameState(), AppWorld::STATE_FIGHT) << "the pause never changes the state";
    EXPECT_TRUE(TGCloud::instance()->soundManager()->getIsTemporarilyMuted());
}

TEST_F(BattleHud, TheBackKeyTogglesTheMenuInTheFight) {
    startFight(4);
    settleCamera();
    // Remembered before the pause: the wave clock must read exactly this after 30 paused frames,
    // and less one frame after the resume.
    const float waveLeft = world->waveTimeLeft();
    engine::Director::instance().keyBack();
    EXPECT_TRUE(flag(CloudKey::BOOL_PAUSED));
    frames(30);
    EXPECT_FLOAT_EQ(world->waveTimeLeft(), waveLeft);
    engine::Director::instance().keyBack();
    EXPECT_FALSE(flag(CloudKey::BOOL_PAUSED));
    EXPECT_TRUE(world->pauseButtons().empty());
    EXPECT_FALSE(TGCloud::instance()->soundManager()->getIsTemporarilyMuted());
    // One frame does two jobs: it lets the wave clock run again and lets the scene drop the menu
    // buttons marked for deletion, which the loop below looks for.
    frames(1);
    EXPECT_LT(world->waveTimeLeft(), waveLeft);
    // The menu's buttons are gone from the scene too.
    for (const auto& button : world->uiElements())
        EXPECT_FALSE(button->doDelete());
    EXPECT_TRUE(world->pauseButton()->isActive());
}

TEST_F(BattleHud, TheResumeButtonResumesAndAResumeDuringASummonKeepsTheMagnifyingGlassOff) {
    startFight(4);
    settleCamera();
    engine::Director::instance().keyBack();
    ASSERT_TRUE(flag(CloudKey::BOOL_PAUSED));
    // Set while the menu is open, so it is the resume that has to notice the summon and leave the
    // magnifying glass off, although the pause button comes back.
    setFlag(CloudKey::BOOL_SUMMONING, true);
    tapButton(world->pauseButtons()[0].get());
    EXPECT_FALSE(flag(CloudKey::BOOL_PAUSED));
    EXPECT_TRUE(world->pauseButton()->isActive());
    EXPECT_FALSE(world->zoomButton()->isActive());
    EXPECT_FALSE(shown(world->zoomButton()->element()));
}

TEST_F(BattleHud, TheSoundButtonFlipsItsPictureAndTheSoundStaysSilentUntilResume) {
    startFight(4);
    settleCamera();
    engine::Director::instance().keyBack();
    // The tests rely on the order of the menu: 0 resumes, 1 is music, 2 is sound and 3 leads to
    // the main menu.
    TGButtonObject* sound = world->pauseButtons()[2].get();
    TGButtonObject* music = world->pauseButtons()[1].get();
    // Picture 1 stands for audible and picture 2 for muted, for both buttons.
    EXPECT_TRUE(sameRect(sound->element()->sprite()->textureRect(), pictureOf("AssetPauseButtonMute1")));
    EXPECT_TRUE(sameRect(music->element()->sprite()->textureRect(), pictureOf("AssetPauseButtonMuteMusic1")));

    tapButton(sound);
    EXPECT_TRUE(TGCloud::instance()->soundManager()->getSoundMuted());
    EXPECT_TRUE(sameRect(sound->element()->sprite()->textureRect(), pictureOf("AssetPauseButtonMute2")));
    tapButton(sound);
    EXPECT_FALSE(TGCloud::instance()->soundManager()->getSoundMuted());
    EXPECT_TRUE(sameRect(sound->element()->sprite()->textureRect(), pictureOf("AssetPauseButtonMute1")));
    // Two mutes exist side by side: the player's own setting, which the button flips, and the
    // temporary one that lasts as long as the pause. Clearing the first must not lift the second.
    EXPECT_TRUE(TGCloud::instance()->soundManager()->getIsTemporarilyMuted()) << "still silent while paused";

    tapButton(music);
    EXPECT_TRUE(TGCloud::instance()->soundManager()->getMusicMuted());
    EXPECT_TRUE(sameRect(music->element()->sprite()->textureRect(), pictureOf("AssetPauseButtonMuteMusic2")));

    // The next menu shows the muted music at once.
    engine::Director::instance().keyBack();
    // The first press closes the menu and this one opens a new one, so the music button is fetched
    // from the list again; the earlier pointer belongs to the closed menu.
    engine::Director::instance().keyBack();
    EXPECT_TRUE(sameRect(world->pauseButtons()[1]->element()->sprite()->textureRect(),
                         pictureOf("AssetPauseButtonMuteMusic2")));
}

TEST_F(BattleHud, GoingToTheBackgroundPausesTheFightAndCancelsADrag) {
    startFight(4);
    // A known starting quadrant, without a pan to wait for, so that the check at the end can tell
    // whether a swipe happened.
    world->_panToQuadrant(0, false);
    settleCamera();
    touchDown(1, 300, 160);
    touchMove(1, 280, 160);
    ASSERT_TRUE(world->isDragTracking());
    engine::NotificationCenter::instance().post(ConstantsEvent::EVENT_TEMP_PAUSE);
    EXPECT_TRUE(flag(CloudKey::BOOL_PAUSED));
    EXPECT_FALSE(world->isDragTracking());
    // The finger goes on to 100 units left of where it went down. With the drag cancelled, neither
    // the move nor the release may turn the view.
    touchMove(1, 200, 160);
    touchUp(1, 200, 160);
    frames(5);
    EXPECT_EQ(world->currentQuadrant(), 0) << "the rest of the drag swipes nothing";

    // Back in front: still paused and silent until the player resumes.
    engine::NotificationCenter::instance().post(ConstantsEvent::EVENT_RESUME_ACTIVE);
    // At 60 frames a second this is 1.5 s, longer than the 1.1 s after which the result screen
    // below has its sound back, so a wrongly scheduled restore would show.
    frames(90);
    EXPECT_TRUE(flag(CloudKey::BOOL_PAUSED));
    EXPECT_TRUE(TGCloud::instance()->soundManager()->getIsTemporarilyMuted());
    EXPECT_FALSE(TGCloud::instance()->soundManager()->isRestoreScheduled());
}

TEST_F(BattleHud, LosingTheForegroundPausesTheFightOnce) {
    startFight(4);
    settleCamera();
    // The host keeps reporting the app as not in front for the rest of the test. After the resume
    // ten more frames must not pause again, since only the change counts, not the lasting state.
    host->setAppOnTop(false);
    frames(1);
    EXPECT_TRUE(flag(CloudKey::BOOL_PAUSED));
    engine::Director::instance().keyBack();
    EXPECT_FALSE(flag(CloudKey::BOOL_PAUSED));
    frames(10);
    EXPECT_FALSE(flag(CloudKey::BOOL_PAUSED)) << "the check acts when the app stops being in front";
}

TEST_F(BattleHud, BackgroundOnTheResultScreenRestoresTheSoundASecondAfterReturning) {
    startFight(4);
    setNumber(CloudKey::NUMBER_GAME_HEALTH, 0);
    frames(framesFor(4.2f));
    ASSERT_EQ(world->gameState(), AppWorld::STATE_RESULT);
    // Muted by hand, because on the result screen the background event opens no pause and the test
    // needs a silence to see lifted.
    TGCloud::instance()->soundManager()->temporaryMute();
    engine::NotificationCenter::instance().post(ConstantsEvent::EVENT_TEMP_PAUSE);
    EXPECT_FALSE(flag(CloudKey::BOOL_PAUSED));
    engine::NotificationCenter::instance().post(ConstantsEvent::EVENT_RESUME_ACTIVE);
    EXPECT_TRUE(TGCloud::instance()->soundManager()->isRestoreScheduled());
    // Just over the one second the restore waits.
    frames(framesFor(1.1f));
    EXPECT_FALSE(TGCloud::instance()->soundManager()->getIsTemporarilyMuted());
}

TEST_F(BattleHud, TheMainMenuButtonLeavesOnceAndKeepsTheBattleFrozen) {
    std::vector<AppWorld::Exit> exits;
    // The handler only records each exit, so the battle stays in place and its buttons can be
    // tapped again afterwards. It is set before the fight starts.
    AppWorld::setExitHandler([&](AppWorld::Exit exit) { exits.push_back(exit); });
    startFight(4);
    settleCamera();
    engine::Director::instance().keyBack();
    TGButtonObject* mainMenu = world->pauseButtons()[3].get();
    TGButtonObject* resume = world->pauseButtons()[0].get();
    tapButton(mainMenu);
    ASSERT_EQ(exits.size(), 1u);
    EXPECT_EQ(exits[0], AppWorld::Exit::MainMenu);
    // Leaving does not end the fight: it stays paused and is still marked as an active game.
    EXPECT_TRUE(flag(CloudKey::BOOL_PAUSED));
    EXPECT_TRUE(flag(CloudKey::BOOL_HAS_ACTIVE_GAME));
    EXPECT_EQ(audio->count("stopBackgroundMusic"), 1u);
    EXPECT_EQ(audio->count("playEffect", "sounds/screen_switch.mp3"), 1u);

    // Both buttons are tapped once more after the exit. A second exit, a second sound or a lifted
    // pause would each mean that leaving does not lock the menu.
    tapButton(mainMenu);
    tapButton(resume);
    EXPECT_EQ(exits.size(), 1u);
    EXPECT_EQ(audio->count("playEffect", "sounds/screen_switch.mp3"), 1u);
    EXPECT_TRUE(flag(CloudKey::BOOL_PAUSED)) << "resume after leaving does nothing";
}

// Once its interface is built the battle asks for its interstitial in the battle's own zone.
TEST_F(BattleHud, TheBattleAsksForItsInterstitialInTheBattlesZone) {
    start(4);
    frames(2);
    std::vector<engine::RecordingHost::Message> ads = host->messagesNamed("ShowAD");
    ASSERT_EQ(ads.size(), 1u);
    // Compares the whole text, so the order of the keys and the lack of spaces count too. With
    // zone Z and publisher P it must read {"id":"Z","pubID":"P","type":"interstitial"}.
    EXPECT_EQ(ads[0].jsonParameters,
              std::string(R"({"id":")") + ConstantsApp::adZone(ConstantsApp::AdZone::BattleInterstitial) +
                  R"(","pubID":")" + ConstantsApp::publisherID() + R"(","type":"interstitial"})");
}
