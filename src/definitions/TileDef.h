// TileDef: one tile of the battle map's grid, its centre and the little live state a battle keeps
// on it (which item stands there, whether a builder is on the way). Tiles belong to their lane.
#pragma once

#include "framework/TGElement.h"
#include "framework/TGGeometry.h"

class EntityEnemyBase;

// Only the element position is used, as the tile centre; a tile is never added to a scene or drawn.
class TileDef : public TGElement {
public:
    TileDef(float x, float y, int quadrant, int lane, int tileIndex);

    int quadrant() const { return _quadrant; }
    int lane() const { return _lane; }
    int tileIndex() const { return _tileIndex; }

    // The item standing here; not owned.
    EntityEnemyBase* occupant() const { return _occupant; }
    bool occupied() const { return _occupied; }
    bool reserved() const { return _reserved; }
    // An item built on a for-reference tile does not occupy it.
    bool forReference() const { return _forReference; }
    void forReference(bool value) { _forReference = value; }

    // Set when the player drops an item here, before the builder has built it.
    void doReserve(bool value) { _reserved = value; }
    // The item now stands here; any reservation is used up.
    void occupy(EntityEnemyBase* occupant);
    // The item is gone. The occupant pointer stays as it was; only occupied() tells.
    void vacate();
    void clearData();

    bool isFirstTile() const { return _tileIndex == 0; }
    bool isLastTile() const;

private:
    int _quadrant;
    int _lane;
    int _tileIndex;
    EntityEnemyBase* _occupant = nullptr;
    bool _occupied = false;
    bool _reserved = false;
    bool _forReference = false;
};
