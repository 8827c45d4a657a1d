// The battle's states and frame step: how a battle starts, the gated part of the first half
// second, winning and losing, the end of the fight, and which timers a frozen frame leaves alone.
#include "BattleFixture.h"

#include "framework/ConstantsApp.h"
#include "progress/ManagerUnlocks.h"

using BattleStates = BattleFixture;

// Each case builds a battle through the fixture, steps it in frames of 1/60 s and reads back the
// state, the timers, the stored numbers and flags, the log lines and the recorded sounds and host
// messages. Input goes in through the store: a test writes a number or flag, and the next frame
// acts on it. A battle must be started before the world is read, and cases that loop over several
// battles purge the director between them. Loops that wait for a state carry a frame limit, so a
// state that fails to come ends in a failed expectation and not in a hang.
TEST_F(BattleStates, ANewBattleStartsInTheTutorialOnlyInLocation0BeforeItIsDone) {
    struct Case {
        int poi;
        bool tutorialDone;
        int state;
    };
    // Points 0 and 1 both expect the tutorial while it is not done. Points 4 and 16 go to setup
    // with the same flag, so the flag alone does not decide.
    const Case cases[] = {{0, false, AppWorld::STATE_TUTORIAL},
                          {0, true, AppWorld::STATE_SETUP},
                          {1, false, AppWorld::STATE_TUTORIAL},
                          {4, false, AppWorld::STATE_SETUP},
                          {16, false, AppWorld::STATE_SETUP}};
    for (const Case& c : cases) {
        setFlag(CloudKey::BOOL_TUTORIAL_COMPLETED, c.tutorialDone);
        start(c.poi);
        EXPECT_EQ(world->gameState(), c.state) << "poi " << c.poi;
        EXPECT_FALSE(flag(CloudKey::BOOL_NEW_GAME));
        EXPECT_TRUE(flag(CloudKey::BOOL_HAS_ACTIVE_GAME));
        engine::Director::instance().purge();
    }
}

TEST_F(BattleStates, NothingOfTheGatedStepRunsInTheFirstHalfSecond) {
    start(4);
    // 29 frames are 0.483 s, just short of the half second; the 30th completes it.
    frames(29);
    EXPECT_EQ(world->gameState(), AppWorld::STATE_SETUP);
    EXPECT_FLOAT_EQ(world->cameraPosition().x, 480) << "the camera waits too";
    // The frame that ends the half second runs it.
    frames(1);
    // Setup goes to the item choice, which fills the slots and opens the intro.
    EXPECT_EQ(world->gameState(), AppWorld::STATE_INTRO);
    // State 2 is entered and left within that one frame, so gameState() cannot show it and the log
    // line has to.
    EXPECT_EQ(logCount("New State: 2"), 1u);
    EXPECT_EQ(world->itemSlots().size(), 5u);
}

TEST_F(BattleStates, SettingTheCurrentStateChangesNothingAndLogsNothing) {
    startFight(4);
    ASSERT_EQ(world->gameState(), AppWorld::STATE_FIGHT);
    const size_t entered = logCount("New State: 4");
    const float wave = number(CloudKey::NUMBER_GAME_WAVE);
    // Takes a second off the wave time first. A restarted wave would jump back to its full 60 s,
    // which could not be told apart if the timer still stood there.
    frames(60);
    const float timeLeft = world->waveTimeLeft();
    world->setGameState(AppWorld::STATE_FIGHT);
    EXPECT_EQ(logCount("New State: 4"), entered);
    EXPECT_FLOAT_EQ(number(CloudKey::NUMBER_GAME_WAVE), wave);
    EXPECT_FLOAT_EQ(world->waveTimeLeft(), timeLeft);
}

// Waves count from 0, so a stored 0 is the first wave. The timers are read before another frame is
// stepped, as a fight frame already takes time off the wave.
TEST_F(BattleStates, TheFightStartsTheFirstWaveWithItsBanner) {
    startFight(4);
    EXPECT_EQ(world->gameState(), AppWorld::STATE_FIGHT);
    EXPECT_FLOAT_EQ(number(CloudKey::NUMBER_GAME_WAVE), 0);
    EXPECT_FLOAT_EQ(world->waveTimeLeft(), 60);
    EXPECT_FLOAT_EQ(world->spawnTimer(), 5);
    EXPECT_FALSE(flag(CloudKey::BOOL_COOLDOWN_HOLD));
    EXPECT_TRUE(world->pauseButton()->isActive());
    EXPECT_GE(audio->count("playEffect", "sounds/hm_wave.mp3"), 1u);
    bool banner = false;
    // The elements are a mixed list, so the banner is found by its type.
    for (const auto& element : world->elements())
        banner = banner || dynamic_cast<DisplayWaveIndicator*>(element.get()) != nullptr;
    EXPECT_TRUE(banner);
}

