// The battle map's geometry and the tile search the player's drag uses.
#include "definitions/QuadrantDef.h"
#include "ScreenFixture.h"

#include <cmath>

namespace {

// Checks where the battle map's four quadrants place their tiles, and which tile a search from a
// given position returns. A quadrant holds five lanes of nine tiles and is computed from the
// screen constants and the scale modifier, so these must be set before it is built. The search
// tests place a point on or near a known tile and vary the filters. The remaining tests cover tile
// and lane state, neighbour lookups and random picks.
class QuadrantDefTest : public ScreenFixture {};

TGPoint at(const TileDef* tile, float dx = 0, float dy = 0) {
    return TGPointMath::makeX(tile->position().x + dx, tile->position().y + dy, 0);
}

// A point equally far from both tiles, off the segment between them so that the distances (which the
// search truncates to whole points) do not sit on an integer where rounding noise could split them.
TGPoint equidistant(const TileDef* a, const TileDef* b) {
    // The midpoint is moved 5 points at right angles to the segment, which keeps both distances
    // equal. For tiles 48 apart each distance becomes the root of 24² + 5², about 24.5, well away
    // from a whole number.
    const float dx = b->position().x - a->position().x, dy = b->position().y - a->position().y;
    const float length = std::hypot(dx, dy);
    return TGPointMath::makeX((a->position().x + b->position().x) / 2 - 5 * dy / length,
                              (a->position().y + b->position().y) / 2 + 5 * dx / length, 0);
}

} // namespace

TEST_F(QuadrantDefTest, TileSizeAndOriginOffsetsFollowTheScaleModifier) {
    struct Case {
        int graphicsType;
        float width, height, mod;
        int tileSize;
        float offsetX, offsetY; // origin distance from the stage centre
    };
    // The tile size is cut to a whole number, 48 × 1.2 = 57.6 giving 57, but the offsets scale
    // exactly: 510 × 1.2 = 612 and 190 × 1.2 = 228.
    const Case cases[] = {
        {2, 480, 320, 1.0f, 48, 510, 190},
        {2, 480, 320, 1.2f, 57, 612, 228},
        {3, 1280, 720, 1.0f, 96, 1020, 380},
        {3, 1280, 720, 1.2f, 115, 1224, 456},
    };
    for (const Case& c : cases) {
        // Must come before the tile size is read and the quadrants are built, as both follow the
        // current screen.
        useScreen(c.graphicsType, c.width, c.height, c.mod);
        EXPECT_EQ(QuadrantDef::tileSize(), c.tileSize);
        const float cx = ConstantsApp::_screenCenterStage.x, cy = ConstantsApp::_screenCenterStage.y;
        // Signs by quadrant: 0 and 2 lie on the smaller x side, 0 and 1 on the smaller y side.
        const float sx[] = {-1, 1, -1, 1}, sy[] = {-1, -1, 1, 1};
        for (int q = 0; q < QUADRANT_COUNT; ++q) {
            QuadrantDef quadrant(q);
            EXPECT_FLOAT_EQ(quadrant.quadrantX(), cx + sx[q] * c.offsetX) << "quadrant " << q;
            EXPECT_FLOAT_EQ(quadrant.quadrantY(), cy + sy[q] * c.offsetY) << "quadrant " << q;
        }
    }
}

TEST_F(QuadrantDefTest, TileCentresAreTheOriginPlusLaneAndTileSteps) {
    // The lane step turns by the left angle in quadrants 0 and 3 and by the right angle in 1 and 2.
    constexpr float kRadians = 3.14159265358979f / 180;
    for (int q = 0; q < QUADRANT_COUNT; ++q) {
        QuadrantDef quadrant(q);
        const float laneAngle = (q == 0 || q == 3) ? quadrant.angleLeft() : quadrant.angleRight();
        const float lx = std::cos(laneAngle * kRadians), ly = std::sin(laneAngle * kRadians);
        const float tx = std::cos(quadrant.angleForward() * kRadians);
        const float ty = std::sin(quadrant.angleForward() * kRadians);
        ASSERT_EQ(quadrant.getLanes().size(), 5u);
        for (int i = 0; i < 5; ++i) {
            ASSERT_EQ(quadrant.getLaneOfIndex(i)->getTiles().size(), 9u);
            for (int j = 0; j < 9; ++j) {
                const TileDef* tile = quadrant.getTileWithLaneAndIndex(i, j);
                EXPECT_EQ(tile->quadrant(), q);
                EXPECT_EQ(tile->lane(), i);
                EXPECT_EQ(tile->tileIndex(), j);
                // Tile (i, j) lies i lane steps and j forward steps from the origin, each 48
                // points long, so tile (0, 0) is the origin itself.
                EXPECT_NEAR(tile->position().x, quadrant.quadrantX() + 48 * (i * lx + j * tx), 0.01f);
                EXPECT_NEAR(tile->position().y, quadrant.quadrantY() + 48 * (i * ly + j * ty), 0.01f);
            }
        }
    }
}

