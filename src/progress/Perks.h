// Perks: the ten permanent upgrades bought with stars, numbered 0–9. The perk store offers 0–7;
// 8 and 9 are registered and saved but offered nowhere. A perk is owned while its key's level is
// above 0 (ManagerUnlocks); the effects are read where they act.
#pragma once

#include <string_view>

struct PerkRow {
    std::string_view key;
    std::string_view title;
    std::string_view descLine1;
    std::string_view descLine2;
    int cost; // in stars
};

class Perks {
public:
    Perks() = delete;

    static constexpr int count() { return 10; }
    // The numbers the store offers: 0 … offeredCount() − 1.
    static constexpr int offeredCount() { return 8; }

    // By number; null outside 0–9.
    static const PerkRow* rowForNumber(int number);
    // By key; null for any other key.
    static const PerkRow* rowForKey(std::string_view key);

    // The store's answers: an empty text or 0 for a key that is not a perk.
    static std::string_view title(std::string_view key);
    static std::string_view descLine1(std::string_view key);
    static std::string_view descLine2(std::string_view key);
    static int cost(std::string_view key);
};
