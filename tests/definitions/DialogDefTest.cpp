// Dialog lines: splitting into screen lines, and every conversation's speakers, line counts and
// line lengths against what its dialog box shows.
#include "definitions/DialogDef.h"
#include "definitions/Conversations.h"
#include "definitions/GameTypes.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks how dialog text is cut into screen lines and holds every conversation against a table of
// expected shapes. One helper condenses a conversation into speaker initials and line counts, so a
// changed speaker, order or line break shows up as a string difference. A second helper checks
// each screen line against the limits of the dialog box. Both build their dialogs through
// Conversations::makeDialogs, so they see the lines after splitting.
std::vector<std::string> split(const char* text) {
    return DialogDef(PORTRAIT_TOBIN, text).splittedDialog();
}

// A conversation as speaker initials and screen-line counts: "N2 T1" is Nessa with two lines, then
// Tobin with one. Initials: T Tobin, P Percival, N Nessa, D Dax, B Bixby, A Ambrose, J Juno.
std::string shape(std::span<const ConversationLine> lines) {
    // The portrait number indexes this string, so the letters must keep the order of the portrait
    // constants, from 0 for T to 6 for J.
    static const char initials[] = "TPNDBAJ";
    std::string result;
    for (const auto& dialog : Conversations::makeDialogs(lines)) {
        if (!result.empty())
            result += ' ';
        result += initials[dialog->portrait()];
        result += std::to_string(dialog->splittedDialog().size());
    }
    return result;
}

// The index is the point's id. Entry 0 lists six dialogs, the same number that introForPOI(0) must
// return in the last test.
const char* const kIntroShapes[WORLD_MAP_POI_COUNT] = {
    "T1 N2 A2 T1 N2 A1", "A2 A2 A1",    "A2 A2",       "A1 A2",
    "T1 N2 D1 T3",       "D2 D2 N1 N1", "N2 D2 N1",    "D2 N2",
    "J2 T2 J1 N2",       "J2 T1 N2 N1", "N1 N1",       "N2 T1",
    "T2 B2 N2 B2 T2",    "B2 N2 T2",    "B1 T1 N1 T1", "B2 B2 T1",
    "P3 N2 P3 T1 N1",    "P2 N2 T1",    "P2 T1",       "P3 T2",
};

// Also indexed by point id, but the rows break after seven entries and do not line up with
// locations: the second row starts at point 7.
const char* const kOutroShapes[WORLD_MAP_POI_COUNT] = {
    "P3 P2 T2", "A1 A2",    "A1 A3",          "A2 A1",    "T2 D2 N2 D2", "N1 D1 D1 N1", "T1 D2 N1",
    "D1 N2",    "J2 T2 N1", "J1 T1 N1",       "J1 N1 T1", "J1 T1 J1 N1", "B1 N1 T3 N1", "B3 T2",
    "T3 T1 N1", "B3 N1 T1", "P3 N2 T1 P1 N2", "N1 P2",    "P2 N1",       "T1 P1 N1 P1",
};

const char* const kEndlessShapes[LEVEL_TYPE_COUNT] = {
    "A1 N1 A1 T1", "N2 D1 N1", "T1 J1 T1 N1", "B2 N1 T1 N1", "N1 P2 T1",
};

// The name only labels failures, so that a bad line can be traced to its conversation.
void expectFitsTheBox(std::span<const ConversationLine> lines, const std::string& name) {
    for (const auto& dialog : Conversations::makeDialogs(lines)) {
        EXPECT_TRUE(dialog->portrait() >= 0 && dialog->portrait() < PORTRAIT_COUNT) << name;
        // The box has room for three screen lines, so a text may hold at most two semicolons.
        EXPECT_LE(dialog->splittedDialog().size(), 3u) << name;
        for (const std::string& line : dialog->splittedDialog()) {
            EXPECT_FALSE(line.empty()) << name << ": " << dialog->dialog();
            // size() counts bytes, so a character that takes several bytes in UTF-8 uses up more
            // than one place of the limit.
            EXPECT_LE(line.size(), Conversations::maxScreenLineLength()) << name << ": \"" << line << "\"";
        }
    }
}

} // namespace

