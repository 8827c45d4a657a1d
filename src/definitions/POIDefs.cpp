// The location and challenge tables of the world map. A location's challenges open with the key of
// the following location (won by beating this one), except that the first location's open with it.
#include "definitions/POIDefs.h"

#include "definitions/GameTypes.h"
#include "definitions/UnlockLevels.h"

#include <array>

namespace {

// clang-format off
constexpr std::array<LocationRow, LEVEL_TYPE_COUNT> kLocations = {{
    // hub id, location, mission, asset, x, y, prerequisite
    {0, "The Oddity Barn", "Chapter 1", "AssetMapOddityBarn1", 415, 354, "unlock_oddity_barn"},
    {4, "The Arcade", "Chapter 2", "AssetMapTheArcade1", 307, 688, "unlock_arcade"},
    {8, "Lateshift", "Chapter 3", "AssetMapLateshift1", 526, 922, "unlock_lateshift"},
    {12, "Harvestide Superstore", "Chapter 4", "AssetMapHarvestide1", 1018, 762, "unlock_harvestide_superstore"},
    {16, "The Hall of Echoes", "Chapter 5", "AssetMapHallOfEchoes1", 769, 556, "unlock_hall_of_echoes"},
}};

constexpr std::array<ChallengeRow, 15> kChallenges = {{
    {1, "Shock Wave", "unlock_oddity_barn"},
    {2, "A Huge Wave Approaches", "unlock_oddity_barn"},
    {3, "Drats! Bats!", "unlock_oddity_barn"},
    {5, "Sneeze Attack", "unlock_lateshift"},
    {6, "It's A Trap!", "unlock_lateshift"},
    {7, "All Your Base", "unlock_lateshift"},
    {9, "The Light of Dawn", "unlock_harvestide_superstore"},
    {10, "The Brain Train", "unlock_harvestide_superstore"},
    {11, "BOOM!", "unlock_harvestide_superstore"},
    {13, "Tough, But Bearable", "unlock_hall_of_echoes"},
    {14, "Defend a Lot, With the Li'l", "unlock_hall_of_echoes"},
    {15, "Soda Showdown", "unlock_hall_of_echoes"},
    {17, "Yeti or Not, Here I Come!", "unlock_church"},
    {18, "Hornbeast to the Rescue", "unlock_church"},
    {19, "Clone War", "unlock_church"},
}};
// clang-format on

} // namespace

const LocationRow* locationRowFor(int levelType) {
    if (levelType < 0 || levelType >= LEVEL_TYPE_COUNT)
        return nullptr;
    return &kLocations[static_cast<size_t>(levelType)];
}

const ChallengeRow* challengeRowFor(int poi) {
    for (const ChallengeRow& row : kChallenges)
        if (row.poiID == poi)
            return &row;
    return nullptr;
}

bool POIDef::isLocked() const {
    const std::string_view key = unlockPrerequisite();
    if (key == "no_prerequisite")
        return false;
    return UnlockLevels::levelFor(key) == 0;
}
