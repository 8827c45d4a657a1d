// Runs `fenceline-inspect definitions` and checks the document's shape and the values a level
// designer relies on.
#include <gtest/gtest.h>
#include <jansson.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Runs the inspect tool once for the whole suite, parses its output as JSON and lets the tests
// read the shared document. The tests walk it with small helpers that record a failure when a key
// or index is missing, so a wrong path is reported where it occurs. Later tests start the tool
// again with other arguments and look at its exit code and both output streams.
class InspectTool : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Standard error is dropped here so that only the JSON is parsed; the command-line test
        // below checks that stream.
        const std::string command =
            std::string(FENCELINE_BINARY_DIR) + "/bin/fenceline-inspect definitions 2>/dev/null";
        FILE* pipe = popen(command.c_str(), "r");
        // A fatal assertion leaves just this function. The document then stays null, which is why
        // each test of the suite checks it first.
        ASSERT_NE(pipe, nullptr);
        std::string output;
        char buffer[65536];
        size_t read = 0;
        // The pipe is drained before pclose, because a tool with more output than the pipe can
        // hold would otherwise be unable to finish writing.
        while ((read = fread(buffer, 1, sizeof buffer, pipe)) > 0)
            output.append(buffer, read);
        // pclose returns the wait status rather than the plain exit code. The two agree for
        // success, where both are 0, and that is the one value compared.
        exitCode = pclose(pipe);
        json_error_t error;
        // Without flags the parser also rejects extra text after the document, so a stray log line
        // on standard output fails here.
        document = json_loads(output.c_str(), 0, &error);
        ASSERT_NE(document, nullptr) << error.text << " at line " << error.line;
    }
    static void TearDownTestSuite() {
        // This releases the suite's one reference and with it the whole tree, so no node obtained
        // through the helpers may be used afterwards.
        json_decref(document);
        document = nullptr;
    }

    // The result is a borrowed reference that callers must not release. A missing key gives a
    // recorded failure and null, which the Jansson readers accept: a number then reads as 0 and an
    // array as empty.
    static json_t* at(json_t* node, const char* key) {
        json_t* child = json_object_get(node, key);
        EXPECT_NE(child, nullptr) << "missing \"" << key << "\"";
        return child;
    }
    static json_t* item(json_t* array, size_t index) {
        json_t* child = json_array_get(array, index);
        EXPECT_NE(child, nullptr) << "missing index " << index;
        return child;
    }
    static double number(json_t* node) { return json_number_value(node); }
    // A std::string must not be built from a null pointer, so a missing or non-string node becomes
    // an empty string.
    static std::string text(json_t* node) { return json_string_value(node) ? json_string_value(node) : ""; }
    static std::vector<double> numbers(json_t* array) {
        std::vector<double> values;
        // An element that is not a number reads as 0, which shows up in the comparison.
        for (size_t i = 0; i < json_array_size(array); ++i)
            values.push_back(json_number_value(json_array_get(array, i)));
        return values;
    }

    static inline json_t* document = nullptr;
    // Starts at -1 so that a tool that never ran cannot pass for a successful one.
    static inline int exitCode = -1;
};

} // namespace

TEST_F(InspectTool, PrintsOneDocumentWithTheSectionsInOrder) {
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(exitCode, 0);
    const std::vector<std::string> expected = {"constants", "pointsOfInterest", "endlessIntros",
                                               "items",     "unlocks",          "perks",
                                               "stars",     "quadrants",        "tutorial"};
    std::vector<std::string> keys;
    const char* key;
    json_t* value;
    // Jansson visits keys in the order they were inserted, which for a parsed document is their
    // order in the text, so this checks the printed order too.
    json_object_foreach(document, key, value) keys.push_back(key);
    EXPECT_EQ(keys, expected);
}