TEST_F(QuadrantDefTest, AnglesPointForwardTowardsTheStageCentre) {
    const float centreX = ConstantsApp::_screenCenterStage.x, centreY = ConstantsApp::_screenCenterStage.y;
    for (int q = 0; q < QUADRANT_COUNT; ++q) {
        QuadrantDef quadrant(q);
        // Lane 2 is the middle of the five, and the tile index grows along the forward direction.
        const TileDef* first = quadrant.getTileWithLaneAndIndex(2, 0);
        const TileDef* last = quadrant.getTileWithLaneAndIndex(2, 8);
        const float firstDistance = std::hypot(first->position().x - centreX, first->position().y - centreY);
        const float lastDistance = std::hypot(last->position().x - centreX, last->position().y - centreY);
        EXPECT_LT(lastDistance, firstDistance) << "quadrant " << q;
        // Adding 360 keeps the value positive when the reverse angle has wrapped round: a forward
        // angle of 332 and a reverse of 152 give 152 - 332 + 360 = 180.
        EXPECT_FLOAT_EQ(std::fmod(quadrant.angleReverse() - quadrant.angleForward() + 360, 360), 180);
    }
}

TEST_F(QuadrantDefTest, ClosestTileNeverOffersTheLastTileOrSkippedEntryTiles) {
    QuadrantDef quadrant(0);
    for (int lane = 0; lane < 5; ++lane) {
        const TileDef* last = quadrant.getTileWithLaneAndIndex(lane, 8);
        // The point lies exactly on the last tile, so only its exclusion can make another tile the
        // answer.
        const TileDef* found = quadrant.getTileClosestToPos(at(last), false, false, 1);
        ASSERT_NE(found, nullptr);
        EXPECT_LT(found->tileIndex(), 8) << "lane " << lane;

        // Indices 0 and 1 are the entry tiles. The second argument decides whether the search
        // passes over them.
        for (int j : {0, 1}) {
            const TileDef* entry = quadrant.getTileWithLaneAndIndex(lane, j);
            EXPECT_EQ(quadrant.getTileClosestToPos(at(entry), false, false, 1), entry);
            const TileDef* skipped = quadrant.getTileClosestToPos(at(entry), true, false, 1);
            ASSERT_NE(skipped, nullptr);
            EXPECT_GE(skipped->tileIndex(), 2) << "lane " << lane << " tile " << j;
        }
    }
}

TEST_F(QuadrantDefTest, ClosestFreeTileSkipsOccupiedAndReservedTiles) {
    QuadrantDef quadrant(1);
    TileDef* target = quadrant.getTileWithLaneAndIndex(1, 4);
    // A reservation alone, without an occupant, is enough to take the tile out of a search for
    // free tiles. The third argument turns that filter on.
    target->doReserve(true);
    const TileDef* found = quadrant.getTileClosestToPos(at(target), true, true, 1);
    ASSERT_NE(found, nullptr);
    EXPECT_NE(found, target);
    EXPECT_EQ(quadrant.getTileClosestToPos(at(target), true, false, 1), target);

    // occupy marks a tile as taken even when the occupant is null, so this fills the whole grid.
    for (const auto& lane : quadrant.getLanes())
        for (const auto& tile : lane->getTiles())
            tile->occupy(nullptr);
    EXPECT_EQ(quadrant.getTileClosestToPos(at(target), true, true, 1), nullptr);
    EXPECT_NE(quadrant.getTileClosestToPos(at(target), true, false, 1), nullptr);
}

TEST_F(QuadrantDefTest, ClosestTileOnlyWithinAThousandPoints) {
    QuadrantDef quadrant(2);
    const TileDef* tile = quadrant.getTileWithLaneAndIndex(0, 2);
    // No other tile can come within range instead: this one is at most 4 + 6 steps of 48 points,
    // or 480, from the rest of the grid.
    EXPECT_EQ(quadrant.getTileClosestToPos(at(tile, 0, -2000), false, false, 1), nullptr);
    EXPECT_NE(quadrant.getTileClosestToPos(at(tile, 0, -990), false, false, 1), nullptr);
}

TEST_F(QuadrantDefTest, ClosestTileTiesKeepTheLowerLaneThenTheLowerIndex) {
    QuadrantDef quadrant(3);
    const TileDef* lane1 = quadrant.getTileWithLaneAndIndex(1, 4);
    const TileDef* lane2 = quadrant.getTileWithLaneAndIndex(2, 4);
    // Both distances truncate to the same whole number, so this result rests on the tie rule
    // alone.
    EXPECT_EQ(quadrant.getTileClosestToPos(equidistant(lane1, lane2), true, true, 1), lane1);

    const TileDef* index3 = quadrant.getTileWithLaneAndIndex(4, 3);
    const TileDef* index4 = quadrant.getTileWithLaneAndIndex(4, 4);
    EXPECT_EQ(quadrant.getTileClosestToPos(equidistant(index3, index4), true, true, 1), index3);
}

