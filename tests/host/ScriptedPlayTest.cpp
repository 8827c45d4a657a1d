// The first battle from a fresh data folder played to its result screen by hand-written touch
// scripts, won and lost, and the progress each leaves behind as fenceline-inspect reads it back
// after the process has ended; the drop trace that helps write such scripts, checked against the
// taps of the won script that collected the coins.
#include "TestFiles.h"

#include <gtest/gtest.h>
#include <jansson.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string kScripts = std::string(FENCELINE_SOURCE_DIR) + "/tests/scripts/";

// A parsed document, released with the scope; null members read as 0 or "".
struct Document {
    explicit Document(const std::string& text) {
        json_error_t error;
        root = json_loads(text.c_str(), 0, &error);
        if (!root)
            problem = std::string(error.text) + "\n" + text.substr(0, 2000);
    }
    ~Document() { json_decref(root); }
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    json_t* at(std::initializer_list<const char*> path) const {
        json_t* value = root;
        for (const char* key : path)
            value = json_object_get(value, key);
        return value;
    }
    double number(std::initializer_list<const char*> path) const { return json_number_value(at(path)); }
    std::string text(std::initializer_list<const char*> path) const {
        const char* value = json_string_value(at(path));
        return value ? value : "";
    }

    json_t* root = nullptr;
    std::string problem;
};

double field(json_t* object, const char* key) {
    return json_number_value(json_object_get(object, key));
}

// What fenceline-inspect reads from the data folder once the game has gone.
std::string inspectSave(const std::string& folder) {
    std::string command =
        std::string(FENCELINE_BINARY_DIR) + "/bin/fenceline-inspect save " + folder + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return "";
    std::string text;
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe))
        text.append(buffer, n);
    EXPECT_EQ(pclose(pipe), 0) << text;
    return text;
}

struct Tap {
    int frame;
    float x, y;
};

// The fingers a script puts down, in file order.
std::vector<Tap> tapsOf(const std::string& script) {
    std::ifstream in(kScripts + script);
    std::vector<Tap> taps;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line.substr(0, line.find('#')));
        Tap tap{};
        std::string phase;
        int finger = 0;
        if (words >> tap.frame >> phase >> finger >> tap.x >> tap.y && phase == "began")
            taps.push_back(tap);
    }
    return taps;
}

int fightOverFrame(const Document& report) {
    size_t i;
    json_t* entry;
    json_array_foreach(report.at({"states"}), i, entry) {
        if (field(entry, "state") == 5)
            return static_cast<int>(field(entry, "frame"));
    }
    return -1;
}

class ScriptedPlay : public ::testing::Test {
protected:
    std::string run(const std::string& arguments) {
        std::string output, errors;
        int code = testfiles::runFenceline(arguments + " --data " + folder.path().string(), &output, &errors);
        EXPECT_EQ(code, 0) << errors.substr(errors.size() > 4000 ? errors.size() - 4000 : 0);
        return output;
    }

    testfiles::TemporaryFolder folder{"scripted-play"};
};

} // namespace

