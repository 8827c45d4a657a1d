// The result screen: the grade, letter and stars of a finished battle, the records it writes, the
// endless score with its best and badge, and leaving it with the done button after a win or a loss.
#include "BattleFixture.h"

#include "framework/TGEvents.h"
#include "progress/ManagerStars.h"

#include <functional>

namespace {

// The texts of the result screen's labels, in the order they were built.
std::vector<std::string> resultTexts(const AppWorld* world) {
    std::vector<std::string> texts;
    for (const auto& element : world->resultElements())
        if (auto* label = dynamic_cast<TGLabel*>(element.get()))
            texts.push_back(label->mainLabel()->string());
    return texts;
}

} // namespace

class BattleResults : public BattleFixture {
protected:
    // Ends the fight: a win lets the last wave run out with the health held at `health`; a loss
    // takes the health to 0 (a challenge loses at any damage). Then reads the outro and waits for
    // the result screen; `overThen` runs once the fight is over.
    void finish(bool win, float health, const std::function<void()>& overThen = {}) {
        if (win) {
            setNumber(CloudKey::NUMBER_GAME_WAVE, static_cast<float>(world->waves().size()) - 1);
            for (int i = 0; i < framesFor(400) && world->gameState() == AppWorld::STATE_FIGHT; ++i) {
                setNumber(CloudKey::NUMBER_GAME_HEALTH, health);
                frames(1);
            }
        } else {
            setNumber(CloudKey::NUMBER_GAME_HEALTH, health);
            frames(1);
        }
        ASSERT_EQ(world->gameState(), AppWorld::STATE_FIGHT_OVER);
        if (overThen)
            overThen();
        readConversation();
        for (int i = 0; i < framesFor(6) && world->gameState() == AppWorld::STATE_FIGHT_OVER; ++i)
            frames(1);
        ASSERT_EQ(world->gameState(), AppWorld::STATE_RESULT);
    }
};

