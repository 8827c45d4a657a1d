// The stand-ins of AppWorldEntities.h and the link from a creature type to its class.
#include "world/AppWorldEntities.h"

#include "engine/NotificationCenter.h"
#include "framework/ConstantsApp.h"
#include "framework/TGCloud.h"
#include "framework/TGCloudKeys.h"
#include "framework/TGEvents.h"
#include "world/AppWorld.h"

WaveArrowStandIn::WaveArrowStandIn(TGSpriteBatch* batch, engine::Rect rect) : TGElement(batch, rect) {
    setLifeTimer(4);
    engine::NotificationCenter::instance().observe(ConstantsEvent::EVENT_CHANGE_QUADRANT, this,
                                                   [this](engine::Dictionary*) { doDeath(); });
}

WaveArrowStandIn::~WaveArrowStandIn() {
    engine::NotificationCenter::instance().remove(this);
}

void WaveArrowStandIn::update(float dt) {
    TGElement::update(dt);
    _blinkTimer -= dt;
    if (_blinkTimer < 0) {
        _blinkTimer = 0.5f;
        setOpacity(getOpacity() == 0 ? 255 : 0);
    }
}

WaveIndicatorStandIn::WaveIndicatorStandIn(TGSpriteBatch* batch, engine::Rect rect, int wave, float scale)
    : TGElement(batch, rect), _wave(wave) {
    setAnchorPoint({0.5f, 0.5f});
    setScale(scale);
    setPosition(
        TGPointMath::makeX(ConstantsApp::_screenCenter.x, 0.2f * ConstantsApp::_screenSize.height, 0));
    setLifeTimer(3);
}

void WaveIndicatorStandIn::update(float dt) {
    TGElement::update(dt);
    if (TGCloud::instance()->getBoolean(CloudKey::BOOL_SUMMONING)) {
        doDeath();
        return;
    }
    if (!_leaving && lifeTimer() < 1) {
        _leaving = true;
        _startSlide(false);
    }
}

engine::Ref<EntityEnemyBase> createGameEnemy(int, TGSpriteBatch*, GAME_MODE, TileDef*) {
    return nullptr;
}

void attachWorld(EntityEnemyBase* enemy, AppWorld* world) {
    enemy->setWorld(world);
}
