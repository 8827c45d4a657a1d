// A lane lays its tiles along the quadrant's tile step from its own origin.
#include "definitions/LaneDef.h"

#include "definitions/QuadrantDef.h"
#include "engine/Log.h"

// Building a lane builds all its tiles at once: it stores its origin, then places tile j at the
// origin plus j tile steps and hands it its quadrant, lane and index. Lookups by index and the
// reset before a battle then work on that same list, which is not resized afterwards.
LaneDef::LaneDef(float x, float y, int quadrant, const TGLine& laneSpacing, const TGLine& tileSpacing,
                 int laneIndex)
    : _quadrant(quadrant), _laneIndex(laneIndex), _laneSpacing(laneSpacing), _tileSpacing(tileSpacing) {
    // Must come before the loop, which reads position() for each tile.
    setPosition(TGPointMath::makeX(x, y, 0));
    const int count = QuadrantDef::tilesTotal();
    _tiles.reserve(static_cast<size_t>(count));
    for (int j = 0; j < count; ++j) {
        // Tile 0 gets a zero step and so stands on the origin itself.
        const TGPoint step = TGPointMath::pointMultiplyBy(_tileSpacing.end, static_cast<float>(j));
        const TGPoint centre = TGPointMath::pointAddPoint(position(), step);
        _tiles.push_back(engine::make<TileDef>(centre.x, centre.y, quadrant, laneIndex, j));
    }
}

TileDef* LaneDef::getTileOfIndex(int index) const {
    if (index < 0 || index >= static_cast<int>(_tiles.size())) {
        engine::log("No tile %d in lane %d of quadrant %d", index, _laneIndex, _quadrant);
        return nullptr;
    }
    return _tiles[static_cast<size_t>(index)].get();
}

void LaneDef::clearData() {
    for (const auto& tile : _tiles)
        tile->clearData();
    _enemyCount = 0;
}
