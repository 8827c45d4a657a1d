// Unlock levels, perks, and the definitions that answer by them (cooldowns, the summon charge, the
// level cap and which points of the map are open).
#include "progress/ManagerUnlocks.h"
#include "definitions/ConstantsGame.h"
#include "definitions/Database.h"
#include "definitions/WeaponDefs.h"
#include "framework/ConstantsApp.h"
#include "framework/TGCloud.h"
#include "progress/Perks.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// The levels live in a shared manager that ConstantsGame and Database also read, so a level left
// raised would change cooldowns, the level cap and map locks in later tests. Both SetUp and
// TearDown therefore go back to the initial levels.
class Unlocks : public ::testing::Test {
protected:
    void SetUp() override {
        unlocks = ManagerUnlocks::instance();
        unlocks->resetToInitialLevels();
    }
    void TearDown() override { unlocks->resetToInitialLevels(); }

    ManagerUnlocks* unlocks = nullptr;
};

} // namespace

TEST_F(Unlocks, FreshManagerOwnsOnlyTheThreeStarterItems) {
    const std::set<std::string> starters = {"unlock_item_picket_fence", "unlock_item_plasma_orb",
                                            "unlock_item_whoopie_cushions"};
    ASSERT_EQ(unlocks->saveDict()->size(), 42u);
    for (const auto& [key, value] : *unlocks->saveDict()) {
        // Each entry carries its own key as well as standing under one, and the two must agree.
        EXPECT_EQ(value.as<UnlockInfo>()->key(), key);
        EXPECT_EQ(unlocks->getLevelForUnlock(key), starters.count(key) ? 1 : 0) << key;
    }
}

TEST_F(Unlocks, EveryOfferedItemHasARegisteredKey) {
    // The bound is inclusive: WEAPON_OBELISK is itself an item whose unlock key has to be
    // registered.
    for (int id = 0; id <= WEAPON_OBELISK; ++id) {
        const std::string key(Database::instance()->getWeapon(id)->unlockID());
        EXPECT_TRUE(unlocks->saveDict()->contains(key)) << key;
    }
}

TEST_F(Unlocks, LevelsCountEveryRaise) {
    EXPECT_EQ(unlocks->modifyLevelForUnlock("unlock_arcade", 1), 1);
    EXPECT_EQ(unlocks->modifyLevelForUnlock("unlock_arcade", 1), 2);
    EXPECT_EQ(unlocks->getLevelForUnlock("unlock_arcade"), 2);
    // The lock answers by the current level: point 4 is open at level 2 and closed again once the
    // level is back at 0, with no refresh call in between.
    EXPECT_FALSE(Database::instance()->getPOI(4)->isLocked());
    unlocks->setLevelForUnlock("unlock_arcade", 0);
    EXPECT_TRUE(Database::instance()->getPOI(4)->isLocked());
}

TEST_F(Unlocks, UnknownKeysReadAsZeroAndAreKeptOnceSet) {
    // Reading must not create an entry, or a mere query would make the saved dictionary grow; only
    // setting a level may add the key.
    EXPECT_EQ(unlocks->getLevelForUnlock("unlock_not_a_key"), 0);
    EXPECT_FALSE(unlocks->saveDict()->contains("unlock_not_a_key"));
    unlocks->setLevelForUnlock("unlock_player_cap", 3);
    EXPECT_EQ(unlocks->getLevelForUnlock("unlock_player_cap"), 3);
    EXPECT_TRUE(unlocks->saveDict()->contains("unlock_player_cap"));
}

TEST_F(Unlocks, PerkNumbersMapToKeysAndOutOfRangeGivesTheLast) {
    EXPECT_EQ(ManagerUnlocks::getPerkForInt(0), "unlock_perk_boarded_up");
    EXPECT_EQ(ManagerUnlocks::getPerkForInt(7), "unlock_perk_speed_reader");
    EXPECT_EQ(ManagerUnlocks::getPerkForInt(9), "unlock_perk_bigger_booms");
    // A negative number falls to the last perk as well, the one number 9 gives, so callers get a
    // usable key for whatever number they pass.
    for (int number : {-1, 10, 12, 1000})
        EXPECT_EQ(ManagerUnlocks::getPerkForInt(number), "unlock_perk_bigger_booms") << number;
    for (int number = 0; number < Perks::count(); ++number)
        EXPECT_EQ(unlocks->getLevelForUnlock(ManagerUnlocks::getPerkForInt(number)), 0);
}

