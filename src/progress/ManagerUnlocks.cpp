// The unlock keys in the order they are registered (and saved): items, perks, locations, and keys
// that are kept for the save data though nothing reads or raises them.
#include "progress/ManagerUnlocks.h"

#include "definitions/Database.h"
#include "definitions/UnlockLevels.h"
#include "definitions/WeaponDef.h"
#include "engine/Log.h"
#include "framework/ConstantsApp.h"
#include "progress/Perks.h"

#include <array>

namespace {

// The level an item has in a new game: 1 means the player owns it from the start, 0 that it must
// still be obtained.
struct InitialUnlock {
    std::string_view key;
    int level;
};

// clang-format off
constexpr InitialUnlock kItemUnlocks[] = {
    {"unlock_item_sneezing_powder", 0},
    {"unlock_item_plasma_orb", 1},
    {"unlock_item_whoopie_cushions", 1},
    {"unlock_item_cherry_bombs", 0},
    {"unlock_item_picket_fence", 1},
    {"unlock_item_crystal_flashlight", 0},
    {"unlock_item_tiger_trap", 0},
    {"unlock_item_fizzy_soda", 0},
    {"unlock_item_hornbeast_catapult", 0},
    {"unlock_item_pixel_shooter", 0},
    {"unlock_item_leaf_blower", 0},
    {"unlock_item_gnome_launcher", 0},
    {"unlock_item_tobin_copier", 0},
    {"unlock_item_era_reel", 0},
    {"unlock_item_obelisk", 0},
    {"unlock_item_war_horn", 0},
};

constexpr std::string_view kLocationUnlocks[] = {
    "unlock_oddity_barn",
    "unlock_arcade",
    "unlock_lateshift",
    "unlock_harvestide_superstore",
    "unlock_hall_of_echoes",
    "unlock_church",
    "unlock_junkyard",
};

constexpr std::string_view kKeptUnlocks[] = {
    "unlock_level_dungeon",
    "unlock_level_garden",
    "unlock_level_parlor",
    "unlock_relic_l1e_ring",
    "unlock_relic_l1h_hat",
    "unlock_relic_l2e_helm",
    "unlock_relic_l2h_sword",
    "unlock_relic_l3e_ring",
    "unlock_relic_l3h_staff",
};
// clang-format on

int readLevel(std::string_view key) {
    return ManagerUnlocks::instance()->getLevelForUnlock(key);
}

} // namespace

ManagerUnlocks* ManagerUnlocks::instance() {
    static ManagerUnlocks* manager = [] {
        auto* created = new ManagerUnlocks();
        created->retain(); // lives for the whole process
        // readLevel calls instance() itself, so it must not run until this initialiser has
        // finished: entering a static's initialiser again from within is undefined behaviour.
        UnlockLevels::setReader(&readLevel);
        return created;
    }();
    return manager;
}

// The order of these loops is the order of the dictionary, and so of the key list that is saved.
// The reset has to come last, because it looks up every item key and uses the result without a
// null check.
ManagerUnlocks::ManagerUnlocks() : _unlocks(engine::Dictionary::create()) {
    auto add = [this](std::string_view key) { _unlocks->set(key, engine::make<UnlockInfo>(key)); };
    for (const InitialUnlock& item : kItemUnlocks)
        add(item.key);
    for (int number = 0; number < Perks::count(); ++number)
        add(Perks::rowForNumber(number)->key);
    for (std::string_view key : kLocationUnlocks)
        add(key);
    for (std::string_view key : kKeptUnlocks)
        add(key);
    resetToInitialLevels();
}

// Works in two passes: everything drops to 0, then the items get their starting levels. Keys
// registered during play are zeroed too but stay registered, so they are still saved.
void ManagerUnlocks::resetToInitialLevels() {
    for (const auto& [key, value] : *_unlocks)
        value.as<UnlockInfo>()->setLevel(0);
    for (const InitialUnlock& item : kItemUnlocks)
        _find(item.key)->setLevel(item.level);
}

UnlockInfo* ManagerUnlocks::_find(std::string_view key) const {
    const engine::Value* value = _unlocks->find(key);
    return value ? value->as<UnlockInfo>() : nullptr;
}

int ManagerUnlocks::getLevelForUnlock(std::string_view key) const {
    const UnlockInfo* info = _find(key);
    return info ? info->level() : 0;
}

// An item without a definition counts as not owned, so a gap in the database makes the answer
// false.
bool ManagerUnlocks::ownsEveryStoreItem() const {
    for (int item = 0; item < ConstantsApp::WEAPON_ENUM_COUNT(); ++item) {
        const WeaponDef* definition = Database::instance()->getWeapon(item);
        if (!definition || getLevelForUnlock(definition->unlockID()) < 1)
            return false;
    }
    return true;
}

// Never returns null, which is why its callers use the result directly. The returned pointer
// outlives the local reference because the dictionary holds its own.
UnlockInfo* ManagerUnlocks::_findOrRegister(std::string_view key) {
    if (UnlockInfo* info = _find(key))
        return info;
    // A key the game does not register ("unlock_player_cap", or one kept by an older save) is kept
    // from now on, so that it is saved again with its level.
    engine::log("New unlock key %.*s", static_cast<int>(key.size()), key.data());
    auto info = engine::make<UnlockInfo>(key);
    _unlocks->set(key, info);
    return info.get();
}

// Sets the level outright, even to a lower one, unlike the star counts, which can only rise.
void ManagerUnlocks::setLevelForUnlock(std::string_view key, int level) {
    _findOrRegister(key)->setLevel(level);
}

// The sum is not clamped: level 1 with a delta of -2 becomes -1.
int ManagerUnlocks::modifyLevelForUnlock(std::string_view key, int delta) {
    UnlockInfo* info = _findOrRegister(key);
    info->setLevel(info->level() + delta);
    return info->level();
}

// Numbers too low and too high both fall back to row 9, so -1 and 12 each give
// "unlock_perk_bigger_booms".
std::string_view ManagerUnlocks::getPerkForInt(int number) {
    const PerkRow* row = Perks::rowForNumber(number);
    return row ? row->key : Perks::rowForNumber(Perks::count() - 1)->key;
}
