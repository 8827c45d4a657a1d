// The perk table, one row per perk number.
#include "progress/Perks.h"

#include <array>

namespace {

// clang-format off
constexpr std::array<PerkRow, Perks::count()> kPerks = {{
    // key, title, description line 1, line 2, cost in stars
    {"unlock_perk_boarded_up", "Boarded Up", "Buildings you defend", "can take an extra hit", 3},
    {"unlock_perk_electric_surge", "High Pressure", "Whoopie Cushions", "deal more damage", 3},
    {"unlock_perk_lucky_charm", "Lucky Charm", "Lucky things happen", "with a lucky charm", 3},
    {"unlock_perk_times_up", "Time Warp", "Era Reel takes less", "time to recharge", 3},
    {"unlock_perk_improved_tools", "Improved Tools", "Tobin & Nessa", "build faster", 4},
    {"unlock_perk_deeper_pits", "Deeper Pits", "Tiger Traps can hold", "an additional enemy", 4},
    {"unlock_perk_reinforced_fences", "Stronger Fences", "Picket Fences can", "take more damage", 5},
    {"unlock_perk_speed_reader", "Speed Reader", "Tome No. 9 takes", "less time to recharge", 5},
    {"unlock_perk_speedy_shoes", "Speedy Shoes", "Tobin & Nessa", "run faster", 0},
    {"unlock_perk_bigger_booms", "Bigger Booms", "Explosive items", "have a larger radius", 0},
}};
// clang-format on

} // namespace

// The range test must come before the cast, since -1 turned into size_t would be a huge index. The
// row belongs to a constant table, so the pointer stays valid for the whole run and is never
// freed.
const PerkRow* Perks::rowForNumber(int number) {
    if (number < 0 || number >= count())
        return nullptr;
    return &kPerks[static_cast<size_t>(number)];
}

// Compares the whole key, case included, with each row in turn; the first match wins.
const PerkRow* Perks::rowForKey(std::string_view key) {
    for (const PerkRow& row : kPerks)
        if (row.key == key)
            return &row;
    return nullptr;
}

// The empty answer is a default string_view, whose data() is null, so callers must go by its size
// and not hand data() to code that expects a C string.
std::string_view Perks::title(std::string_view key) {
    const PerkRow* row = rowForKey(key);
    return row ? row->title : std::string_view();
}

std::string_view Perks::descLine1(std::string_view key) {
    const PerkRow* row = rowForKey(key);
    return row ? row->descLine1 : std::string_view();
}

std::string_view Perks::descLine2(std::string_view key) {
    const PerkRow* row = rowForKey(key);
    return row ? row->descLine2 : std::string_view();
}

// A cost of 0 does not prove that the key is unknown, because "unlock_perk_speedy_shoes" and
// "unlock_perk_bigger_booms" cost 0 as well. Use rowForKey to tell the two cases apart.
int Perks::cost(std::string_view key) {
    const PerkRow* row = rowForKey(key);
    return row ? row->cost : 0;
}