// Both endings of the tutorial battle: the won one (coins collected, items placed in every
// quadrant; on both screen sizes) and the lost one (one fence, the building falls in wave 2). The
// result screen's grade and stars are what the store holds after the process has ended.
TEST_F(ScriptedPlay, TheFirstBattleEndsOnItsResultScreenWithItsStarsStored) {
    struct Case {
        const char* script;
        const char* result;
        int grade;
        const char* letter;
        int stars;
        int arcade; // the next location opens on a win
    };
    const Case cases[] = {
        {"poi0-win.txt", "won", 5, "A", 3, 1},
        {"poi0-win-1280x720.txt", "won", 5, "A", 3, 1}, // one creature through: 90 % still grades A
        {"poi0-tutorial.txt", "lost", 0, "F", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        testfiles::TemporaryFolder data{"scripted-battle"};
        std::string output, errors;
        ASSERT_EQ(testfiles::runFenceline("--touches " + kScripts + c.script + " --trace health --data " +
                                              data.path().string(),
                                          &output, &errors),
                  0)
            << errors;
        Document report(output);
        ASSERT_TRUE(report.root) << report.problem;
        EXPECT_EQ(report.text({"result"}), c.result);
        EXPECT_EQ(report.text({"scene"}), "AppWorld");
        json_t* states = report.at({"states"});
        ASSERT_GE(json_array_size(states), 6u);
        EXPECT_EQ(field(json_array_get(states, json_array_size(states) - 1), "state"), 6)
            << "on the result screen";
        EXPECT_EQ(report.number({"grade"}), c.grade);
        EXPECT_EQ(report.text({"letter"}), c.letter);
        EXPECT_EQ(report.number({"stars"}), c.stars);
        EXPECT_EQ(report.number({"score"}), report.number({"wave"}) * 100 + report.number({"coins"}));

        Document save(inspectSave(data.path().string()));
        ASSERT_TRUE(save.root) << save.problem;
        EXPECT_EQ(save.number({"stars", "Stars0"}), c.stars);
        EXPECT_EQ(save.number({"unlocks", "unlock_arcade"}), c.arcade);
        EXPECT_TRUE(json_is_true(save.at({"values", "bool_tutorial_completed"})));
        EXPECT_FALSE(json_is_true(save.at({"activeGame"})));
        EXPECT_EQ(save.number({"values", "number_save_current_money"}), report.number({"coins"}));
    }
}

// The won battle on both screen sizes: health kept (full on the small screen, one creature through
// on the large one), enough coins for the store, items in every quadrant, and the drop trace's
// pixels where the script's fingers came down on the coins.
TEST_F(ScriptedPlay, TheWonBattleHoldsEveryWaveAndCollectsItsCoinsByTaps) {
    struct Case {
        const char* script;
        float reach; // a finger collects within 40 design units: pixels at the screen's scale
        size_t healthSamples;
    };
    const Case cases[] = {{"poi0-win.txt", 40, 1}, {"poi0-win-1280x720.txt", 80, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        testfiles::TemporaryFolder data{"scripted-win"};
        std::string text, errors;
        ASSERT_EQ(testfiles::runFenceline("--touches " + kScripts + c.script +
                                              " --trace drops --trace health --data " + data.path().string(),
                                          &text, &errors),
                  0)
            << errors;
        Document report(text);
        ASSERT_TRUE(report.root) << report.problem;
        EXPECT_EQ(report.number({"wave"}), 9);
        EXPECT_EQ(report.number({"waves"}), 9);
        // The start, then one sample per creature that got through.
        json_t* health = report.at({"healthTrace"});
        ASSERT_EQ(json_array_size(health), c.healthSamples);
        EXPECT_EQ(field(json_array_get(health, 0), "health"), 100);
        EXPECT_EQ(report.number({"health"}), 100 - 10 * static_cast<double>(c.healthSamples - 1));
        EXPECT_GT(report.number({"killed"}), 100);
        // Enough coins for an item of the store (the cheapest not owned costs 200).
        EXPECT_GE(report.number({"coins"}), 200);

        // Orbs and whoopie cushions stand in all four quadrants.
        bool orb[4] = {}, cushions[4] = {};
        size_t i;
        json_t* item;
        json_array_foreach(report.at({"itemsBuilt"}), i, item) {
            int quadrant = static_cast<int>(field(item, "quadrant"));
            int weapon = static_cast<int>(field(item, "weapon"));
            orb[quadrant] = orb[quadrant] || weapon == 1;
            cushions[quadrant] = cushions[quadrant] || weapon == 2;
        }
        for (int q = 0; q < 4; ++q) {
            EXPECT_TRUE(orb[q]) << q;
            EXPECT_TRUE(cushions[q]) << q;
        }

        // A drop collected during the fight lay under a finger that came down in the frame the
        // trace says it went, at the pixels the trace gives for its quadrant (a few go under a tap
        // on the zoomed-out map instead); those left at the end were picked up by the victory.
        int over = fightOverFrame(report);
        ASSERT_GT(over, 0);
        std::vector<Tap> taps = tapsOf(c.script);
        int byTap = 0, elsewhere = 0, vanished = 0, atVictory = 0;
        json_t* drop;
        json_array_foreach(report.at({"drops"}), i, drop) {
            std::string end = json_string_value(json_object_get(drop, "end"));
            int endFrame = static_cast<int>(field(drop, "endFrame"));
            ASSERT_GT(endFrame, field(drop, "frame"));
            if (end == "vanished") {
                ++vanished;
                continue;
            }
            ASSERT_EQ(end, "collected");
            if (endFrame == over) {
                ++atVictory;
                continue;
            }
            bool under = false;
            for (const Tap& tap : taps)
                under = under || (tap.frame == endFrame &&
                                  std::hypot(tap.x - field(drop, "x"), tap.y - field(drop, "y")) < c.reach);
            byTap += under;
            elsewhere += !under;
        }
        EXPECT_GT(byTap, 80);
        EXPECT_LE(elsewhere, byTap / 20);
        EXPECT_GT(atVictory, 0);
        EXPECT_LT(vanished, byTap / 4);
    }
}

// The whole game from an empty data folder by one script: menu, intro, the first battle won, the
// world map, a purchase in the store and back. What the folder holds afterwards is the progress:
// the battle's stars, the opened locations, the coins it collected less the price, the item owned.
TEST_F(ScriptedPlay, TheWholeGameFromAnEmptyFolderLeavesItsStarsCoinsAndPurchaseStored) {
    Document report(run("--touches " + kScripts + "whole-game.txt --report"));
    ASSERT_TRUE(report.root) << report.problem;
    EXPECT_EQ(report.text({"scene"}), "SceneWorldMap");

    Document save(inspectSave(folder.path().string()));
    ASSERT_TRUE(save.root) << save.problem;
    EXPECT_EQ(save.number({"stars", "Stars0"}), 3);
    EXPECT_EQ(save.number({"unlocks", "unlock_oddity_barn"}), 1) << "the intro was seen";
    EXPECT_EQ(save.number({"unlocks", "unlock_arcade"}), 1) << "the first battle was won";
    EXPECT_EQ(save.number({"unlocks", "unlock_item_tiger_trap"}), 1);
    EXPECT_TRUE(json_is_true(save.at({"values", "bool_tutorial_completed"})));
    EXPECT_FALSE(json_is_true(save.at({"activeGame"})));
    double collected = save.number({"values", "number_game_coins_collected"});
    EXPECT_GE(collected, 200);
    EXPECT_EQ(save.number({"values", "number_save_current_money"}), collected - 200) << "the trap's price";
}
