// The entities demo (fenceline --entities): the battle's entities moving on a map before the battle
// scene exists. The building at the centre, both builders walking out to tiles of one quadrant,
// building and walking back in a loop with their slots' build timers, coins and power-ups waiting
// to be tapped (a tap collects them and shows the popup), effect puffs from a pool, ambient life,
// the health bar and the summon meter filling and flashing. The scene plays the battle scene's
// part for the events the entities post (puffs, popups, built items).
#pragma once

#include "framework/TGScene.h"

class EntitySummonIcon;
class EntitySummonTimer;

class SceneEntitiesDemo : public TGScene {
public:
    enum Sheet { SHEET_BACKGROUND = 0, SHEET_GAME = 1, SHEET_EFFECTS = 2, SHEET_HUD = 3 };

    static engine::Ref<engine::Scene> scene();
    ~SceneEntitiesDemo() override;

    std::vector<engine::Ref<TGSpriteBatchDefinition>> spriteBatchFileArray() override;
    // Fills the asset registry from the pack's sheet definitions (the loading scene's job).
    void earlyInit() override;
    void generate() override;
    void initUI() override;
    void update(float dt) override;

    EntitySummonTimer* summonMeter() const { return _summonMeter.get(); }

private:
    void _stepSummonMeter(float dt);
    void _stepAmbient(float dt);

    float _time = 0;
    float _summonWait = 0;
    float _fireflyTimer = 0;
    engine::Ref<EntitySummonTimer> _summonMeter;
    engine::Ref<EntitySummonIcon> _summonIcon;
};