TEST_F(BattleStates, AChallengeIsLostAtTheFirstDamageWithTheStoredHealthThen0) {
    startFight(5);
    ASSERT_TRUE(world->isChallenge());
    frames(10);
    ASSERT_EQ(world->gameState(), AppWorld::STATE_FIGHT);
    // One point below full health is enough to lose. The defeat then overwrites the stored 99 with
    // 0 in the same frame, so 99 cannot be read back afterwards.
    setNumber(CloudKey::NUMBER_GAME_HEALTH, 99);
    frames(1);
    EXPECT_EQ(world->gameState(), AppWorld::STATE_FIGHT_OVER);
    EXPECT_FLOAT_EQ(number(CloudKey::NUMBER_GAME_HEALTH), 0);
    // The shake is set to 4 s and loses its first frame within the same step, which leaves about
    // 3.983.
    EXPECT_FLOAT_EQ(world->shakeTimer(), 4 - 1.0f / 60) << "the defeat shakes the camera for 4 s";
    EXPECT_GE(audio->count("playEffect", "sounds/hm_explosion.mp3"), 1u);
}

TEST_F(BattleStates, AStoryLevelKeepsFightingWithHealthLeftAndIsLostWhenItIsGone) {
    startFight(4);
    // Heavy damage that would end a challenge at once; here the fight must outlast five frames
    // with it.
    setNumber(CloudKey::NUMBER_GAME_HEALTH, 10);
    frames(5);
    EXPECT_EQ(world->gameState(), AppWorld::STATE_FIGHT);
    setNumber(CloudKey::NUMBER_GAME_HEALTH, 0);
    frames(1);
    EXPECT_EQ(world->gameState(), AppWorld::STATE_FIGHT_OVER);
    // The same point is touched again in the results, where it does start a drag, so it is the
    // lock that refuses it here and not the place.
    touchDown(1, 300, 160);
    EXPECT_FALSE(world->isDragTracking()) << "no touch counts after the explosion";
    touchUp(1, 300, 160);
    // Puffs burst on the building every 0.05 s; the result screen follows 4 s after the explosion.
    int over = 0;
    // The wait should take about 240 frames; 600 is the limit if the result never comes.
    while (world->gameState() == AppWorld::STATE_FIGHT_OVER && over < 600) {
        frames(1);
        ++over;
    }
    EXPECT_EQ(world->gameState(), AppWorld::STATE_RESULT);
    EXPECT_NEAR(over, framesFor(4), 1);
    // Touches were locked from the explosion on; the result screen takes them again.
    touchDown(1, 300, 160);
    EXPECT_TRUE(world->isDragTracking());
    touchUp(1, 300, 160);
    // 4 s at one puff every 0.05 s make about 80, and 70 leaves room for frame rounding. The
    // cursor wraps at 100, so it can stand for a count only while the total stays below that.
    EXPECT_GE(world->poofCursor(), 70);
}

