// The structured text format: tokeniser limits, item reading, objects, the writer's round trip,
// and reading sheet files that are truncated or broken. Texts are written with the markers
// themselves (¤ § ç » «), which this file holds as UTF-8.
#include "framework/TGStringParser.h"
#include "CapturedLog.h"
#include "framework/TGImageAsset.h"

#include "engine/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Tokens = std::vector<std::string>;

namespace {

// Exercises the text format from both ends: texts are split into tokens, a cursor moves over the
// tokens as items are read, and pictures are written out and read back. Item tests call
// newParsedChunk repeatedly on one parser, so each call depends on where the last one left the
// cursor. Sheet file tests build a valid text with writeSheetFile, then cut, splice or miscount it
// before giving it to readSheetFile. This helper makes the pictures they compare.
engine::Ref<TGImageAsset> asset(std::string id, engine::Rect rect, bool tiled = false, engine::Vec2 cell = {},
                                engine::Vec2 cellSize = {}) {
    auto a = TGImageAsset::create();
    a->assetId = std::move(id);
    a->rect = rect;
    a->tiled = tiled;
    a->tilePoint = cell;
    a->tileSize = cellSize;
    return a;
}

// Compares field by field, because the pictures read back are different objects from those
// written. EXPECT rather than ASSERT lets one run report all the fields that differ.
void expectSame(const TGImageAsset& a, const TGImageAsset& b) {
    EXPECT_EQ(a.assetId, b.assetId);
    EXPECT_EQ(a.rect, b.rect);
    EXPECT_EQ(a.tiled, b.tiled);
    EXPECT_EQ(a.tilePoint, b.tilePoint);
    EXPECT_EQ(a.tileSize, b.tileSize);
}

} // namespace

// Each marker takes two bytes in UTF-8, which is why the odd cases below turn on two bytes: "ab"
// passes as a marker, while the single byte "x" gives no token at all.
TEST(TGStringParserTokens, SplitMarkersFromValues) {
    struct Case {
        const char* text;
        Tokens tokens;
    };
    const Case cases[] = {
        {"¤nç12", {"¤", "n", "ç", "12"}},
        {"¤§rect¤rç0ç32", {"¤", "§", "rect", "¤", "r", "ç", "0", "ç", "32"}},
        // A marker in the last two bytes is not tokenised.
        {"¤nç12»", {"¤", "n", "ç", "12"}},
        // An empty value adds no token.
        {"¤sç¤bç1", {"¤", "s", "ç", "¤", "b", "ç", "1"}},
        // No marker in front: the first two bytes are taken as one all the same.
        {"ab¤nç1", {"ab", "¤", "n", "ç", "1"}},
        {"", {}},
        {"¤", {"¤"}},
        {"x", {}},
    };
    for (const Case& c : cases) {
        auto parser = TGStringParser::initWithString(c.text);
        EXPECT_EQ(parser->tokens(), c.tokens) << c.text;
    }
}

// Pins the limit from both sides: a value of exactly 100 bytes stays whole and the marker after it
// is still found, while one of 150 bytes keeps its first 100.
TEST(TGStringParserTokens, LongValuesAreCutAfterOneHundredBytes) {
    std::string exact(100, 'a');
    EXPECT_EQ(TGStringParser::initWithString("¤sç" + exact + "¤nç1")->tokens(),
              (Tokens{"¤", "s", "ç", exact, "¤", "n", "ç", "1"}));

    std::string longValue(150, 'b');
    auto parser = TGStringParser::initWithString("¤sç" + longValue + "¤nç7");
    const Tokens& tokens = parser->tokens();
    // Stops the test here if there are too few tokens, since tokens[3] would otherwise index past
    // the end.
    ASSERT_GE(tokens.size(), 4u);
    EXPECT_EQ(tokens[3], std::string(100, 'b'));
    // The rest is misread; the item after it still comes back.
    EXPECT_EQ(parser->newParsedChunk()->get("key").asString(), std::string(100, 'b'));
    // The 50 bytes left over from the long value lie between the two items, so getting 7 here
    // shows that the reader finds its way to the next item head.
    auto next = parser->newParsedChunk();
    ASSERT_TRUE(next);
    EXPECT_EQ(next->get("key").asInt(), 7);
}

