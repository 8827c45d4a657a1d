// The payload builders and readers of ConstantsEvent.
#include "framework/TGEvents.h"

#include "engine/Log.h"

#include <charconv>
#include <cstdio>

namespace {

using Payload = engine::Ref<engine::Dictionary>;

// Payloads carry the CGPoint form of a position or velocity, not the TGPoint itself; pointFromDict
// is the matching way back.
engine::Value point(const TGPoint& p) {
    return engine::Value(TGPointMath::pointToCGPoint(p));
}

// The builders of plain payloads (numbers, points, colours) hand out one kept dictionary per
// builder while nobody else holds it, refilled in place: a hit or an effect posts one of these
// every few frames, and a fresh dictionary costs several allocations. A listener that keeps the
// payload (retains it) gets its own, because the next build then finds the kept one shared.
Payload& refill(Payload& kept, size_t keys) {
    // A kept dictionary is reused only if the static slot is its sole owner (count 1) and it still
    // has the expected number of entries. The slot is null on a builder's first call, and a
    // listener that added a key changes the size; both lead to a new, empty dictionary.
    if (!kept || kept->referenceCount() != 1 || kept->size() != keys)
        kept = engine::Dictionary::create();
    // Nothing is cleared here: old values stay until the builder overwrites them, so a builder has
    // to set the same keys on every call.
    return kept;
}

} // namespace

// Lends the same reuse to builders elsewhere. The caller owns the slot, which must outlive the
// call, and then sets exactly as many distinct keys as it announced.
Payload ConstantsEvent::reusablePayload(Payload& kept, size_t keys) {
    return refill(kept, keys);
}

Payload ConstantsEvent::dictForEventSpawnPoof(int type, const TGPoint& pos, engine::Color3 color) {
    static Payload kept;
    Payload& d = refill(kept, 3);
    d->set(KEY_TYPE, engine::Value(type));
    d->set(KEY_POS, point(pos));
    d->set(KEY_COLOR, engine::Value(colorText(color)));
    // Returning by value copies the reference, so the count is 2 while the caller holds the
    // payload. Another build in that time leaves this dictionary to its holder and starts a new
    // one; once it is released, the count is back to 1 and the next build refills it.
    return d;
}

Payload ConstantsEvent::dictForEventSpawnPopup(int type, const TGPoint& pos, float amount) {
    static Payload kept;
    Payload& d = refill(kept, 3);
    d->set(KEY_TYPE, engine::Value(type));
    d->set(KEY_POS, point(pos));
    d->set(KEY_AMOUNT, engine::Value(amount));
    return d;
}

Payload ConstantsEvent::dictForEventSpawnDrop(int type, const TGPoint& pos, float quality) {
    static Payload kept;
    Payload& d = refill(kept, 3);
    d->set(KEY_TYPE, engine::Value(type));
    d->set(KEY_POS, point(pos));
    d->set(KEY_QUALITY, engine::Value(quality));
    return d;
}

Payload ConstantsEvent::dictForEventSpawnShockatPos(const TGPoint& pos) {
    static Payload kept;
    Payload& d = refill(kept, 1);
    d->set(KEY_POS, point(pos));
    return d;
}

Payload ConstantsEvent::dictForEventSpawnPowderatPos(const TGPoint& pos) {
    static Payload kept;
    Payload& d = refill(kept, 1);
    d->set(KEY_POS, point(pos));
    return d;
}

Payload ConstantsEvent::dictForEventSpawnPos(const TGPoint& pos) {
    static Payload kept;
    Payload& d = refill(kept, 1);
    d->set(KEY_POS, point(pos));
    return d;
}

Payload ConstantsEvent::dictForEventSpawnPos(const TGPoint& pos, int damage) {
    static Payload kept;
    // This slot is separate from the one-key overload's: a shared one would fail the size test
    // whenever the two alternated.
    Payload& d = refill(kept, 2);
    d->set(KEY_POS, point(pos));
    d->set(KEY_DAMAGE, engine::Value(damage));
    return d;
}

Payload ConstantsEvent::dictForEventSpawnWhoopieCushionatPos(const TGPoint& pos, const TGPoint& velocity) {
    static Payload kept;
    Payload& d = refill(kept, 2);
    d->set(KEY_POS, point(pos));
    d->set(KEY_VELOCITY, point(velocity));
    return d;
}