TEST_F(BattleResults, GradesLettersAndStarsOfStoryAndChallengeBattles) {
    struct Case {
        const char* name;
        int poi;
        bool win;
        float health;
        int grade;
        const char* letter;
        int stars;
        std::vector<float> delays; // of the star pictures, left to right
        const char* title;
        const char* healthRow;
    };
    const Case cases[] = {
        {"chapter, full health", 4, true, 100, 5, "A", 3, {1, 1.5f, 2}, "AREA COMPLETE!", "100%"},
        {"chapter, half health", 4, true, 50, 3, "C", 2, {1, 1.5f, 0}, "AREA COMPLETE!", "50%"},
        {"chapter, 10 health", 4, true, 10, 1, "F", 1, {1, 0, 0}, "AREA COMPLETE!", "10%"},
        {"chapter lost", 4, false, 0, 0, "F", 0, {0, 0, 0}, "AREA FAILED.", "0%"},
        {"challenge lost at the first hit", 5, false, 99, 0, "F", 0, {0}, "AREA FAILED.", "0%"},
        {"challenge won", 5, true, 100, 5, "A", 1, {0.5f}, "AREA COMPLETE!", "100%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        ManagerStars::instance()->resetStars();
        startFight(c.poi);
        finish(c.win, c.health);
        const AppWorld::Result& result = world->result();
        EXPECT_EQ(result.grade, c.grade);
        EXPECT_EQ(result.letter, c.letter);
        EXPECT_EQ(result.stars, c.stars);
        EXPECT_EQ(ManagerStars::instance()->getStarsEarnedForPOI(c.poi), c.stars);
        ASSERT_EQ(world->resultStars().size(), c.delays.size());
        // The screen opened in this frame's step; its stars have counted down that frame since.
        for (size_t i = 0; i < c.delays.size(); ++i)
            EXPECT_NEAR(world->resultStars()[i]->delay(), c.delays[i] > 0 ? c.delays[i] - 1.0f / 60 : 0,
                        1e-4f)
                << "star " << i;
        EXPECT_EQ(world->resultBadge(), nullptr);
        std::vector<std::string> texts = resultTexts(world);
        ASSERT_EQ(texts.size(), 9u);
        EXPECT_EQ(texts[0], c.title);
        EXPECT_EQ(texts[1], "WAVES COMPLETED");
        EXPECT_EQ(texts[2], (c.win ? std::to_string(world->waves().size()) : std::string("0")) + " / " +
                                std::to_string(world->waves().size()));
        EXPECT_EQ(texts[5], "HEALTH REMAINING");
        EXPECT_EQ(texts[6], c.healthRow);
        EXPECT_EQ(texts[8], c.letter);
        EXPECT_FLOAT_EQ(number(CloudKey::NUMBER_SAVE_HI_RANK_LEVEL_2), c.grade == 5 ? 1 : 0);
        EXPECT_EQ(audio->count("playEffect", "sounds/game_over.mp3"), c.win ? 0u : 1u);
        EXPECT_FALSE(flag(CloudKey::BOOL_HAS_ACTIVE_GAME));
        EXPECT_GE(logCount("START SAVE"), 1u) << "recorded before the button can be pressed";
        const auto ads = host->messagesNamed("ShowAD");
        ASSERT_FALSE(ads.empty());
        EXPECT_NE(ads.back().jsonParameters.find("\"banner\""), std::string::npos);
    }
}

TEST_F(BattleResults, EarnedStarsLightInTurnAndUnearnedOnesStayDark) {
    startFight(4);
    finish(true, 50);
    ASSERT_EQ(world->resultStars().size(), 3u);
    auto lit = [&] {
        std::vector<bool> on;
        for (const auto& star : world->resultStars())
            on.push_back(star->lit());
        return on;
    };
    EXPECT_EQ(lit(), (std::vector<bool>{false, false, false}));
    frames(framesFor(1.1f));
    EXPECT_EQ(lit(), (std::vector<bool>{true, false, false}));
    frames(framesFor(0.5f));
    EXPECT_EQ(lit(), (std::vector<bool>{true, true, false}));
    frames(framesFor(2));
    EXPECT_EQ(lit(), (std::vector<bool>{true, true, false}));
}

TEST_F(BattleResults, EndlessShowsTheScoreInPlaceOfTheLetterWithItsBestAndBadge) {
    struct Case {
        float storedBest;
        bool stored;
        const char* bestRow;
        bool badge;
    };
    const Case cases[] = {
        {900, true, "950", true},
        {950, false, "950", true},
        {1000, false, "1000", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.storedBest);
        TearDown();
        SetUp();
        ManagerStars::instance()->resetStars();
        setNumber(CloudKey::NUMBER_SAVE_HI_SCORE_LEVEL_2, c.storedBest);
        startFight(4, GAME_MODE_ENDLESS);
        // The fight always ends in defeat; the counters are read when the screen opens.
        finish(false, 0, [] {
            setNumber(CloudKey::NUMBER_GAME_WAVE, 7);
            setNumber(CloudKey::NUMBER_GAME_SCORE, 250.6f);
        });
        const AppWorld::Result& result = world->result();
        EXPECT_EQ(result.score, 950);
        EXPECT_EQ(result.grade, 0);
        EXPECT_EQ(result.stars, 0);
        EXPECT_EQ(std::to_string(result.best), c.bestRow);
        EXPECT_FLOAT_EQ(number(CloudKey::NUMBER_SAVE_HI_SCORE_LEVEL_2), c.stored ? 950 : c.storedBest);
        EXPECT_EQ(world->resultBadge() != nullptr, c.badge);
        EXPECT_TRUE(world->resultStars().empty()) << "endless never awards stars";
        EXPECT_EQ(ManagerStars::instance()->getStarsEarnedForPOI(4), 0);
        EXPECT_FLOAT_EQ(number(CloudKey::NUMBER_SAVE_HI_RANK_LEVEL_2), 0);
        EXPECT_EQ(audio->count("playEffect", "sounds/game_over.mp3"), 0u);
        std::vector<std::string> texts = resultTexts(world);
        ASSERT_EQ(texts.size(), 9u);
        EXPECT_EQ(texts[0], "AREA SUMMARY");
        EXPECT_EQ(texts[2], "7");
        EXPECT_EQ(texts[4], "251");
        EXPECT_EQ(texts[5], "HIGH SCORE");
        EXPECT_EQ(texts[6], c.bestRow);
        EXPECT_EQ(texts[8], "950");
    }
}

TEST_F(BattleResults, TheDoneButtonLeavesAfterAWinAndAfterADefeat) {
    for (bool win : {true, false}) {
        SCOPED_TRACE(win ? "won" : "lost");
        TearDown();
        SetUp();
        std::vector<AppWorld::Exit> exits;
        AppWorld::setExitHandler([&](AppWorld::Exit exit) { exits.push_back(exit); });
        startFight(4);
        finish(win, win ? 100 : 0);
        TGButtonObject* done = world->resultDoneButton();
        ASSERT_NE(done, nullptr);
        // The parchment slides down into place first; a tap on the button's place then leaves.
        frames(framesFor(2));
        tapButton(done);
        EXPECT_EQ(world->gameState(), AppWorld::STATE_LEAVING);
        EXPECT_EQ(exits.size(), 1u);
        EXPECT_GE(logCount("START SAVE"), 2u) << "leaving saves again";
    }
}

TEST_F(BattleResults, ATamperedHealthNeverGradesOutsideFToA) {
    // Health above its maximum or a maximum of 0 would grade past the table's ends.
    for (float healthMax : {50.0f, 0.0f}) {
        SCOPED_TRACE(healthMax);
        TearDown();
        SetUp();
        startFight(4);
        finish(true, 100, [healthMax] { setNumber(CloudKey::NUMBER_GAME_HEALTH_MAX, healthMax); });
        EXPECT_EQ(world->result().grade, healthMax > 0 ? 5 : 0);
        EXPECT_EQ(world->result().letter, healthMax > 0 ? "A" : "F");
    }
}
