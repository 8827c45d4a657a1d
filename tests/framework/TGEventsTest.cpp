// Event payloads: the kinds of their values, the colour text, and reading them back.
#include "framework/TGEvents.h"
#include "CapturedLog.h"

#include "engine/Log.h"
#include "engine/NotificationCenter.h"

#include <gtest/gtest.h>

using Kind = engine::Value::Kind;

// Follows the colour through both directions: the builder stores it as text in braces, and
// colorFromDict has to parse that same text back into equal channels, so writer and reader can
// only change together.
TEST(ConstantsEvent, PoofPayloadCarriesTypePointAndColourText) {
    auto d = ConstantsEvent::dictForEventSpawnPoof(4, TGPointMath::makeX(10, 20, 30), {255, 0, 0});
    EXPECT_EQ(d->get("type"), engine::Value(4));
    EXPECT_EQ(d->get("pos"), engine::Value(engine::Vec2{10, 20})); // z dropped
    EXPECT_EQ(d->get("color").asString(), "{255,0,0}");
    EXPECT_EQ(ConstantsEvent::colorText(engine::kWhite), "{255,255,255}");
    EXPECT_EQ(ConstantsEvent::colorText({0, 7, 42}), "{0,7,42}");
    EXPECT_EQ(ConstantsEvent::colorFromDict(*d), (engine::Color3{255, 0, 0}));
}