TEST(TGStringParserItems, ReadByTag) {
    struct Case {
        const char* text;
        const char* name;
        engine::Value value;
    };
    // An item without a § name is stored under "key". Integers drop their fraction (12.9 gives
    // 12), give 0 for text and stop at 2147483647 when the number is too large; a boolean is true
    // for "1" but not for the word "true".
    const Case cases[] = {
        {"¤nç12", "key", engine::Value(12)},
        {"¤nç12.9", "key", engine::Value(12)},
        {"¤nçabc", "key", engine::Value(0)},
        {"¤nç99999999999", "key", engine::Value(2147483647)},
        {"¤§speed¤fç2.5", "speed", engine::Value(2.5f)},
        {"¤bç1", "key", engine::Value(true)},
        {"¤bçtrue", "key", engine::Value(false)},
        {"¤§id¤sçAssetLoading1", "id", engine::Value("AssetLoading1")},
        {"¤pç-3ç7", "key", engine::Value(engine::Vec2{-3, 7})},
        {"¤§rect¤rç0ç32ç64ç16", "rect", engine::Value(engine::makeRect(0, 32, 64, 16))},
    };
    for (const Case& c : cases) {
        auto chunk = TGStringParser::initWithString(c.text)->newParsedChunk();
        ASSERT_TRUE(chunk) << c.text;
        // Exactly one entry means that the name and tag tokens were used up as the item's head and
        // did not become values of their own.
        ASSERT_EQ(chunk->size(), 1u) << c.text;
        EXPECT_EQ(chunk->get(c.name), c.value) << c.text;
    }
}

TEST(TGStringParserItems, RectangleLeavesTheCursorAfterItsLastValue) {
    auto parser = TGStringParser::initWithString("¤§rect¤rç0ç32ç64ç16¤nç5");
    auto chunk = parser->newParsedChunk();
    ASSERT_TRUE(chunk);
    EXPECT_EQ(chunk->get("rect").asRect(), engine::makeRect(0, 32, 64, 16));
    // The name head takes tokens 0 to 2, the tag head 3 to 5, and four values with three
    // separators take 6 to 12, so the next item starts at 13. A cursor off by one would make that
    // item unreadable.
    EXPECT_EQ(parser->cursor(), 13u);
    EXPECT_EQ(parser->tokens()[parser->cursor()], "¤");
}

TEST(TGStringParserItems, NamedItemsComeBackInOrderThenNull) {
    auto parser = TGStringParser::initWithString("¤§a¤nç1¤§b¤sçtwo");
    auto first = parser->newParsedChunk();
    auto second = parser->newParsedChunk();
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->get("a").asInt(), 1);
    EXPECT_EQ(second->get("b").asString(), "two");
    // Running out of items gives null rather than an error, and atEnd tells this apart from the
    // null of an item that could not be read.
    EXPECT_FALSE(parser->newParsedChunk());
    EXPECT_TRUE(parser->atEnd());
}

// Null does not by itself mean the end of the text: the first call fails on tag x, yet a second
// call still returns the integer behind it. A loop that stopped at the first null would lose that
// item.
TEST(TGStringParserItems, UnknownTagIsNullAndTheNextItemStillReads) {
    auto parser = TGStringParser::initWithString("¤xçwhat¤nç3");
    EXPECT_FALSE(parser->newParsedChunk());
    auto next = parser->newParsedChunk();
    ASSERT_TRUE(next);
    EXPECT_EQ(next->get("key").asInt(), 3);
}

// The texts stop after a tag, a name or a separator, or part way through a point or rectangle. Two
// have a wrong marker inside: ç where the tag's ¤ belongs, and » between the values of a
// rectangle.
TEST(TGStringParserItems, TruncatedValuesNeverReadPastTheTokens) {
    CapturedLog log;
    // Each text ends inside an item; none may be read out of bounds (ASan watches) or yield a value.
    for (const char* text : {"¤rç0ç32ç64", "¤rç0ç32ç64ç", "¤pç5", "¤sç", "¤§name", "¤§name¤", "¤§speedçfç2.5",
                             "¤n", "¤§", "¤rç1»2ç3ç4", "¤tç¤§rect¤rç1ç2"}) {
        auto parser = TGStringParser::initWithString(text);
        EXPECT_FALSE(parser->newParsedChunk()) << text;
        // The second call starts from wherever the failed one left the cursor, so it checks that
        // the leftover tokens are not taken for an item either.
        EXPECT_FALSE(parser->newParsedChunk()) << text;
    }
    EXPECT_FALSE(log.lines.empty());
}