Payload ConstantsEvent::dictForEventSpawnGnomesatPos(const TGPoint& pos, const TGPoint& velocity,
                                                     int quadrant) {
    static Payload kept;
    Payload& d = refill(kept, 3);
    d->set(KEY_POS, point(pos));
    d->set(KEY_VELOCITY, point(velocity));
    d->set(KEY_QUADRANT, engine::Value(quadrant));
    return d;
}

Payload ConstantsEvent::dictForEventSpawnLaseratPos(const TGPoint& pos, const TGPoint& velocity, int quadrant,
                                                    int angle) {
    static Payload kept;
    // The number must match the set calls below. With 3 here, the filled dictionary would have 4
    // entries, fail the size test next time, and every build would allocate.
    Payload& d = refill(kept, 4);
    d->set(KEY_POS, point(pos));
    d->set(KEY_VELOCITY, point(velocity));
    d->set(KEY_QUADRANT, engine::Value(quadrant));
    d->set(KEY_ANGLE, engine::Value(angle));
    return d;
}

Payload ConstantsEvent::dictForEventSpawnLightatPos(const TGPoint& pos, const TGPoint& velocity, int lane) {
    static Payload kept;
    Payload& d = refill(kept, 3);
    d->set(KEY_POS, point(pos));
    d->set(KEY_VELOCITY, point(velocity));
    d->set(KEY_LANE, engine::Value(lane));
    return d;
}

Payload ConstantsEvent::dictForEventSpawnWeaponofType(int type, engine::Ref<engine::Object> tile) {
    // Made fresh each time, because a kept dictionary would go on holding the tile after the
    // event, until the next build replaced it.
    Payload d = engine::Dictionary::create();
    d->set(KEY_TYPE, engine::Value(type));
    d->set(KEY_TILE, engine::Value(std::move(tile)));
    return d;
}

Payload ConstantsEvent::dictForEventPalDestruction(const TGPoint& pos, engine::Ref<engine::Object> tile) {
    Payload d = engine::Dictionary::create();
    d->set(KEY_POS, point(pos));
    d->set(KEY_TILE, engine::Value(std::move(tile)));
    return d;
}

Payload ConstantsEvent::dictForPOISelect(int poi, const TGPoint& mouse) {
    static Payload kept;
    Payload& d = refill(kept, 2);
    d->set(KEY_POI, engine::Value(poi));
    d->set(KEY_MOUSE, point(mouse));
    return d;
}

Payload ConstantsEvent::dictForEventShowRemovePrompt(engine::Ref<engine::Object> weapon) {
    // Fresh for the same reason as the tile payloads: no static slot may prolong the weapon's
    // life.
    Payload d = engine::Dictionary::create();
    d->set(KEY_WEAPON, engine::Value(std::move(weapon)));
    return d;
}

std::string ConstantsEvent::colorText(engine::Color3 color) {
    // The longest text, "{255,255,255}", takes 13 characters and the terminator, so 16 bytes
    // suffice.
    char text[16];
    std::snprintf(text, sizeof text, "{%d,%d,%d}", color.r, color.g, color.b);
    return text;
}

TGPoint ConstantsEvent::pointFromDict(const engine::Dictionary& payload, const char* key) {
    return TGPointMath::makeFromCGPoint(payload.get(key).asPoint());
}

// Reads back what colorText writes: "{255,0,16}" gives 255, 0 and 16.
engine::Color3 ConstantsEvent::colorFromDict(const engine::Dictionary& payload) {
    const std::string& text = payload.get(KEY_COLOR).asString();
    // Exactly "{r,g,b}" with three decimal bytes; anything else is not a colour this game wrote.
    uint8_t bytes[3] = {};
    const char* at = text.data();
    const char* end = text.data() + text.size();
    // The end test comes first, so an empty text fails without a character being read.
    bool parsed = at != end && *at++ == '{';
    for (int i = 0; i < 3 && parsed; ++i) {
        // from_chars leaves the value untouched when it finds no number or one too large for int,
        // so it stays -1; a written minus sign is caught by the range test.
        int value = -1;
        auto [next, error] = std::from_chars(at, end, value);
        parsed =
            error == std::errc() && value >= 0 && value <= 255 && next != end && *next == (i < 2 ? ',' : '}');
        bytes[i] = static_cast<uint8_t>(value);
        at = next + 1;
    }
    // Text left over after the closing brace is refused too: "{1,2,3}x" passes the loop but stops
    // short of the end, and gives white.
    if (!parsed || at != end) {
        engine::log("Unreadable colour '%s'", text.c_str());
        return engine::kWhite;
    }
    return {bytes[0], bytes[1], bytes[2]};
}
