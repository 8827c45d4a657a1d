// The two battle-map decorations that stand still: the defended building at the map's centre, drawn
// for the battle's location, and the placement highlight that follows a dragged item.
#pragma once

#include "entities/EntityEnemyBase.h"
#include "entities/TileElement.h"

class TGSpriteBatch;

// The home building. It takes no damage: creatures that reach it lower the player's health.
class EntityBuilding : public EntityEnemyBase {
public:
    // Drawn for the stored NUMBER_GAME_WORLD_TYPE (0–4). Made with
    // EntityEnemyBase::createAtPoint<EntityBuilding>(batch, mode, position, zero velocity).
    EntityBuilding();

    using EntityEnemyBase::construct;
    // The point-based set-up, standing (no fade-in); location 1's building sits a little up-left.
    void construct(TGSpriteBatch* batch, GAME_MODE mode, TGPoint position, TGPoint velocity) override;
    void initAnimations(TGSpriteBatch* batch) override;
    float scaleBase() const override;
    int healthStates() const override { return 1; }
    void updateHealthState() override;

    // The sheet picture prefix of a location's building; location 0 for one outside 0–4.
    static const char* sheetForWorldType(int worldType);

private:
    int _worldType;
};

// Shown and moved by the world while the player drags an item; hidden otherwise.
class EntityPreview : public TileElement {
public:
    // Invisible (opacity 0) at the position.
    static engine::Ref<EntityPreview> create(TGSpriteBatch* batch, TGPoint position);

    void initAnimations(TGSpriteBatch* batch) override;
    float zSort() const override { return 0; }
    // Scales the picture in both directions to 1.75 · scaleX · the scale modifier.
    void setScaleX(float scaleX) override;
};
