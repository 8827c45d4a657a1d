// The points of interest: their order in the registry, their places on the map and inheritance.
#include "ScreenFixture.h"
#include "definitions/Database.h"
#include "definitions/POIDefs.h"

namespace {

// Checks that the registry stores the points of interest in id order, in groups of a hub followed
// by its three challenges. The tests derive each challenge's place and location from its hub, then
// pin a few absolute coordinates. The fixture sets the screen and the value-store numbers before
// the registry is read.
class POIDefTest : public ScreenFixture {};

} // namespace

TEST_F(POIDefTest, RegistryHoldsEveryPointAtItsId) {
    const auto& pois = Database::instance()->getPOIs();
    ASSERT_EQ(pois.size(), 20u);
    for (int id = 0; id < 20; ++id) {
        const POIDef* poi = pois[static_cast<size_t>(id)].get();
        EXPECT_EQ(poi->poiID(), id);
        // Ids come in fours: point 6 is no hub, since 6 % 4 = 2, and belongs to level type 6 / 4 =
        // 1.
        EXPECT_EQ(poi->isStoryHub(), id % 4 == 0) << id;
        EXPECT_EQ(poi->levelType(), id / 4) << id;
        EXPECT_EQ(poi->unlockID(), "no_id_assigned");
        EXPECT_EQ(poi->poiDescription(), "?????;?????;?????");
    }
    EXPECT_EQ(Database::instance()->getPOI(20), nullptr);
}

TEST_F(POIDefTest, ChallengesStandAroundTheirHubAndInheritItsLocation) {
    for (int hub = 0; hub < 20; hub += 4) {
        const POIDef* hubDef = Database::instance()->getPOI(hub);
        // The challenges stand left of, in line with and right of the hub, all at a smaller y.
        const int expectedX[] = {hubDef->poiX() - 130, hubDef->poiX(), hubDef->poiX() + 130};
        const int expectedY[] = {hubDef->poiY() - 22, hubDef->poiY() - 116, hubDef->poiY() - 22};
        for (int n = 1; n <= 3; ++n) {
            const POIDef* challenge = Database::instance()->getPOI(hub + n);
            EXPECT_EQ(challenge->poiX(), expectedX[n - 1]) << hub + n;
            EXPECT_EQ(challenge->poiY(), expectedY[n - 1]) << hub + n;
            EXPECT_EQ(challenge->poiLocation(), hubDef->poiLocation());
            EXPECT_EQ(challenge->asset(), hubDef->asset());
            EXPECT_EQ(challenge->levelType(), hubDef->levelType());
            EXPECT_NE(challenge->poiMission(), hubDef->poiMission());
        }
    }
    // These absolute values catch a shift of hub 0 itself, which the relative checks miss. Its
    // place is (415, 354): 415 - 130 = 285, 354 - 22 = 332, 354 - 116 = 238.
    const POIDef* ch1 = Database::instance()->getPOI(1);
    EXPECT_EQ(ch1->poiX(), 285);
    EXPECT_EQ(ch1->poiY(), 332);
    EXPECT_EQ(Database::instance()->getPOI(2)->poiY(), 238);
    EXPECT_EQ(Database::instance()->getPOI(3)->poiX(), 545);
}

TEST(POIDef, BaseWithoutPrerequisiteIsNeverLocked) {
    POIDef base;
    EXPECT_EQ(base.unlockPrerequisite(), "no_prerequisite");
    EXPECT_FALSE(base.isLocked());
    EXPECT_EQ(base.poiID(), -1);
}