// Each object sets an item that the other lacks, so a value carried over would show: A must keep a
// zero tilePoint and B an empty rect. The last » fills the final two bytes and so is not
// tokenised, which means that B has to end with the tokens instead.
TEST(TGStringParserObjects, ObjectEndsAtItsMarkerAndKeepsToItsOwnItems) {
    auto parser =
        TGStringParser::initWithString("¤tç¤§assetid¤sçA¤§rect¤rç1ç2ç3ç4»¤tç¤§assetid¤sçB¤§point¤pç5ç6»");
    auto first = parser->newParsedChunk();
    auto second = parser->newParsedChunk();
    ASSERT_TRUE(first && second);
    auto* a = first->get("key").as<TGImageAsset>();
    auto* b = second->get("key").as<TGImageAsset>();
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->assetId, "A");
    EXPECT_EQ(a->rect, engine::makeRect(1, 2, 3, 4));
    EXPECT_EQ(a->tilePoint, (engine::Vec2{0, 0}));
    EXPECT_EQ(b->assetId, "B");
    EXPECT_EQ(b->tilePoint, (engine::Vec2{5, 6}));
    EXPECT_EQ(b->rect, engine::Rect{});
}

TEST(TGStringParserObjects, LaterItemOfTheSameNameWins) {
    auto parser = TGStringParser::initWithString("¤§assetid¤sçfirst¤§assetid¤sçsecond»¤nç1");
    // Reads the items of an object directly, so the text has no ¤tç head in front.
    auto image = parser->newParsedObject(false);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->assetId, "second");
    // Both assetid items take seven tokens, 0 to 6 and 7 to 13, which puts the » at 14.
    ASSERT_EQ(parser->cursor(), 14u); // the end marker is left at the cursor
    EXPECT_EQ(parser->tokens()[14], "»");
}

// Every ¤tç opens an object inside the one before it, 100000 deep. Following them all by recursion
// could exhaust the stack, so the reader has to give up and return null.
TEST(TGStringParserObjects, DeepNestingIsRefusedNotRecursedInto) {
    std::string text;
    for (int i = 0; i < 100000; ++i)
        text += "¤tç";
    CapturedLog log;
    EXPECT_FALSE(TGStringParser::initWithString(text)->newParsedChunk());
}

// An empty name leaves out the § head, as the integer shows. Coordinates are written as whole
// numbers rounded down, not toward zero: the point's -1.5 becomes -2 and its 2.9 becomes 2. Floats
// keep six decimals.
TEST(TGStringParserWriter, TokensFollowTheItemHeads) {
    auto writer = TGStringParser::create();
    writer->addDataTypeInt(3, "");
    writer->addDataTypeFloat(0.5f, "speed");
    writer->addDataTypeBool(true, "b");
    writer->addDataTypeTGPoint(TGPointMath::makeX(-1.5f, 2.9f, 0), "p");
    writer->addDataTypeRectangle(engine::makeRect(0.7f, 32, 64.2f, 16), "rect");
    EXPECT_EQ(writer->tokens(),
              (Tokens{"¤", "n", "ç",     "3",                                 //
                      "¤", "§", "speed", "¤", "f", "ç", "0.500000",           //
                      "¤", "§", "b",     "¤", "b", "ç", "1",                  //
                      "¤", "§", "p",     "¤", "p", "ç", "-2",       "ç", "2", //
                      "¤", "§", "rect",  "¤", "r", "ç", "0",        "ç", "32", "ç", "64", "ç", "16"}));
    // Round trip: the text turns back into the same tokens.
    EXPECT_EQ(TGStringParser::initWithString(writer->text())->tokens(), writer->tokens());
    // Starts from the token list itself, so this read does not pass through the tokeniser.
    EXPECT_EQ(TGStringParser::initWithArray(writer->tokens())->newParsedChunk()->get("key").asInt(), 3);
}