TEST_F(QuadrantDefTest, ClosestTileLeavesRoomForItemsSpanningLanes) {
    QuadrantDef quadrant(0);
    const TileDef* outer = quadrant.getTileWithLaneAndIndex(4, 5);
    // An item two lanes wide needs the found lane and the next one, so lane 3 is the highest that
    // fits. Six lanes fit nowhere in five, which gives null.
    const TileDef* found = quadrant.getTileClosestToPos(at(outer), true, true, 2);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->lane(), 3);
    EXPECT_EQ(quadrant.getTileClosestToPos(at(outer), true, true, 6), nullptr);
}

TEST_F(QuadrantDefTest, TileStateFollowsReserveOccupyAndVacate) {
    QuadrantDef quadrant(0);
    TileDef* tile = quadrant.getTileWithLaneAndIndex(2, 3);
    auto* occupant = reinterpret_cast<EntityEnemyBase*>(tile); // any address: never dereferenced
    tile->doReserve(true);
    // Occupying uses up the reservation, so the flag drops here, while vacate further down clears
    // both states.
    tile->occupy(occupant);
    EXPECT_FALSE(tile->reserved());
    EXPECT_TRUE(tile->occupied());
    EXPECT_EQ(tile->occupant(), occupant);
    tile->doReserve(true);
    tile->vacate();
    EXPECT_FALSE(tile->occupied());
    EXPECT_FALSE(tile->reserved());

    tile->occupy(occupant);
    LaneDef* lane = quadrant.getLaneOfIndex(2);
    lane->increaseEnemyNum();
    lane->increaseEnemyNum();
    // The lane keeps a count rather than a flag: two up and one down leaves 1, so it still has an
    // enemy.
    lane->decreaseEnemyNum();
    EXPECT_TRUE(lane->laneHasEnemy());
    // This resets the lane counts and leaves the tiles alone; clearData below resets both.
    quadrant.clearEnemyCounts();
    EXPECT_FALSE(lane->laneHasEnemy());
    EXPECT_TRUE(tile->occupied());
    lane->increaseEnemyNum();
    quadrant.clearData();
    EXPECT_FALSE(lane->laneHasEnemy());
    EXPECT_FALSE(tile->occupied());
    EXPECT_EQ(tile->occupant(), nullptr);
}

TEST_F(QuadrantDefTest, NeighbourLookupsStayInsideTheGrid) {
    QuadrantDef quadrant(1);
    TileDef* first = quadrant.getTileWithLaneAndIndex(3, 0);
    EXPECT_TRUE(first->isFirstTile());
    EXPECT_EQ(quadrant.getTileAfterTile(first), quadrant.getTileWithLaneAndIndex(3, 1));
    TileDef* last = quadrant.getTileWithLaneAndIndex(3, 8);
    EXPECT_TRUE(last->isLastTile());
    // Past the end of a lane or outside the grid the lookups return null, so callers must check
    // before using the result.
    EXPECT_EQ(quadrant.getTileAfterTile(last), nullptr);
    EXPECT_EQ(quadrant.getTileWithLaneAndIndex(5, 0), nullptr);
    EXPECT_EQ(quadrant.getTileWithLaneAndIndex(0, 9), nullptr);
    EXPECT_EQ(quadrant.getLaneOfIndex(-1), nullptr);
}

TEST_F(QuadrantDefTest, RandomTilesAreEntryTilesOrBuildableTiles) {
    QuadrantDef quadrant(2);
    bool lanesSeen[5] = {};
    bool indicesSeen[9] = {};
    // Each lane and each allowed index must show up at least once, hence the many draws.
    for (int n = 0; n < 2000; ++n) {
        const TileDef* entry = quadrant.getRandomEnemyTile();
        EXPECT_EQ(entry->tileIndex(), 0);
        lanesSeen[entry->lane()] = true;
        const TileDef* buildable = quadrant.getRandomWeaponTile();
        // Indices 2 to 7 leave out the two entry tiles and the last tile, the same limits the
        // closest-tile search keeps when it skips entry tiles.
        EXPECT_GE(buildable->tileIndex(), 2);
        EXPECT_LE(buildable->tileIndex(), 7);
        indicesSeen[buildable->tileIndex()] = true;
    }
    for (bool seen : lanesSeen)
        EXPECT_TRUE(seen);
    for (int j = 2; j <= 7; ++j)
        EXPECT_TRUE(indicesSeen[j]) << "index " << j;
}
