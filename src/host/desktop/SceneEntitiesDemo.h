// The entities demo (fenceline --entities): the battle's entities moving on a map before the battle
// scene exists. The building at the centre, both builders walking out to tiles of one quadrant,
// building and walking back in a loop with their slots' build timers, coins and power-ups waiting
// to be tapped (a tap collects them and shows the popup), effect puffs from a pool, ambient life,
// the health bar and the summon meter filling and flashing, and a wave banner with its arrow now
// and then. The scene plays the battle scene's
// part for the events the entities post (puffs, popups, built items).
#pragma once

#include "entities/EntityPoofPool.h"
#include "framework/TGScene.h"

#include <vector>

class EntityBuildTimer;
class EntityBuilder;
class EntityDropBase;
class EntitySummonIcon;
class EntitySummonTimer;
class TileDef;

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
    const std::vector<engine::Ref<EntityBuilder>>& builders() const { return _builders; }
    const std::vector<engine::Ref<EntityBuildTimer>>& buildTimers() const { return _timers; }
    // The drops lying on the map now.
    const std::vector<engine::Ref<EntityDropBase>>& drops() const { return _drops; }
    const EntityPoofPool& puffs() const { return _puffs; }

    // How many drops lie on the map at once; a collected or expired one is replaced after a while.
    static constexpr size_t kDropsLying = 5;

private:
    void _stepSummonMeter(float dt);
    void _stepAmbient(float dt);
    void _stepBuilders();
    void _stepDrops(float dt);
    void _addDrop();
    void _stepWaveNotice(float dt);
    TileDef* _randomTile(int first, int last) const;
    // The battle scene's part: puffs from the pool, popups, built items.
    void _onSpawnPoof(engine::Dictionary* payload);
    void _onSpawnPopup(engine::Dictionary* payload);
    void _onSpawnWeapon(engine::Dictionary* payload);

    float _time = 0;
    float _summonWait = 0;
    float _fireflyTimer = 0;
    engine::Ref<EntitySummonTimer> _summonMeter;
    engine::Ref<EntitySummonIcon> _summonIcon;
    std::vector<engine::Ref<EntityBuilder>> _builders;
    std::vector<engine::Ref<EntityBuildTimer>> _timers;
    std::vector<engine::Ref<EntityDropBase>> _drops;
    EntityPoofPool _puffs;
    float _dropTimer = 0;
    float _hitTimer = 0;
    float _waveTimer = 0;
    int _wave = 0;
    size_t _nextJob = 0;
};