TEST_F(InspectTool, PointsOfInterestCarryTheirWavesAndConversations) {
    ASSERT_NE(document, nullptr);
    json_t* pois = at(document, "pointsOfInterest");
    ASSERT_EQ(json_array_size(pois), 20u);
    // Indexed by point id. The story hubs, every fourth entry from 0, have nine waves each.
    const size_t waveCounts[] = {9, 2, 2, 1, 9, 5, 3, 3, 9, 3, 3, 5, 9, 3, 3, 4, 9, 2, 5, 4};
    for (size_t id = 0; id < 20; ++id) {
        json_t* poi = item(pois, id);
        EXPECT_EQ(number(at(poi, "poiID")), static_cast<double>(id));
        EXPECT_EQ(json_array_size(at(poi, "waves")), waveCounts[id]) << "poi " << id;
    }
    json_t* sneeze = item(pois, 5);
    EXPECT_EQ(text(at(sneeze, "poiMission")), "Sneeze Attack");
    std::vector<double> rates;
    for (size_t i = 0; i < 5; ++i)
        rates.push_back(number(at(item(at(sneeze, "waves"), i), "rate")));
    // These rates are exact in binary, so comparing the doubles directly is sound.
    EXPECT_EQ(rates, (std::vector<double>{2.5, 2.5, 2, 2, 1.5}));

    // Point 8 is a hub with nine waves, so index 8 is its last.
    json_t* lastWave = item(at(item(pois, 8), "waves"), 8);
    EXPECT_EQ(number(at(lastWave, "rate")), 1);
    json_t* random = at(lastWave, "random");
    ASSERT_EQ(json_array_size(random), 4u);
    EXPECT_EQ(text(at(item(random, 3), "enemy")), "Cooler Monster");
    EXPECT_EQ(number(at(item(random, 3), "weight")), 2);
    EXPECT_EQ(numbers(at(lastWave, "quadrants")), (std::vector<double>{0, 2, 1, 3}));

    json_t* formation = item(at(item(at(item(pois, 7), "waves"), 2), "patterns"), 1);
    EXPECT_EQ(text(at(formation, "enemy")), "Giant Vampire Bat");
    EXPECT_EQ(numbers(at(formation, "lanes")), (std::vector<double>{0, 1, 2, 3, 4}));
    EXPECT_TRUE(json_is_true(at(item(at(item(pois, 15), "waves"), 2), "sameAsPrevious")));

    // Agrees with the shape \"P3 N2 P3 T1 N1\" in the dialog tests: five dialogs, the first spoken
    // by Percival over three lines.
    json_t* intro = at(item(pois, 16), "intro");
    ASSERT_EQ(json_array_size(intro), 5u);
    EXPECT_EQ(text(at(item(intro, 0), "speaker")), "Percival");
    EXPECT_EQ(number(at(item(intro, 0), "screenLines")), 3);
    EXPECT_EQ(json_array_size(at(item(pois, 3), "outro")), 2u);
}

TEST_F(InspectTool, ItemsShowPricesAndCooldownsPerPointWithAndWithoutThePerk) {
    ASSERT_NE(document, nullptr);
    json_t* items = at(document, "items");
    ASSERT_EQ(json_array_size(items), 21u);
    EXPECT_EQ(number(at(item(items, 8), "cost")), 1500);
    // The tool prints the name with its semicolon rather than splitting it.
    EXPECT_EQ(text(at(item(items, 14), "itemName")), "Era;Reel");
    EXPECT_EQ(number(at(at(item(items, 7), "offSet"), "y")), -10);
    EXPECT_NEAR(number(at(item(items, 9), "defaultScale")), 0.7, 1e-12); // printed as 0.7, not 0.699999988
    json_t* trap = at(at(item(items, 3), "cooldownByPOI"), "withoutPerk");
    ASSERT_EQ(json_array_size(trap), 20u);
    // Cooldowns depend on the point: the same item takes 15 at points 6 and 19 but 30 at point 7.
    EXPECT_EQ(number(item(trap, 6)), 15);
    EXPECT_EQ(number(item(trap, 19)), 15);
    EXPECT_EQ(number(item(trap, 7)), 30);
    json_t* reel = at(item(items, 14), "cooldownByPOI");
    EXPECT_EQ(number(item(at(reel, "withoutPerk"), 0)), 90);
    EXPECT_EQ(number(item(at(reel, "withPerk"), 0)), 60);
    // Items that are not offered still appear in the list, so an item's index does not shift.
    EXPECT_FALSE(json_is_true(at(item(items, 15), "offered")));
    EXPECT_TRUE(json_is_true(at(item(items, 14), "offered")));
}

