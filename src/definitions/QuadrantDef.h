// QuadrantDef: one corner of the battle map, an isometric grid of 5 lanes by 9 tiles around the
// central building. The four quadrants are built once with the registry and shared by every level;
// their geometry depends on the scale constant and the stored CloudKey::NUMBER_GAME_SCALE_MOD.
#pragma once

#include "definitions/LaneDef.h"
#include "definitions/TileDef.h"
#include "framework/TGElement.h"
#include "framework/TGGeometry.h"

#include <vector>

enum QUADRANT : int {
    QUADRANT_LOWER_LEFT = 0,
    QUADRANT_LOWER_RIGHT = 1,
    QUADRANT_UPPER_LEFT = 2,
    QUADRANT_UPPER_RIGHT = 3,
};
inline constexpr int QUADRANT_COUNT = 4;

// Only the element position is used, as the origin; a quadrant is never added to a scene or drawn.
class QuadrantDef : public TGElement {
public:
    // Builds the lanes and tiles for the current scale constant, stage centre and scale modifier.
    explicit QuadrantDef(int quadrant);

    static float isometricAngle() { return 28; }
    static int lanesTotal() { return 5; }
    static int tilesTotal() { return 9; }
    // The tile edge in points: scale constant × 48 × CloudKey::NUMBER_GAME_SCALE_MOD, truncated.
    static int tileSize();

    int quadrant() const { return _quadrant; }
    // Forward is the creatures' walking direction (tile 0 towards tile 8); reverse points back.
    float angleForward() const { return _angleForward; }
    float angleReverse() const { return _angleReverse; }
    float angleLeft() const { return _angleLeft; }
    float angleRight() const { return _angleRight; }
    // The origin, tile 0 of lane 0: whole numbers.
    float quadrantX() const { return position().x; }
    float quadrantY() const { return position().y; }
    const TGLine& laneSpacing() const { return _laneSpacing; }
    const TGLine& tileSpacing() const { return _tileSpacing; }

    const std::vector<engine::Ref<LaneDef>>& getLanes() const { return _lanes; }
    // Null (and a log line) outside the grid.
    LaneDef* getLaneOfIndex(int lane) const;
    TileDef* getTileWithLaneAndIndex(int lane, int tile) const;
    // The next tile of the same lane; null for the last tile.
    TileDef* getTileAfterTile(const TileDef* tile) const;

    // The nearest candidate within 1000 points, or null. Tile 8 is never a candidate; with
    // skipEntryTiles neither are 0 and 1; with freeOnly occupied and reserved tiles are skipped; a
    // laneSpan of n only accepts lanes whose n − 1 neighbours fit. Ties keep the earlier tile.
    TileDef* getTileClosestToPos(const TGPoint& pos, bool skipEntryTiles, bool freeOnly, int laneSpan) const;
    // Tile 0 of a random lane: where a creature enters.
    TileDef* getRandomEnemyTile() const;
    // A random lane's tile 2–7: where an item may stand.
    TileDef* getRandomWeaponTile() const;

    void clearData();
    void clearEnemyCounts();

private:
    int _quadrant;
    float _angleForward = 0;
    float _angleReverse = 0;
    float _angleLeft = 0;
    float _angleRight = 0;
    TGLine _laneSpacing;
    TGLine _tileSpacing;
    std::vector<engine::Ref<LaneDef>> _lanes;
};