TEST_F(Unlocks, PerkStoreAnswersByKey) {
    EXPECT_EQ(Perks::title("unlock_perk_electric_surge"), "High Pressure");
    EXPECT_EQ(Perks::descLine2("unlock_perk_speed_reader"), "less time to recharge");
    EXPECT_EQ(Perks::cost("unlock_perk_improved_tools"), 4);
    EXPECT_EQ(Perks::title("unlock_item_plasma_orb"), "");
    EXPECT_EQ(Perks::cost("unlock_arcade"), 0);
    // Only the offered perks are summed. Their costs have to come to 30, the total number of
    // stars, so a change to one perk's cost needs a matching change elsewhere.
    int offeredCost = 0;
    for (int number = 0; number < Perks::offeredCount(); ++number)
        offeredCost += Perks::rowForNumber(number)->cost;
    EXPECT_EQ(offeredCost, 30); // every offered perk can be bought with every star
}

TEST_F(Unlocks, PerksChangeTheRulesThatReadThem) {
    EXPECT_EQ(ConstantsGame::summonCooldownTime(), 90);
    EXPECT_EQ(Database::instance()->getWeapon(WEAPON_DINOSAURS)->cooldown(), 90);
    unlocks->setLevelForUnlock("unlock_perk_speed_reader", 1);
    unlocks->setLevelForUnlock("unlock_perk_times_up", 1);
    // Each perk shortens its own time: the summon goes from 90 to 75 and the dinosaurs from 90 to
    // 60. Both are set before either is read, so a perk applied to the wrong one would show.
    EXPECT_EQ(ConstantsGame::summonCooldownTime(), 75);
    EXPECT_EQ(Database::instance()->getWeapon(WEAPON_DINOSAURS)->cooldown(), 60);
    // A negative level counts as not owned, so the summon time returns to the full 90.
    unlocks->setLevelForUnlock("unlock_perk_speed_reader", -1);
    EXPECT_EQ(ConstantsGame::summonCooldownTime(), 90);
}

// The cap is 5 at level 0 and gains 5 for each level, so level 3 gives 5 + 3 * 5 = 20.
TEST_F(Unlocks, PlayerLevelCapGrowsByFivePerLevel) {
    EXPECT_EQ(ConstantsGame::getMaxPlayerLevel(), 5);
    unlocks->setLevelForUnlock("unlock_player_cap", 3);
    EXPECT_EQ(ConstantsGame::getMaxPlayerLevel(), 20);
    unlocks->setLevelForUnlock("unlock_player_cap", 0);
}

// The unlocks build up through the test and none is taken back, so each block checks what its new
// unlock adds to the earlier ones. The order of the steps matters.
TEST_F(Unlocks, MapPointsOpenWithTheirPrerequisites) {
    Database* database = Database::instance();
    for (int id = 0; id < 20; ++id)
        EXPECT_TRUE(database->getPOI(id)->isLocked()) << "point " << id << " before the intro";

    unlocks->modifyLevelForUnlock("unlock_oddity_barn", 1);
    for (int id = 0; id <= 3; ++id)
        EXPECT_FALSE(database->getPOI(id)->isLocked()) << id;
    for (int id = 4; id < 20; ++id)
        EXPECT_TRUE(database->getPOI(id)->isLocked()) << id;

    unlocks->modifyLevelForUnlock("unlock_arcade", 1); // the first location was won
    EXPECT_FALSE(database->getPOI(4)->isLocked());
    // Points 5 to 7 stay shut after the arcade unlock alone and open with the lateshift unlock,
    // which opens point 8 as well.
    for (int id = 5; id <= 7; ++id)
        EXPECT_TRUE(database->getPOI(id)->isLocked()) << "Arcade challenges wait for Lateshift";
    unlocks->modifyLevelForUnlock("unlock_lateshift", 1);
    for (int id = 5; id <= 8; ++id)
        EXPECT_FALSE(database->getPOI(id)->isLocked()) << id;

    unlocks->modifyLevelForUnlock("unlock_church", 1);
    for (int id = 17; id <= 19; ++id)
        EXPECT_FALSE(database->getPOI(id)->isLocked()) << id;
    // The church unlock opens the three points after 16 but not 16 itself, so a higher id does not
    // imply that the lower ones are open.
    EXPECT_TRUE(database->getPOI(16)->isLocked());
}
