// ConstantsGame: the game-wide numbers several parts share (level time, the player level cap, the
// summon charge time, the camera zoom levels) and the damage roll creatures use when they strike.
#pragma once

#include "engine/Object.h"
#include "engine/Value.h"

class ConstantsGame {
public:
    ConstantsGame() = delete;

    // 60 for every level; the new-game state stores it as CloudKey::NUMBER_GAME_LIVES.
    static int getTimeForLevel(int level);
    // 5 × level of "unlock_player_cap" + 5.
    static float getMaxPlayerLevel();
    // Seconds the summon meter needs to charge: 90, or 75 with the "Speed Reader" perk.
    static float summonCooldownTime();
    // Both zoom levels are 1, so the camera's "is zoomed in" and "is at default" tests agree.
    static float zoomDefault() { return 1.0f; }
    static float zoomIn() { return 1.0f; }

    // One strike: (base + bonus) spread by ±10 %, less the reduction fraction, and with canCrit a
    // (luck + 10) / 500 chance of × 1.5, where luck is CloudKey::NUMBER_GAME_LUCK. The dictionary holds
    // "amount" (rounded, halves away from zero), "crit" and "chest" (1 or 0), all as floats.
    static engine::Ref<engine::Dictionary> dictForDamage(float base, float bonus, bool canCrit,
                                                         float reduction, bool chest);
};
