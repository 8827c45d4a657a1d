// The item table, one row per WEAPON value, and the cooldown rules of the five kinds whose slot
// cooldown depends on the level being played or on a perk.
#include "definitions/WeaponDefs.h"

#include "definitions/GameTypes.h"
#include "definitions/UnlockLevels.h"
#include "framework/TGCloud.h"
#include "framework/TGCloudKeys.h"

#include <array>

namespace {

// Keeps the constant answers of the item kinds in one array and works out the slot cooldowns that
// follow a rule. A getter of WeaponTableDef goes through weaponRowFor, which uses the WEAPON value
// directly as the index, so the rows must stay in enum order. Five kinds override cooldown(): four
// look up the current level number and one asks UnlockLevels for a perk. Each override only
// fetches that state and hands it to a static function, which maps a plain value to seconds.
constexpr std::string_view kPlaceholderName = "?";
// Three parts separated by ';', the same shape as the real descriptions, so code that splits the
// text into lines gets three here too.
constexpr std::string_view kPlaceholderDescription = "?????;?????;?????";
// Shared by rows 16–20, so a level above 0 stored under this key would make all five kinds count
// as owned at once.
constexpr std::string_view kNoUnlock = "no_id_assigned";

// clang-format off
constexpr std::array<WeaponRow, WEAPON_DEFINED_COUNT> kWeaponTable = {{
    // name, description, unlock key, asset, frame, icon, preview, entity, cost factor, cooldown,
    // offset x, offset y, scale, tiles, screen clear
    {"Picket;Fence", "Keeps enemies;away, at;least for a bit.", "unlock_item_picket_fence", "AssetFence", 1, "AssetIconFence1", "preview_fence", "EntityWeaponFence", 1, 9, 0, 0, 1.0f, 1, false},
    {"Plasma;Orb", "Hits all enemies;within a one-tile;radius.", "unlock_item_plasma_orb", "AssetOrb", 1, "AssetIconOrb1", "preview_orb", "EntityWeaponOrb", 1, 20, 0, 0, 1.0f, 1, false},
    {"Whoopie;Cushions", "Fires whoopie;cushions, in a;single lane.", "unlock_item_whoopie_cushions", "AssetWhoopieCushionStation", 2, "AssetIconWhoopieCushion1", "preview_whoopie_cushion", "EntityWeaponWhoopieCushion", 1, 25, 0, 0, 1.0f, 1, false},
    {"Tiger;Trap", "Traps enemies;that walk into;it. Holds three!", "unlock_item_tiger_trap", "AssetTigerTrap", 1, "AssetIconTigerTrap1", "preview_tiger_trap", "EntityWeaponTigerTrap", 1, 30, 0, 0, 1.0f, 1, false},
    {"Sneezing;Powder", "When hit, emits;sneeze-inducing;powder!", "unlock_item_sneezing_powder", "AssetSneezingPowder", 1, "AssetIconSneezingPowder1", "preview_sneezing_powder", "EntityWeaponSneezingPowder", 2, 35, 0, 0, 1.0f, 1, false},
    {"Crystal;Flashlight", "Shines harmful;light where;it's facing!", "unlock_item_crystal_flashlight", "AssetFlashlight", 3, "AssetIconFlashlight1", "preview_flashlight", "EntityWeaponFlashlight", 3, 35, 0, 0, 1.0f, 1, false},
    {"Hornbeast;Catapult", "Flings three;boulders in;front of it.", "unlock_item_hornbeast_catapult", "AssetCatapult", 1, "AssetIconHornbeastCatapult1", "preview_whoopie_cushion", "EntityWeaponHornbeastTripleCatapults", 4, 30, 0, -6, 1.0f, 2, false},
    {"Leaf;Blower", "Fires leaf;balls rapidly, in;a single lane.", "unlock_item_leaf_blower", "AssetLeafBlower", 1, "AssetIconLeafBlowerTurrets1", "preview_whoopie_cushion", "EntityWeaponLeafBlowerTurrets", 5, 20, 3, -10, 1.0f, 1, false},
    {"Cherry;Bombs", "Once the fuse is;out, they explode;in a wide area!", "unlock_item_cherry_bombs", "AssetCherryBomb", 2, "AssetIconCherryBomb1", "preview_cherry_bombs", "EntityWeaponCherryBombs", 7.5, 45, 0, -3, 1.0f, 1, false},
    {"Pixel;Shooter", "Emits harmful;pixels out;from it's screen.", "unlock_item_pixel_shooter", "AssetPixelShooter", 1, "AssetIconPixelShooter1", "preview_whoopie_cushion", "EntityWeaponPixelShooter", 10, 45, 0, 0, 0.7f, 1, false},
    {"Fizzy;Soda", "Spray covers;a wide area;around it!", "unlock_item_fizzy_soda", "AssetFizzySoda", 1, "AssetIconFizzySoda1", "preview_orb", "EntityWeaponFizzySoda", 12.5, 25, 0, -5, 1.0f, 1, false},
    {"Gnome;Launcher", "Fires gnomes;out, three;at a time.", "unlock_item_gnome_launcher", "AssetGnomes", 1, "AssetIconGnomes1", "preview_whoopie_cushion", "EntityWeaponGnomes", 15, 30, 5, 5, 1.0f, 1, false},
    {"Messed Up;Cloner", "Sends out clones;of Tobin, to;nearby enemies.", "unlock_item_tobin_copier", "AssetTobinClone", 1, "AssetIconCopier1", "preview_whoopie_cushion", "EntityWeaponSCMessedUpTobinClones", 17.5, 30, 0, 0, 1.0f, 1, false},
    {"Hornbeast;War Horn", "When struck,;summons a;hornbeast.", "unlock_item_war_horn", "AssetHorn", 1, "AssetIconHornbeast1", "preview_whoopie_cushion", "EntityWeaponSCHornbeastWarHorn", 20, 45, 0, 0, 1.0f, 1, false},
    {"Era;Reel", "When struck,;summons a beast;from another age.", "unlock_item_era_reel", "AssetTimeMeasure", 1, "AssetIconTimeMeasure1", "preview_whoopie_cushion", "EntityWeaponSCDinosaurs", 25, 90, 0, 0, 1.0f, 1, false},
    {"Stone;Obelisk", "It's big,;it's heavy,;it's stone.", "unlock_item_obelisk", "AssetLog", 1, "AssetIconObelisk1", "preview_fence", "EntityWeaponLog", 1, 15, 0, 10, 0.7f, 1, false},
    {kPlaceholderName, kPlaceholderDescription, kNoUnlock, "AssetWeaponIconMaPa", 1, "AssetIconMaAndPa1", "preview_whoopie_cushion", "EntityWeaponMomAndPop", 1, 15, 0, 0, 0.8f, 1, true},
    {kPlaceholderName, kPlaceholderDescription, kNoUnlock, "AssetWeaponIconBaby", 1, "AssetIconBaby1", "preview_whoopie_cushion", "EntityWeaponSCAeonTot", 1, 15, 0, 0, 1.0f, 1, true},
    {kPlaceholderName, kPlaceholderDescription, kNoUnlock, "AssetWeaponIconBrock", 1, "AssetIconBrock1", "preview_whoopie_cushion", "EntityWeaponSCBrockFistwell", 1, 15, 0, 0, 1.0f, 1, true},
    {kPlaceholderName, kPlaceholderDescription, kNoUnlock, "AssetWeaponIconGnomeTitan", 1, "AssetIconGnomeTitan1", "preview_whoopie_cushion", "EntityWeaponSCGnomeTitan", 1, 15, 0, 0, 1.0f, 1, true},
    {kPlaceholderName, kPlaceholderDescription, kNoUnlock, "AssetWeaponIconUrsagon", 1, "AssetIconUrsagon1", "preview_whoopie_cushion", "EntityWeaponSCTheUrsagon", 1, 15, 0, 0, 1.0f, 1, true},
}};
// clang-format on

int currentPOI() {
    // Read afresh on each call and not cached, so a cooldown follows the level number stored at
    // the moment it is asked for.
    return storedInt(TGCloud::instance()->getNumber(CloudKey::NUMBER_GAME_POI_ID));
}

} // namespace