TEST_F(InspectTool, ProgressTablesAndGeometry) {
    ASSERT_NE(document, nullptr);
    json_t* unlocks = at(document, "unlocks");
    ASSERT_EQ(json_array_size(unlocks), 42u);
    EXPECT_EQ(text(at(item(unlocks, 1), "key")), "unlock_item_plasma_orb");
    EXPECT_EQ(number(at(item(unlocks, 1), "initialLevel")), 1);
    json_t* perks = at(document, "perks");
    ASSERT_EQ(json_array_size(perks), 10u);
    EXPECT_EQ(text(at(item(perks, 7), "title")), "Speed Reader");
    EXPECT_EQ(number(at(item(perks, 6), "cost")), 5);
    EXPECT_EQ(number(at(at(document, "stars"), "total")), 30);
    EXPECT_EQ(number(at(item(at(at(document, "stars"), "perPOI"), 16), "obtainable")), 3);

    json_t* quadrants = at(document, "quadrants");
    ASSERT_EQ(json_array_size(quadrants), 4u);
    // The two screen sizes at scale 1 come first, then both at 1.2, where 48 × 1.2 = 57.6 is cut
    // to 57 and 96 × 1.2 = 115.2 to 115.
    const double tileSizes[] = {48, 96, 57, 115};
    for (size_t i = 0; i < 4; ++i) {
        json_t* config = item(quadrants, i);
        EXPECT_EQ(number(at(config, "tileSize")), tileSizes[i]);
        json_t* lanes = at(item(at(config, "quadrants"), 3), "tileCentres");
        ASSERT_EQ(json_array_size(lanes), 5u);
        EXPECT_EQ(json_array_size(item(lanes, 4)), 9u);
    }
    json_t* lowerLeft = item(at(item(quadrants, 0), "quadrants"), 0);
    // The stage centre (480, 320) less the offset (510, 190) puts the origin at (-30, 130), left
    // of the stage's zero point.
    EXPECT_EQ(number(at(at(lowerLeft, "origin"), "x")), 480 - 510);
    EXPECT_EQ(number(at(at(lowerLeft, "origin"), "y")), 320 - 190);
    EXPECT_EQ(number(at(lowerLeft, "angleReverse")), 208);

    json_t* tutorial = at(document, "tutorial");
    ASSERT_EQ(json_array_size(tutorial), 14u);
    // Index 3 is the fourth step, \"N3\" in the tutorial's shape.
    EXPECT_EQ(json_array_size(at(item(tutorial, 3), "text")), 3u);
}

namespace {

// Runs fenceline-inspect with these arguments: its exit code, standard output and standard error.
int runInspect(const std::string& arguments, std::string& output, std::string& errors) {
    // popen captures one stream only, so standard error goes through a temporary file. Each run
    // overwrites it.
    const std::string errorFile = ::testing::TempDir() + "inspect-stderr.txt";
    const std::string command =
        std::string(FENCELINE_BINARY_DIR) + "/bin/fenceline-inspect " + arguments + " 2>" + errorFile;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return -1;
    output.clear();
    char buffer[65536];
    size_t read = 0;
    while ((read = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, read);
    // pclose waits for the tool to end, so the error file is complete before it is read below.
    int status = pclose(pipe);
    errors.clear();
    if (FILE* in = fopen(errorFile.c_str(), "r")) {
        while ((read = fread(buffer, 1, sizeof buffer, in)) > 0)
            errors.append(buffer, read);
        fclose(in);
    }
    // The wait status packs the exit code together with signal information and has to be unpacked.
    // A tool ended by a signal gives -1, which matches no expected code.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

// JSON on standard output, nothing on standard error when all is well; mistakes get a usage line
// and exit code 2.
TEST(InspectCommandLine, QuietWhenWellAndUsageOnMistakes) {
    std::string output, errors;
    EXPECT_EQ(runInspect("definitions", output, errors), 0);
    EXPECT_EQ(errors, "");
    EXPECT_TRUE(output.starts_with("{")) << output.substr(0, 80);

    // The option is accepted after the command as well, and its messages go to standard error.
    EXPECT_EQ(runInspect("definitions --verbose", output, errors), 0);
    EXPECT_NE(errors.find("Graphic type is"), std::string::npos) << errors;

    for (const char* help : {"--help", "-h"}) {
        EXPECT_EQ(runInspect(help, output, errors), 0) << help;
        EXPECT_NE(output.find("definitions"), std::string::npos) << help;
        EXPECT_EQ(errors, "") << help;
    }
    EXPECT_EQ(runInspect("--version", output, errors), 0);
    EXPECT_TRUE(output.starts_with("fenceline-inspect ")) << output;

    // The cases are no command, an argument too many, an unknown command, an unknown option, and
    // save with too few and too many arguments.
    for (const char* mistake :
         {"", "definitions extra", "tables", "--frobnicate definitions", "save", "save a b"}) {
        EXPECT_EQ(runInspect(mistake, output, errors), 2) << mistake;
        EXPECT_NE(errors.find("usage: fenceline-inspect"), std::string::npos) << mistake << ": " << errors;
        // Nothing may reach standard output on a mistake, so a program reading the JSON never gets
        // the usage text instead.
        EXPECT_EQ(output, "") << mistake;
    }
}