TEST_F(BattleStates, A9WaveStoryLevelIsWonTheMomentThe9thWaveRunsOut) {
    // Read before the fight, because the win raises it by one.
    const int arcade = ManagerUnlocks::instance()->getLevelForUnlock("unlock_arcade");
    startFight(0);
    ASSERT_EQ(world->waves().size(), 9u);
    float total = 0;
    for (const auto& wave : world->waves())
        total += wave->duration();
    // Each wave ends on the frame its time runs out; the last one ends the fight then.
    size_t walking = 0;
    int cursor = 0;
    float lastTimeLeft = 0;
    float lastWave = 0;
    int fight = 0;
    while (world->gameState() == AppWorld::STATE_FIGHT && fight < framesFor(total + 60)) {
        // These values are taken before each step because the winning frame clears the creatures,
        // moves the puff cursor and raises the wave number. After the loop they hold the situation
        // just before the win.
        walking = world->enemies().size();
        cursor = world->poofCursor();
        lastTimeLeft = world->waveTimeLeft();
        lastWave = number(CloudKey::NUMBER_GAME_WAVE);
        frames(1);
        ++fight;
    }
    EXPECT_EQ(world->gameState(), AppWorld::STATE_FIGHT_OVER);
    EXPECT_FLOAT_EQ(lastWave, 8);
    EXPECT_LE(lastTimeLeft, 1.0f / 60 + 1e-4f) << "won the moment the 9th wave's time ran out";
    EXPECT_NEAR(fight, framesFor(total), 9) << "a frame at most lost at each wave's end";
    // With no creature left walking, the checks on the cleared map and the puff cursor would prove
    // nothing.
    ASSERT_GT(walking, 0u);
    // The number goes from 8, the last wave counted from 0, to 9, the number of waves.
    EXPECT_FLOAT_EQ(number(CloudKey::NUMBER_GAME_WAVE), 9);
    EXPECT_GT(number(CloudKey::NUMBER_GAME_HEALTH), 0);
    EXPECT_TRUE(world->enemies().empty()) << "every creature still walking is puffed away";
    // Each creature uses one puff from a ring of 100: a cursor at 97 with 5 creatures walking ends
    // at 102 % 100 = 2.
    EXPECT_EQ(world->poofCursor(), static_cast<int>((static_cast<size_t>(cursor) + walking) % 100));
    // Creatures puffed away by the win do not count as kills.
    EXPECT_EQ(world->enemiesKilled(), 0);
    EXPECT_GE(audio->count("playEffect", "sounds/hm_complete.mp3"), 1u);
    // The next location opens, and the progress is saved with it.
    EXPECT_EQ(ManagerUnlocks::instance()->getLevelForUnlock("unlock_arcade"), arcade + 1);
    EXPECT_EQ(logCount("START SAVE"), 1u);

    // The outro waits for its taps, then the results follow 0.05 s later.
    frames(30);
    EXPECT_EQ(world->gameState(), AppWorld::STATE_FIGHT_OVER);
    readConversation();
    // 0.05 s is exactly three frames; the fourth absorbs rounding.
    frames(4);
    EXPECT_EQ(world->gameState(), AppWorld::STATE_RESULT);
}

TEST_F(BattleStates, PausedAndSummoningFramesAdvanceNoFightTimer) {
    startFight(4);
    frames(60);
    // The power-ups need time left on them, since a timer already at 0 would look frozen in any
    // case.
    setNumber(CloudKey::NUMBER_GAME_TIME_HASTE, 8);
    setNumber(CloudKey::NUMBER_GAME_TIME_POWER, 6);
    frames(1);
    struct Frozen {
        const char* how;
        const char* key;
    };
    for (const Frozen& frozen :
         {Frozen{"paused", CloudKey::BOOL_PAUSED}, Frozen{"summoning", CloudKey::BOOL_SUMMONING}}) {
        // Read anew for each case, because the previous one ends with a live frame that moves the
        // timers.
        const float waveLeft = world->waveTimeLeft();
        const float spawn = world->spawnTimer();
        const float haste = number(CloudKey::NUMBER_GAME_TIME_HASTE);
        const float power = number(CloudKey::NUMBER_GAME_TIME_POWER);
        const float summon = number(CloudKey::NUMBER_GAME_TIME_SUMMON);
        const float firstUpdate = world->firstUpdateTimer();
        setFlag(frozen.key, true);
        frames(60);
        EXPECT_FLOAT_EQ(world->waveTimeLeft(), waveLeft) << frozen.how;
        EXPECT_FLOAT_EQ(world->spawnTimer(), spawn) << frozen.how;
        EXPECT_FLOAT_EQ(number(CloudKey::NUMBER_GAME_TIME_HASTE), haste) << frozen.how;
        EXPECT_FLOAT_EQ(number(CloudKey::NUMBER_GAME_TIME_POWER), power) << frozen.how;
        EXPECT_FLOAT_EQ(number(CloudKey::NUMBER_GAME_TIME_SUMMON), summon) << frozen.how;
        EXPECT_NEAR(world->firstUpdateTimer(), firstUpdate - 1, 1e-3f) << "real time: " << frozen.how;
        setFlag(frozen.key, false);
        // One live frame shows that the clock resumes, so the equal values above came from the
        // flag and not from a wave timer that had stopped for good.
        frames(1);
        EXPECT_LT(world->waveTimeLeft(), waveLeft) << frozen.how;
    }
    // The first-update timer runs out 5 s into the battle, two of them frozen.
    EXPECT_EQ(host->messagesNamed("LogAnalyticsEventWithContext").size(), 0u);
    // 61 frames before the loop and 61 in each case make 183, or 3.05 s. With the half second
    // before setup that is at least 3.55 s, and 1.5 s more passes the 5 s mark.
    frames(framesFor(1.5f));
    ASSERT_EQ(host->messagesNamed("LogAnalyticsEventWithContext").size(), 1u);
    EXPECT_NE(host->messagesNamed("LogAnalyticsEventWithContext")[0].jsonParameters.find("\"start\""),
              std::string::npos);
}