// The file item is written first, so it must end at its own closing marker; otherwise the object
// behind it would not come back as a second item.
TEST(TGStringParserWriter, FileObjectsCloseWithTheirOwnMarker) {
    auto writer = TGStringParser::create();
    auto image = asset("AssetHud", engine::makeRect(1, 2, 3, 4));
    writer->addDataTypeFile(*image, "sheet");
    writer->addDataTypeObject(*image, "");
    std::string text = writer->text();
    auto reader = TGStringParser::initWithString(text);
    auto file = reader->newParsedChunk();
    auto object = reader->newParsedChunk();
    ASSERT_TRUE(file && object);
    expectSame(*file->get("sheet").as<TGImageAsset>(), *image);
    expectSame(*object->get("key").as<TGImageAsset>(), *image);
}

// Each of the three doubtful values must log one line and the plain one none. An empty value adds
// no token when read, and a » inside a value would be taken for a marker; a length of 100 bytes
// already draws the warning.
TEST(TGStringParserWriter, WarnsOfValuesThatCannotReadBack) {
    CapturedLog log;
    auto writer = TGStringParser::create();
    writer->addDataTypeString("fine", "ok");
    EXPECT_TRUE(log.lines.empty());
    writer->addDataTypeString("", "empty");
    writer->addDataTypeString(std::string(100, 'x'), "long");
    writer->addDataTypeString("a»b", "marker");
    EXPECT_EQ(log.lines.size(), 3u);
}

TEST(SheetFile, RoundTripsEveryPictureInOrder) {
    std::vector<engine::Ref<TGImageAsset>> assets = {
        asset("AssetLoading1", engine::makeRect(0, 0, 120, 40)),
        asset("AssetTiles", engine::makeRect(0, 0, 256, 256), true, {3, 2}, {32, 32}),
        asset("AssetParchmentTop1", engine::makeRect(300, 12, 80, 1)),
    };
    std::string text = TGStringParser::writeSheetFile(assets);
    // Searching backwards from position 0 can only match at the very start, so this checks that
    // the text begins with the count item, here 3.
    EXPECT_EQ(text.rfind("¤nç3", 0), 0u);
    auto read = TGStringParser::readSheetFile(text);
    ASSERT_EQ(read.size(), assets.size());
    for (size_t i = 0; i < assets.size(); ++i)
        expectSame(*read[i], *assets[i]);
    EXPECT_TRUE(TGStringParser::readSheetFile(text + "«").size() == 3); // a final « is ignored
}

TEST(SheetFile, TruncationKeepsTheWholePicturesBeforeIt) {
    std::vector<engine::Ref<TGImageAsset>> assets = {
        asset("A", engine::makeRect(1, 2, 3, 4)),
        asset("B", engine::makeRect(5, 6, 7, 8)),
    };
    std::string text = TGStringParser::writeSheetFile(assets);
    CapturedLog log;
    // Every cut through the second picture keeps the first and never yields a partial second.
    size_t secondStart = text.find("¤tç", 4);
    // The first search finds the head of picture A behind the count item; starting one byte later
    // skips it and finds the head of B.
    secondStart = text.find("¤tç", secondStart + 1);
    ASSERT_NE(secondStart, std::string::npos);
    // The first cut removes B entirely and the last one takes off only the final byte of the text.
    for (size_t cut = secondStart; cut < text.size(); ++cut) {
        auto read = TGStringParser::readSheetFile(std::string_view(text).substr(0, cut));
        ASSERT_GE(read.size(), 1u) << cut;
        EXPECT_EQ(read[0]->assetId, "A");
        if (read.size() == 2)
            expectSame(*read[1], *assets[1]);
        EXPECT_LE(read.size(), 2u);
    }
    // Cutting at every byte anywhere never crashes.
    for (size_t cut = 0; cut < text.size(); ++cut)
        TGStringParser::readSheetFile(std::string_view(text).substr(0, cut));
}