// The result points into a constant table that lives as long as the program; callers neither own
// nor free it. WeaponTableDef::row() dereferences it without a null check, which holds because its
// kind is a compile-time WEAPON value from 0 to 20. A new kind needs its row and a higher
// WEAPON_DEFINED_COUNT together: with the count raised alone, the table still compiles and ends in
// an empty row.
const WeaponRow* weaponRowFor(int weapon) {
    // The test comes before the cast below, since a negative number turned into size_t would
    // become a huge index.
    if (weapon < 0 || weapon >= WEAPON_DEFINED_COUNT)
        return nullptr;
    // For example, 8 gives the cherry bombs row, whose cost factor 7.5 makes cost() answer 200 ×
    // 7.5 = 1500.
    return &kWeaponTable[static_cast<size_t>(weapon)];
}

// The 30 repeats the cooldown column of this kind's row. Since the override replaces the table
// getter, editing the column alone does not change what cooldown() returns; keep the two equal.
float WeaponTigerTrapDef::cooldownAtPOI(int poi) {
    return (poi == 6 || poi == 19) ? 15.0f : 30.0f;
}
float WeaponTigerTrapDef::cooldown() const {
    return cooldownAtPOI(currentPOI());
}

// Depends on its argument alone, so the rule can be evaluated for a level other than the one being
// played.
float WeaponSneezingPowderDef::cooldownAtPOI(int poi) {
    return poi == 5 ? 10.0f : 35.0f;
}
float WeaponSneezingPowderDef::cooldown() const {
    return cooldownAtPOI(currentPOI());
}

// The shorter time applies to exactly one level number: 11 gives 10 seconds, while 10 and 12 both
// give 45.
float WeaponCherryBombsDef::cooldownAtPOI(int poi) {
    return poi == 11 ? 10.0f : 45.0f;
}
float WeaponCherryBombsDef::cooldown() const {
    return cooldownAtPOI(currentPOI());
}

float WeaponSCHornbeastWarHornDef::cooldownAtPOI(int poi) {
    return poi == 17 ? 10.0f : 45.0f;
}
// The level number is looked up here and not in the rule, which keeps cooldownAtPOI free of stored
// state.
float WeaponSCHornbeastWarHornDef::cooldown() const {
    return cooldownAtPOI(currentPOI());
}

float WeaponSCDinosaursDef::cooldownWithPerk(bool timesUpOwned) {
    return timesUpOwned ? 60.0f : 90.0f;
}
// While no reader is installed in UnlockLevels, each level reads as 0, so the perk counts as not
// owned and the answer is 90.
float WeaponSCDinosaursDef::cooldown() const {
    return cooldownWithPerk(UnlockLevels::isOwned("unlock_perk_times_up"));
}