TEST_F(BattleStates, TheForegroundCheckRunsWhileSummoning) {
    startFight(4);
    settleCamera();
    // Summoning freezes the fight's timers, so the pause below has to come from a part of the
    // frame that still runs.
    setFlag(CloudKey::BOOL_SUMMONING, true);
    host->setAppOnTop(false);
    frames(1);
    EXPECT_TRUE(flag(CloudKey::BOOL_PAUSED));
    // Once only: the flag stays, the pause is not requested again.
    frames(5);
    EXPECT_EQ(logCount("New State: 4"), 1u);
}

TEST_F(BattleStates, PowerUpIconsShowWhileTheirTimeRuns) {
    startFight(4);
    TGElement* haste = world->hudList()[0].get();
    EXPECT_EQ(haste->getOpacity(), 0);
    setNumber(CloudKey::NUMBER_GAME_TIME_HASTE, 0.5f);
    frames(1);
    EXPECT_EQ(haste->getOpacity(), 255);
    // 0.5 s is 30 frames, and 31 have run by now. The timer must stop at exactly 0 and not go
    // below it.
    frames(30);
    EXPECT_EQ(haste->getOpacity(), 0);
    EXPECT_FLOAT_EQ(number(CloudKey::NUMBER_GAME_TIME_HASTE), 0);
}

TEST_F(BattleStates, TheHealthBarIsInvisibleAtFullHealthAndFadesInAtTheFirstDamage) {
    startFight(4);
    frames(30);
    for (const auto& part : world->healthBar())
        EXPECT_EQ(part->getOpacity(), 0);
    setNumber(CloudKey::NUMBER_GAME_HEALTH, 90);
    frames(1);
    // A value strictly between 0 and 255 after one frame shows a fade and not a switch.
    const uint8_t early = world->healthBar()[0]->getOpacity();
    EXPECT_GT(early, 0);
    EXPECT_LT(early, 255);
    frames(120);
    for (const auto& part : world->healthBar())
        EXPECT_EQ(part->getOpacity(), 255);
}

TEST_F(BattleStates, TheBackKeyInTheResultsLeavesAndTheFrameTimeStops) {
    startFight(4);
    std::vector<AppWorld::Exit> exits;
    AppWorld::setExitHandler([&](AppWorld::Exit exit) { exits.push_back(exit); });
    setNumber(CloudKey::NUMBER_GAME_HEALTH, 0);
    // Covers the 4 s from the explosion to the results, with a few frames to spare.
    frames(framesFor(4.1f));
    ASSERT_EQ(world->gameState(), AppWorld::STATE_RESULT);
    engine::Director::instance().keyBack();
    EXPECT_EQ(world->gameState(), AppWorld::STATE_LEAVING);
    ASSERT_EQ(exits.size(), 1u);
    EXPECT_EQ(exits[0], AppWorld::Exit::WorldMap);
    EXPECT_TRUE(flag(CloudKey::BOOL_NEW_GAME));
    EXPECT_FALSE(flag(CloudKey::BOOL_HAS_ACTIVE_GAME));
    EXPECT_EQ(host->messagesNamed("ShowAD").back().jsonParameters.find("destroy") != std::string::npos, true);
    // State 7 only ends the scene.
    engine::Director::instance().keyBack();
    EXPECT_EQ(exits.size(), 1u);
}

