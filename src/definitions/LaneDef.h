// LaneDef: one lane of a quadrant, nine tiles from the creatures' entry (tile 0) to the building
// (tile 8), and the count of creatures walking in it, which items ask before they act.
#pragma once

#include "definitions/TileDef.h"
#include "framework/TGElement.h"
#include "framework/TGGeometry.h"

#include <vector>

// Only the element position is used, as tile 0 of the lane; a lane is never added to a scene or drawn.
class LaneDef : public TGElement {
public:
    LaneDef(float x, float y, int quadrant, const TGLine& laneSpacing, const TGLine& tileSpacing,
            int laneIndex);

    int quadrant() const { return _quadrant; }
    int laneIndex() const { return _laneIndex; }

    const std::vector<engine::Ref<TileDef>>& getTiles() const { return _tiles; }
    // Null (and a log line) for an index outside the lane.
    TileDef* getTileOfIndex(int index) const;
    const TGLine& tileSpacing() const { return _tileSpacing; }
    const TGLine& laneSpacing() const { return _laneSpacing; }

    void increaseEnemyNum() { _enemyCount += 1; }
    void decreaseEnemyNum() { _enemyCount -= 1; }
    bool laneHasEnemy() const { return _enemyCount > 0; }
    float enemyCount() const { return _enemyCount; }

    void clearEnemyCounts() { _enemyCount = 0; }
    void clearData();

private:
    int _quadrant;
    int _laneIndex;
    TGLine _laneSpacing;
    TGLine _tileSpacing;
    std::vector<engine::Ref<TileDef>> _tiles;
    float _enemyCount = 0;
};
