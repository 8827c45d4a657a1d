// The kinds of the battle's short-lived effects: drops a defeated creature leaves, floating popups
// and one-shot effect puffs. Their numbers travel in event payloads and battle snapshots, so the
// numbering is fixed.
#pragma once

// What a drop is; 0 means no drop (the world creates nothing for it).
enum DROP_TYPE : int {
    DROP_NONE = 0,
    DROP_COIN = 1,
    DROP_COIN_BONUS = 2,
    DROP_HASTE = 3,
    DROP_HEALTH = 4,
    DROP_POWER = 5,
    DROP_SUMMON = 6,
};

// The floating texts that announce what was collected.
enum POPUP_TYPE : int {
    POPUP_COINS = 5,
    POPUP_SPECIAL_UP = 7,
    POPUP_SPEED_UP = 8,
    POPUP_POWER_UP = 9,
    POPUP_HEALTH_UP = 10,
};

// The effect puffs; 16 is not used.
enum POOF_TYPE : int {
    POOF_SPAWN = 0,
    POOF_SKULL = 1,
    POOF_DUST = 2,
    POOF_SMACK = 3,
    POOF_SPARKLE = 4,
    POOF_GLASS = 5,
    POOF_POISON = 6,
    POOF_ICE = 7,
    POOF_FIRE = 8,
    POOF_DESTROYED = 9,
    POOF_SHOCK = 10,
    POOF_POWDER = 11,
    POOF_TRAP = 12,
    POOF_BUILD = 13,
    POOF_SODA = 14,
    POOF_BUILD_PINK = 15,
    POOF_NAV_SPARKLE = 17,
};
