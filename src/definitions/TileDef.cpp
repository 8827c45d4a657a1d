// Tile state changes; the geometry of a tile is fixed at construction.
#include "definitions/TileDef.h"

#include "definitions/QuadrantDef.h"

// Position and grid indices are fixed here, while occupy, vacate and clearData only switch the
// live state.
TileDef::TileDef(float x, float y, int quadrant, int lane, int tileIndex)
    : _quadrant(quadrant), _lane(lane), _tileIndex(tileIndex) {
    setPosition(TGPointMath::makeX(x, y, 0));
}

void TileDef::occupy(EntityEnemyBase* occupant) {
    _reserved = false;
    _occupied = true;
    _occupant = occupant;
}

void TileDef::vacate() {
    _reserved = false;
    _occupied = false;
}

// Unlike vacate, this also drops the occupant pointer; the for-reference flag keeps its value.
void TileDef::clearData() {
    _occupant = nullptr;
    _occupied = false;
    _reserved = false;
}

bool TileDef::isLastTile() const {
    return _tileIndex + 1 == QuadrantDef::tilesTotal();
}