TEST(SheetFile, PictureCutBeforeItsEndMarkerIsNotTakenAsWhole) {
    // The last value of the last picture is where a cut leaves an item that still parses: "32"
    // cut to "3" would read as a smaller cell. Only a picture closed by its "»" counts as whole.
    std::vector<engine::Ref<TGImageAsset>> assets = {
        asset("A", engine::makeRect(1, 2, 3, 4)),
        asset("AssetTiles", engine::makeRect(0, 0, 256, 256), true, {3, 2}, {32, 32}),
    };
    std::string text = TGStringParser::writeSheetFile(assets);
    // Confirms the layout that the cuts below rely on: ç, the digits 32 and » take 2 + 2 + 2 = 6
    // bytes.
    ASSERT_EQ(text.substr(text.size() - 6), "ç32»");
    EXPECT_EQ(TGStringParser::readSheetFile(text).size(), 2u);
    EXPECT_EQ(TGStringParser::readSheetFile(text + "«").size(), 2u);
    CapturedLog log;
    // Cut 1 splits the », cut 2 removes it and leaves a complete "32", cut 3 leaves "3" and cut 4
    // leaves no digit. Picture A must survive each of them alone.
    for (size_t cut = 1; cut <= 4; ++cut) {
        auto read = TGStringParser::readSheetFile(std::string_view(text).substr(0, text.size() - cut));
        ASSERT_EQ(read.size(), 1u) << cut;
        EXPECT_EQ(read[0]->assetId, "A");
    }
}

TEST(SheetFile, BrokenPictureIsSkippedAndTheRestRead) {
    std::string good = TGStringParser::writeSheetFile({asset("A", engine::makeRect(1, 2, 3, 4))});
    // Drops the count item and keeps the bare picture, so that the texts below can set a count of
    // their own.
    std::string object = good.substr(good.find("¤tç"));
    // A rectangle missing its last values, then a whole picture.
    std::string broken = "¤tç¤§assetid¤sçX¤§rect¤rç1ç2»";
    // Well formed, but it holds only an assetid. The plain item reader accepts objects with items
    // missing, as the object tests show; the sheet reader asks for a complete picture and drops
    // this one.
    std::string missingItem = "¤tç¤§assetid¤sçY»";
    CapturedLog log;
    // The count of 4 covers the two bad pictures as well, so the good one at the end is still
    // within it.
    auto read = TGStringParser::readSheetFile("¤nç4" + object + broken + missingItem + object);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0]->assetId, "A");
    EXPECT_EQ(read[1]->assetId, "A");
    EXPECT_FALSE(log.lines.empty());
}

TEST(SheetFile, AnItemOfUnknownTagIsPassedOverInsideAPicture) {
    // Reading an item of an unknown tag gives nothing; the picture around it keeps its six items.
    std::string good = TGStringParser::writeSheetFile({asset("A", engine::makeRect(1, 2, 3, 4))});
    std::string object = good.substr(good.find("¤tç"));
    std::string extra = object;
    // Puts the unknown item in the middle, before the rectangle, so the items behind it are lost
    // if the reader fails to find the next head.
    extra.insert(extra.find("¤§rect"), "¤§glow¤qç7ç8");
    CapturedLog log;
    auto read = TGStringParser::readSheetFile("¤nç2" + extra + object);
    ASSERT_EQ(read.size(), 2u);
    expectSame(*read[0], *read[1]);
    EXPECT_EQ(read[0]->rect, engine::makeRect(1, 2, 3, 4));
    EXPECT_FALSE(log.lines.empty());

    // The first ç belongs to the ¤tç head and is two bytes long, so adding 2 starts the text at
    // the first item inside the object, where newParsedObject expects to begin.
    auto parser = TGStringParser::initWithString(extra.substr(extra.find("ç") + 2));
    auto image = parser->newParsedObject(false);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->assetId, "A");
}

// The count is an upper limit, not a promise: 1 stops after the first of two pictures, while 9
// returns the two that exist. Without a count item the pictures are read all the same.
TEST(SheetFile, CountGovernsHowManyItemsAreRead) {
    // The rectangles are all zero but are still written out, so these pictures count as complete.
    std::string two = TGStringParser::writeSheetFile({asset("A", {}), asset("B", {})});
    std::string lying = "¤nç1" + two.substr(two.find("¤tç"));
    EXPECT_EQ(TGStringParser::readSheetFile(lying).size(), 1u);
    CapturedLog log;
    EXPECT_EQ(TGStringParser::readSheetFile("¤nç9" + two.substr(two.find("¤tç"))).size(), 2u);
    EXPECT_EQ(TGStringParser::readSheetFile(two.substr(two.find("¤tç"))).size(), 2u); // no count at all
    // Bytes that form no item, here a UTF-8 byte order mark and a word, give an empty list.
    EXPECT_TRUE(TGStringParser::readSheetFile("\xEF\xBB\xBF garbage").empty());
}