TEST_F(BattleStates, ATamperedStoreStartsTheBattleOfPoint0) {
    // Written straight to the store, and the scene is run by hand, so that the battle itself has
    // to replace the three bad values on loading.
    setNumber(CloudKey::NUMBER_GAME_POI_ID, 93);
    setNumber(CloudKey::NUMBER_GAME_WORLD_TYPE, -4);
    setNumber(CloudKey::NUMBER_GAME_MODE_TYPE, 11);
    setFlag(CloudKey::BOOL_NEW_GAME, true);
    engine::Director::instance().runWithScene(AppWorld::scene());
    world = AppWorld::fromScene(engine::Director::instance().runningScene());
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(world->poi(), 0);
    EXPECT_EQ(world->levelType(), 0);
    EXPECT_EQ(world->mode(), GAME_MODE_STORY);
    EXPECT_EQ(world->waves().size(), 9u);
}

TEST_F(BattleStates, ABattleWithoutItsPicturesStillRunsAndSaysWhatIsMissing) {
    // An asset folder without the pack: no sheet definitions, no sheet pictures.
    engine::TextureCache::shared().setAssetRoot(assetRoot.string());
    engine::Services::files().setAssetRoot(assetRoot.string());
    startFight(4);
    // The first spawn timer is 5 s, so 10 s are enough for a creature to have entered.
    frames(framesFor(10));
    EXPECT_EQ(world->gameState(), AppWorld::STATE_FIGHT);
    EXPECT_GT(world->enemiesSpawned(), 0);
    bool told = false;
    for (const auto& line : logLines)
        told = told || line.rfind("No sheet definition", 0) == 0;
    EXPECT_TRUE(told);
}

TEST_F(BattleStates, WithNothingPlacedTheGamesCreaturesTakeTheBuilding) {
    struct Case {
        int poi;
        float healthLeftAtTheEnd;
        float limitSeconds;
    };
    // A story level falls when its health is gone; a challenge at the first strike.
    const Case cases[] = {{0, 0, 300}, {5, 0, 120}};
    for (const Case& c : cases) {
        // Without a factory set, the battle brings in the game's own creatures.
        AppWorld::setEnemyFactory(nullptr);
        startFight(c.poi);
        float lowest = 100;
        int frame = 0;
        while (world->gameState() == AppWorld::STATE_FIGHT && frame < framesFor(c.limitSeconds)) {
            // Sampled before each step, so the 0 written by the losing frame is not included. A
            // challenge therefore stays at 100, while a story level losing 10 per strike is last
            // seen at 10 or less.
            lowest = std::min(lowest, number(CloudKey::NUMBER_GAME_HEALTH));
            frames(1);
            ++frame;
        }
        EXPECT_EQ(world->gameState(), AppWorld::STATE_FIGHT_OVER) << "poi " << c.poi;
        EXPECT_FLOAT_EQ(number(CloudKey::NUMBER_GAME_HEALTH), c.healthLeftAtTheEnd) << "poi " << c.poi;
        if (c.poi == 5)
            EXPECT_FLOAT_EQ(lowest, 100) << "the first strike ends a challenge";
        else
            EXPECT_LE(lowest, 10) << "a tenth of the health per strike";
        EXPECT_TRUE(world->enemies().empty());
        EXPECT_EQ(world->enemiesKilled(), 0);
        engine::Director::instance().purge();
    }
}

TEST_F(BattleStates, EveryPointOfInterestOpensAndFightsInEachOfItsModes) {
    for (int poi = 0; poi < WORLD_MAP_POI_COUNT; ++poi) {
        std::vector<int> modes = {0};
        // Story points are fought a second time in endless mode; the others run in mode 0 alone.
        if (isStoryPOI(poi))
            modes.push_back(GAME_MODE_ENDLESS);
        for (int mode : modes) {
            AppWorld::setEnemyFactory(nullptr);
            startFight(poi, mode);
            ASSERT_EQ(world->gameState(), AppWorld::STATE_FIGHT) << "poi " << poi << " mode " << mode;
            EXPECT_FALSE(world->waves().empty()) << "poi " << poi;
            // 30 s give creatures time to enter, while the count on the map must stay within 40.
            frames(framesFor(30));
            EXPECT_GT(world->enemiesSpawned(), 0) << "poi " << poi << " mode " << mode;
            EXPECT_LE(world->enemies().size(), 40u) << "poi " << poi;
            engine::Director::instance().purge();
        }
    }
}
