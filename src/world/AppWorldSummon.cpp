// AppWorld: summoning. A full meter and a tap on its icon call the location's character; the
// curtain covers the map and the battle's own time stands still until the character's show posts
// the screen clear, which hits every creature and item in the quadrant in view.
#include "world/AppWorld.h"

#include "definitions/ConstantsGame.h"
#include "engine/Log.h"
#include "engine/NotificationCenter.h"
#include "framework/ConstantsApp.h"
#include "framework/TGCloud.h"
#include "framework/TGCloudKeys.h"
#include "framework/TGEvents.h"
#include "framework/TGUtilSound.h"

namespace {

constexpr int kSummonBatch = 2;
constexpr engine::Color3 kDamageTint{255, 0, 0};
// The curtain over everything of the map, the character above it, its props above that.
constexpr int kCurtainZ = 0;
constexpr int kCharacterZ = 1;
constexpr int kPropZ = 2;

struct SummonRow {
    engine::Color3 curtain;
    engine::Ref<EntitySummonBase> (*make)(TGSpriteBatch*);
};

template <typename T>
engine::Ref<EntitySummonBase> makeCharacter(TGSpriteBatch* batch) {
    return engine::make<T>(batch);
}

// By location.
constexpr SummonRow kSummons[] = {
    {{255, 255, 255}, makeCharacter<EntitySummonGnomeTitan>},
    {{200, 100, 100}, makeCharacter<EntitySummonBrockFistwell>},
    {{0, 0, 200}, makeCharacter<EntitySummonMomAndPop>},
    {{150, 100, 200}, makeCharacter<EntitySummonTheUrsagon>},
    {{0, 0, 150}, makeCharacter<EntitySummonAeonTot>},
};

bool inQuadrant(const EntityEnemyBase& entity, int quadrant) {
    return entity.tile() && entity.tile()->quadrant() == quadrant;
}

} // namespace

void AppWorld::_addSummonNotifications() {
    auto& centre = engine::NotificationCenter::instance();
    auto bind = [this, &centre](const char* name, void (AppWorld::*handler)(engine::Dictionary*)) {
        centre.observe(name, this,
                       [this, handler](engine::Dictionary* payload) { (this->*handler)(payload); });
    };
    bind(ConstantsEvent::EVENT_SPAWN_SCREEN_CLEAR, &AppWorld::_onSpawnScreenClear);
    bind(ConstantsEvent::EVENT_SPAWN_SUMMON_GNOME, &AppWorld::_onSpawnGnome);
    bind(ConstantsEvent::EVENT_SPAWN_SUMMON_POOF, &AppWorld::_onSpawnSummonPoof);
    bind(ConstantsEvent::EVENT_SPAWN_SCREEN_COLOR_CHANGE, &AppWorld::_onSpawnScreenColorChange);
}

void AppWorld::_removeSummonNotifications() {
    auto& centre = engine::NotificationCenter::instance();
    for (const char* name :
         {ConstantsEvent::EVENT_SPAWN_SCREEN_CLEAR, ConstantsEvent::EVENT_SPAWN_SUMMON_GNOME,
          ConstantsEvent::EVENT_SPAWN_SUMMON_POOF, ConstantsEvent::EVENT_SPAWN_SCREEN_COLOR_CHANGE})
        centre.remove(this, name);
}

void AppWorld::_buttonSummon() {
    doSummon();
}

void AppWorld::doSummon() {
    TGCloud* store = TGCloud::instance();
    if (store->getBoolean(CloudKey::BOOL_PAUSED) || store->getBoolean(CloudKey::BOOL_SUMMONING) ||
        _gameState != STATE_FIGHT || !_summonMeter || !_summonMeter->ready() ||
        _zoom != ConstantsGame::zoomIn())
        return;
    TGSpriteBatch* batch = spriteBatch(kSummonBatch);
    if (!batch) {
        engine::log("Summon: no summon sheet");
        return;
    }
    for (const auto& popup : _popups)
        popup->setVisible(false);
    _showRemoveButton(false);
    _stopPreviewing();
    engine::NotificationCenter::instance().post(ConstantsEvent::EVENT_CHANGE_QUADRANT);
    store->soundManager()->playEffect("sounds/hm_explosion.mp3");
    store->setBoolean(CloudKey::BOOL_SUMMONING, true);
    // The magnifying glass reads the summoning flag: off and hidden now.
    _setFightButtons(true);

    int location = _levelType;
    if (location < 0 || location >= static_cast<int>(std::size(kSummons))) {
        engine::log("Summon: no character for location %d; the titan comes", location);
        location = 0;
    }
    const SummonRow& row = kSummons[location];
    _summonBackground = engine::make<EntitySummonBG>(batch);
    _summonBackground->setColorToR(row.curtain.r, row.curtain.g, row.curtain.b);
    _summonBackground->setScale(ConstantsApp::scaleConstant() * 1.1f);
    addElement(_summonBackground, kCurtainZ);
    _summonCharacter = row.make(batch);
    addElement(_summonCharacter, kCharacterZ);
}

void AppWorld::_onSpawnScreenClear(engine::Dictionary* payload) {
    // Only the end of a summon clears the screen; a stray post outside one changes nothing.
    TGCloud* store = TGCloud::instance();
    if (!store->getBoolean(CloudKey::BOOL_SUMMONING)) {
        engine::log("Screen clear outside a summon ignored");
        return;
    }
    if (_summonBackground)
        _summonBackground->doOut();
    _summonBackground = nullptr;
    _summonCharacter = nullptr;
    if (_summonMeter)
        _summonMeter->doCooldown(ConstantsGame::summonCooldownTime());
    store->setBoolean(CloudKey::BOOL_SUMMONING, false);
    _setFightButtons(_gameState == STATE_FIGHT && !store->getBoolean(CloudKey::BOOL_PAUSED));
    for (const auto& popup : _popups)
        popup->setVisible(true);

    const float damage = payload ? payload->get(ConstantsEvent::KEY_DAMAGE).asFloat() : 0;
    // A creature's death can post events that change the lists: hit a copy. (A second clear from
    // within is turned away above, as the summon has ended, so the one copy list is enough.)
    // By index, each held while it is hit: something entering meanwhile makes room in the copy.
    for (auto* list : {&_enemies, &_weapons}) {
        _screenClearHits.assign(list->begin(), list->end());
        for (size_t i = 0, count = _screenClearHits.size(); i < count; ++i) {
            const engine::Ref<EntityEnemyBase> entity = _screenClearHits[i];
            if (inQuadrant(*entity, _currentQuadrant))
                entity->doModifyHP(-damage, kDamageTint);
        }
    }
    _screenClearHits.clear();
}

void AppWorld::_onSpawnGnome(engine::Dictionary*) {
    if (TGSpriteBatch* batch = spriteBatch(kSummonBatch))
        addElement(engine::make<EntitySummonGnome>(batch), kPropZ);
}

void AppWorld::_onSpawnSummonPoof(engine::Dictionary*) {
    if (TGSpriteBatch* batch = spriteBatch(kSummonBatch))
        addElement(engine::make<EntitySummonPoof>(batch), kPropZ);
}

void AppWorld::_onSpawnScreenColorChange(engine::Dictionary*) {
    if (_summonBackground)
        _summonBackground->setColorToR(200, 200, 200);
}