// A text with n semicolons gives n + 1 lines, and empty pieces are kept: \"\" gives one empty line
// and \";\" gives two.
TEST(DialogDef, SplitsAtEverySemicolon) {
    struct Case {
        const char* text;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"one", {"one"}},  {"one;two;three", {"one", "two", "three"}},
        {"", {""}},        {"a;;b", {"a", "", "b"}},
        {"a;", {"a", ""}}, {";", {"", ""}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(split(c.text), c.lines) << "\"" << c.text << "\"";
}

TEST(DialogDef, SeparatorArgumentIsNotConsulted) {
    DialogDef dialog(PORTRAIT_NESSA, "a,b");
    // The call appends to the lines the constructor made. The comma in \"a,b\" splits nothing,
    // while \"x;y\" splits at the semicolon although a comma was passed, and the stored text stays
    // as it was.
    dialog._splitDialog("x;y", ',');
    EXPECT_EQ(dialog.splittedDialog(), (std::vector<std::string>{"a,b", "x", "y"}));
    EXPECT_EQ(dialog.dialog(), "a,b");
    EXPECT_EQ(dialog.portrait(), PORTRAIT_NESSA);
}

TEST(DialogDef, PortraitPicturesBySpeaker) {
    EXPECT_EQ(DialogDef::portraitAsset(PORTRAIT_TOBIN), "AssetDialogPortraitTobin1");
    EXPECT_EQ(DialogDef::portraitAsset(PORTRAIT_JUNO), "AssetDialogPortraitJuno1");
    // 7 is one past the last portrait, and an unknown speaker yields an empty asset name.
    EXPECT_EQ(DialogDef::portraitAsset(7), "");
}

TEST(Conversations, EveryConversationHasItsSpeakersAndScreenLines) {
    EXPECT_EQ(shape(Conversations::tutorialLines()), "N2 N2 N2 N3 N3 T1 T1 N1 N2 N2 N2 N3 N2 T1");
    for (int poi = 0; poi < WORLD_MAP_POI_COUNT; ++poi) {
        EXPECT_EQ(shape(Conversations::introLinesForPOI(poi)), kIntroShapes[poi]) << "intro " << poi;
        EXPECT_EQ(shape(Conversations::outroLinesForPOI(poi)), kOutroShapes[poi]) << "outro " << poi;
    }
    for (int level = 0; level < LEVEL_TYPE_COUNT; ++level)
        EXPECT_EQ(shape(Conversations::introLinesForEndless(level)), kEndlessShapes[level])
            << "endless " << level;
}

TEST(Conversations, EveryScreenLineFitsTheDialogBox) {
    expectFitsTheBox(Conversations::tutorialLines(), "tutorial");
    for (int poi = 0; poi < WORLD_MAP_POI_COUNT; ++poi) {
        expectFitsTheBox(Conversations::introLinesForPOI(poi), "intro " + std::to_string(poi));
        expectFitsTheBox(Conversations::outroLinesForPOI(poi), "outro " + std::to_string(poi));
    }
    for (int level = 0; level < LEVEL_TYPE_COUNT; ++level)
        expectFitsTheBox(Conversations::introLinesForEndless(level), "endless " + std::to_string(level));
}

TEST(Conversations, TutorialAsksForTheGestureOfEachStep) {
    const auto lines = Conversations::tutorialLines();
    auto says = [&](size_t step, const char* words) {
        // Steps count from 1 and the array from 0, so step 2 reads lines[1]. The search runs over
        // the unsplit text, so a phrase is found only if no semicolon falls inside it.
        return lines[step - 1].text.find(words) != std::string_view::npos;
    };
    EXPECT_TRUE(says(1, "Oddity Barn"));
    EXPECT_TRUE(says(2, "swipe down or right"));
    EXPECT_TRUE(says(4, "Pinch"));
    EXPECT_TRUE(says(4, "magnifying glass"));
    EXPECT_TRUE(says(5, "tap a corner"));
    EXPECT_TRUE(says(5, "zoom in"));
    EXPECT_TRUE(says(10, "drag"));
    EXPECT_TRUE(says(11, "shop"));
    EXPECT_TRUE(says(12, "double-tap"));
    EXPECT_TRUE(says(12, "red x"));
}

TEST(Conversations, PointsOutsideTheMapHaveNoConversation) {
    // 20 and 5 are one past the last valid index. The size check at the end shows that a valid id
    // does not come back empty as well.
    EXPECT_TRUE(Conversations::introForPOI(20).empty());
    EXPECT_TRUE(Conversations::outroForPOI(-1).empty());
    EXPECT_TRUE(Conversations::introForEndless(5).empty());
    EXPECT_EQ(Conversations::introForPOI(0).size(), 6u);
}