// The count of keys is compared as well as the kinds, so a key added to a builder fails here until
// it is listed in its row. dictForEventSpawnPos has two rows because "damage" is present only when
// that argument is passed.
TEST(ConstantsEvent, BuildersUseTheKindsObserversRead) {
    TGPoint pos = TGPointMath::makeX(1, 2, 0);
    TGPoint velocity = TGPointMath::makeX(-3, 4, 9);
    auto tile = engine::make<engine::Object>();
    struct Case {
        engine::Ref<engine::Dictionary> payload;
        std::vector<std::pair<const char*, Kind>> keys;
    };
    const Case cases[] = {
        {ConstantsEvent::dictForEventSpawnPopup(1, pos, 2.5f),
         {{"type", Kind::Int}, {"pos", Kind::Point}, {"amount", Kind::Float}}},
        {ConstantsEvent::dictForEventSpawnDrop(1, pos, 0.5f),
         {{"type", Kind::Int}, {"pos", Kind::Point}, {"quality", Kind::Float}}},
        {ConstantsEvent::dictForEventSpawnShockatPos(pos), {{"pos", Kind::Point}}},
        {ConstantsEvent::dictForEventSpawnPowderatPos(pos), {{"pos", Kind::Point}}},
        {ConstantsEvent::dictForEventSpawnPos(pos), {{"pos", Kind::Point}}},
        {ConstantsEvent::dictForEventSpawnPos(pos, 100), {{"pos", Kind::Point}, {"damage", Kind::Int}}},
        {ConstantsEvent::dictForEventSpawnWhoopieCushionatPos(pos, velocity),
         {{"pos", Kind::Point}, {"velocity", Kind::Point}}},
        {ConstantsEvent::dictForEventSpawnGnomesatPos(pos, velocity, 2),
         {{"pos", Kind::Point}, {"velocity", Kind::Point}, {"quadrant", Kind::Int}}},
        {ConstantsEvent::dictForEventSpawnLaseratPos(pos, velocity, 2, 45),
         {{"pos", Kind::Point}, {"velocity", Kind::Point}, {"quadrant", Kind::Int}, {"angle", Kind::Int}}},
        {ConstantsEvent::dictForEventSpawnLightatPos(pos, velocity, 3),
         {{"pos", Kind::Point}, {"velocity", Kind::Point}, {"lane", Kind::Int}}},
        {ConstantsEvent::dictForEventSpawnWeaponofType(7, tile),
         {{"type", Kind::Int}, {"tile", Kind::Object}}},
        {ConstantsEvent::dictForEventPalDestruction(pos, tile),
         {{"pos", Kind::Point}, {"tile", Kind::Object}}},
        {ConstantsEvent::dictForPOISelect(12, pos), {{"poi", Kind::Int}, {"mouse", Kind::Point}}},
        {ConstantsEvent::dictForEventShowRemovePrompt(tile), {{"weapon", Kind::Object}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.payload->size(), c.keys.size());
        for (auto [key, kind] : c.keys)
            EXPECT_EQ(c.payload->get(key).kind(), kind) << key;
    }
    auto light = ConstantsEvent::dictForEventSpawnLightatPos(pos, velocity, 3);
    // The velocity went in with z = 9, but a Point value keeps only x and y: the length read back
    // is sqrt(9 + 16) = 5, where counting z would give about 10.3.
    TGPoint read = ConstantsEvent::pointFromDict(*light, "velocity");
    EXPECT_FLOAT_EQ(read.x, -3);
    EXPECT_FLOAT_EQ(read.length, 5); // rebuilt from x and y
    // Compares addresses: the payload must hand back the very object it was given, not a copy of
    // it.
    EXPECT_EQ(ConstantsEvent::dictForEventSpawnWeaponofType(7, tile)->get("tile").asObject(), tile.get());
}

TEST(ConstantsEvent, UnreadableColourIsWhiteAndLogged) {
    CapturedLog log;
    const std::vector<std::string>& lines = log.lines;
    // Each text breaks the form in its own way: too few numbers, a missing closing brace, text
    // after it, a channel just outside 0 to 255 on either side, no braces, letters, and a number
    // too large even for 64 bits.
    for (const char* text : {"", "{1,2}", "{1,2,3", "{1,2,3}x", "{256,0,0}", "{-1,0,0}", "1,2,3", "{a,b,c}",
                             "{99999999999999999999,0,0}"}) {
        auto d = engine::Dictionary::create();
        d->set("color", engine::Value(text));
        EXPECT_EQ(ConstantsEvent::colorFromDict(*d), engine::kWhite) << text;
    }
    log.stop();
    // One line for each of the nine texts, so a text added to the list above raises this number
    // too.
    EXPECT_EQ(lines.size(), 9u);
}

// A post finds its observers by this text, so the spelling is part of the contract, "diaog" and
// "gtom" included: changed on one side only, the event would no longer arrive.
TEST(ConstantsEvent, NamesAreTheOnesObserversListenFor) {
    EXPECT_STREQ(ConstantsEvent::EVENT_SLIDE_IN_DIAOG, "event_slide_in_diaog");
    EXPECT_STREQ(ConstantsEvent::EVENT_START_GAME_GTOM_INTRO, "event_start_game_gtom_intro");
    EXPECT_STREQ(ConstantsEvent::EVENT_SPAWN_SCREEN_COLOR_CHANGE, "event_spawn_screen_color_change");
}

TEST(ConstantsEvent, PayloadArrivesWholeThroughTheNotificationCentre) {
    engine::NotificationCenter& centre = engine::NotificationCenter::instance();
    // Only the address matters: it is the key under which the handler is registered and later
    // removed.
    int observer = 0;
    engine::Color3 colour;
    TGPoint pos;
    // The handler writes to locals by reference, so it must be removed before the test returns;
    // the centre outlives them.
    centre.observe(ConstantsEvent::EVENT_SPAWN_POOF, &observer, [&](engine::Dictionary* payload) {
        // A failed ASSERT leaves only the handler, not the test; the checks at the end still run,
        // on values never filled in.
        ASSERT_NE(payload, nullptr);
        colour = ConstantsEvent::colorFromDict(*payload);
        pos = ConstantsEvent::pointFromDict(*payload, ConstantsEvent::KEY_POS);
    });
    auto payload = ConstantsEvent::dictForEventSpawnPoof(2, TGPointMath::makeX(3, 4, 0), {10, 20, 30});
    // Posts by the literal name while the observer registered through the constant, so both must
    // be the same text. The handler runs inside this call, which is why its results can be checked
    // right after.
    centre.post("event_spawn_poof", payload.get());
    centre.remove(&observer);
    EXPECT_EQ(colour, (engine::Color3{10, 20, 30}));
    EXPECT_FLOAT_EQ(pos.length, 5);
}
