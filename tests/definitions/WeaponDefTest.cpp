// Item prices, the level-dependent cooldown rules and which kinds are offered.
#include "ScreenFixture.h"
#include "definitions/Database.h"
#include "definitions/WeaponDefs.h"

#include <cmath>

namespace {

// Checks the item definitions held by the Database singleton: prices, cooldowns, numbering and
// texts. Cooldowns depend on the current map point, which the definitions read from the TGCloud
// value store when asked, so a test first writes the point and then queries the weapon. The
// remaining tests read fixed properties, by number through getWeapon or in order through
// getWeapons.
class WeaponDefTest : public ScreenFixture {
protected:
    // Stores the point before asking, because the answer follows whatever number is in the store
    // at that moment. The number stays there afterwards, so each query needs its own point. The
    // store holds floats, hence the cast.
    float cooldownAt(int weapon, int poi) {
        TGCloud::instance()->setNumber("number_game_poi_id", static_cast<float>(poi));
        return Database::instance()->getWeapon(weapon)->cooldown();
    }
};

} // namespace

TEST_F(WeaponDefTest, FractionalPriceFactorsGiveExactPrices) {
    Database* database = Database::instance();
    // These three prices are 7.5, 12.5 and 17.5 times the base of 200. The half step leaves a
    // remainder of 100 in the loop below, where the other items must divide evenly.
    EXPECT_EQ(database->getWeapon(WEAPON_CHERRY_BOMBS)->cost(), 1500);
    EXPECT_EQ(database->getWeapon(WEAPON_FIZZY_SODA)->cost(), 2500);
    EXPECT_EQ(database->getWeapon(WEAPON_TOBIN_CLONES)->cost(), 3500);
    for (const auto& weapon : database->getWeapons())
        EXPECT_EQ(weapon->cost() % WeaponDef::costBase(), weapon->weaponID() == WEAPON_CHERRY_BOMBS ||
                                                                  weapon->weaponID() == WEAPON_FIZZY_SODA ||
                                                                  weapon->weaponID() == WEAPON_TOBIN_CLONES
                                                              ? 100
                                                              : 0);
}

TEST_F(WeaponDefTest, LevelCooldownRulesApplyOnlyAtTheirPoints) {
    struct Rule {
        int weapon;
        std::vector<int> specialPOIs;
        float special;
        float otherwise;
    };
    const Rule rules[] = {
        {WEAPON_TIGER_TRAP, {6, 19}, 15, 30},
        {WEAPON_SNEEZING_POWDER, {5}, 10, 35},
        {WEAPON_CHERRY_BOMBS, {11}, 10, 45},
        {WEAPON_WAR_HORN, {17}, 10, 45},
    };
    for (const Rule& rule : rules) {
        // The range goes one past each end of the points 0 to 19, so -1 and 20 must give the
        // ordinary cooldown too.
        for (int poi = -1; poi <= 20; ++poi) {
            const bool special =
                std::find(rule.specialPOIs.begin(), rule.specialPOIs.end(), poi) != rule.specialPOIs.end();
            EXPECT_EQ(cooldownAt(rule.weapon, poi), special ? rule.special : rule.otherwise)
                << "item " << rule.weapon << " at point " << poi;
        }
    }
}

TEST_F(WeaponDefTest, FixedCooldownsIgnoreThePoint) {
    for (int weapon : {WEAPON_FENCE, WEAPON_ORB, WEAPON_FLASHLIGHT, WEAPON_GNOMES, WEAPON_OBELISK}) {
        const float at0 = cooldownAt(weapon, 0);
        for (int poi = 1; poi < 20; ++poi)
            EXPECT_EQ(cooldownAt(weapon, poi), at0) << "item " << weapon;
    }
    EXPECT_EQ(cooldownAt(WEAPON_FENCE, 3), 9);
}

TEST_F(WeaponDefTest, RegistryHoldsEveryKindAtItsNumber) {
    const auto& weapons = Database::instance()->getWeapons();
    ASSERT_EQ(weapons.size(), static_cast<size_t>(WEAPON_DEFINED_COUNT));
    for (int id = 0; id < WEAPON_DEFINED_COUNT; ++id) {
        const WeaponDef* weapon = weapons[static_cast<size_t>(id)].get();
        // An item's position in the list must equal its own number, since callers look items up by
        // that number.
        EXPECT_EQ(weapon->weaponID(), id);
        EXPECT_EQ(weapon->buildTime(), 2.0f);
        // The kinds beyond the offered ones clear the screen, except the obelisk.
        EXPECT_EQ(weapon->isScreenClear(), id >= WEAPON_MOM_AND_POP) << id;
        EXPECT_EQ(weapon->unlockID() == "no_id_assigned", id >= WEAPON_MOM_AND_POP) << id;
        EXPECT_FALSE(weapon->entity().empty());
    }
    EXPECT_EQ(Database::instance()->getWeapon(WEAPON_HORNBEAST_CATAPULTS)->tileSlotsNeeded(), 2);
    EXPECT_EQ(Database::instance()->getWeapon(21), nullptr);
    EXPECT_EQ(Database::instance()->getWeapon(-1), nullptr);
}

TEST_F(WeaponDefTest, OfferedItemsHaveThreeLineDescriptionsAndTwoLineNames) {
    for (int id = 0; id < ConstantsApp::WEAPON_ENUM_COUNT(); ++id) {
        const WeaponDef* weapon = Database::instance()->getWeapon(id);
        // A semicolon separates lines, so one of them makes a two-line name and two make a
        // three-line description.
        EXPECT_EQ(std::count(weapon->itemName().begin(), weapon->itemName().end(), ';'), 1) << id;
        EXPECT_EQ(std::count(weapon->itemDescription().begin(), weapon->itemDescription().end(), ';'), 2)
            << id;
    }
}

// Needs no fixture, as it asks a bare WeaponDef. The suite name differs from WeaponDefTest because
// GoogleTest does not allow TEST and TEST_F to share one suite.
TEST(WeaponDef, BaseAnswersAreTheDefaults) {
    WeaponDef base;
    EXPECT_EQ(base.icon(), "AssetIconOrb1");
    EXPECT_EQ(base.cost(), 9999999);
    EXPECT_EQ(base.cooldown(), 15.0f);
    EXPECT_EQ(base.weaponID(), 1);
    EXPECT_EQ(WeaponDef::costBase(), 200);
}

TEST_F(WeaponDefTest, EditedPointNumbersInTheValueStoreReadAsOrdinaryLevels) {
    // A save edited by hand may hold anything; the rule must neither crash nor match by accident.
    for (float poi : {std::nanf(""), 1e30f, -1e30f, 6.9f}) {
        TGCloud::instance()->setNumber("number_game_poi_id", poi);
        // 6.9 is cut down to point 6, one of the tiger trap's special points, and gives 15. NaN
        // and ±1e30 do not fit an int, and converting such a float is undefined in C++, so they
        // have to be sorted out before any cast; they give the ordinary 30.
        const float expected = poi == 6.9f ? 15.0f : 30.0f;
        EXPECT_EQ(Database::instance()->getWeapon(WEAPON_TIGER_TRAP)->cooldown(), expected) << poi;
    }
}
