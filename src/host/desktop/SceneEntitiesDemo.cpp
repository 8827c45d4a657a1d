// The entities demo: its map, its HUD and the small part of the battle scene's work it does.
#include "host/desktop/SceneEntitiesDemo.h"

#include "definitions/ConstantsGame.h"
#include "definitions/Database.h"
#include "engine/Log.h"
#include "engine/Services.h"
#include "entities/DisplayHealth.h"
#include "entities/EntityAmbient.h"
#include "entities/EntityBG.h"
#include "entities/EntitySummonTimer.h"
#include "framework/ConstantsApp.h"
#include "framework/TGCloud.h"
#include "framework/TGCloudKeys.h"
#include "framework/TGFormulas.h"
#include "framework/TGLabel.h"
#include "framework/TGUtilAssetManager.h"

#include <cmath>

namespace {

// The summon meter fills this many times faster than in a battle, so a viewer sees it full.
constexpr float kSummonSpeedUp = 12;
constexpr float kSummonFullSeconds = 2;
constexpr float kFireflyEvery = 0.7f;

TGUtilAssetManager* assets() {
    return TGCloud::instance()->assetManager();
}

engine::Rect rectOf(const char* assetId) {
    return assets()->getScaledRectByAssetId(assetId);
}

} // namespace

engine::Ref<engine::Scene> SceneEntitiesDemo::scene() {
    return TGScene::scene<SceneEntitiesDemo>();
}

SceneEntitiesDemo::~SceneEntitiesDemo() = default;

std::vector<engine::Ref<TGSpriteBatchDefinition>> SceneEntitiesDemo::spriteBatchFileArray() {
    return {TGSpriteBatchDefinition::create("l1", "bg", true, TGSpriteBatchDefinition::PIXEL_FORMAT_RGB565,
                                            false),
            TGSpriteBatchDefinition::create("l1_game", "l1_game", false, 0, false),
            TGSpriteBatchDefinition::create("effects", "effects", false, 0, false),
            TGSpriteBatchDefinition::create("hud", "hud", false, 0, false)};
}

void SceneEntitiesDemo::earlyInit() {
    for (const char* sheet : {"effects", "l1_game", "hud"}) {
        auto text = engine::Services::files().readFile(TGSpriteBatchDefinition::dataPath(sheet));
        if (!text) {
            engine::log("Entities demo: no definition file for the %s sheet", sheet);
            continue;
        }
        assets()->addImageAssetsFromSheetText(*text);
    }
    TGCloud* cloud = TGCloud::instance();
    cloud->setNumber(CloudKey::NUMBER_GAME_WORLD_TYPE, 0);
    cloud->setNumber(CloudKey::NUMBER_GAME_HEALTH_MAX, 100);
    cloud->setNumber(CloudKey::NUMBER_GAME_HEALTH, 100);
    cloud->setNumber(CloudKey::NUMBER_GAME_WAVE, 0);
    // The registry sets the scale modifier the battle's sizes use.
    Database::instance();
}

void SceneEntitiesDemo::generate() {
    float s = ConstantsApp::scaleConstant();
    float mod = TGCloud::instance()->getNumber(CloudKey::NUMBER_GAME_SCALE_MOD);
    engine::Vec2 stage = ConstantsApp::_screenCenterStage;
    // The camera looks at quadrant 0's lanes and the building at their end.
    TileDef* middle = Database::instance()->getQuadrant(QUADRANT_LOWER_LEFT)->getTileWithLaneAndIndex(2, 4);
    camera =
        TGPointMath::makeX((middle->position().x + stage.x) / 2, (middle->position().y + stage.y) / 2, 0);

    auto background =
        engine::make<EntityBG>(spriteBatch(SHEET_BACKGROUND), engine::makeRect(0, 0, 1024 * s, 576 * s));
    background->setAnchorPoint({0.5f, 0.5f});
    background->setPosition(TGPointMath::makeX(stage.x, stage.y + 25 * s, 0));
    background->setScale(1.3f * mod);
    addElement(background, 0);

    TGSpriteBatch* game = spriteBatch(SHEET_GAME);
    game->setSortResolution(1000);
    game->setSortExtent(ConstantsApp::_screenSize.height);

    auto glow = engine::make<EntityLightGlow>(game, rectOf("AssetLightGlow1"));
    glow->setAnchorPoint({0.5f, 0.5f});
    glow->setPosition(TGPointMath::makeX(stage.x, stage.y - 40 * s, 0));
    glow->setScale(2);
    addElement(glow, 0);
}

void SceneEntitiesDemo::initUI() {
    float s = ConstantsApp::scaleConstant();
    engine::Vec2 centre = ConstantsApp::_screenCenter;
    TGSpriteBatch* hud = spriteBatch(SHEET_HUD);
    TGCloud* cloud = TGCloud::instance();

    // The health bar as the battle lays it out: the container and the two halves (the placeholder
    // pack's cover picture would hide them).
    float y0 = std::trunc(4 * s);
    auto container = engine::make<TGElement>(hud, rectOf("AssetUIHealthContainer1"), true);
    container->setAnchorPoint({0.5f, 1});
    container->setMovesWithCamera(true);
    container->setPosition(TGPointMath::makeX(centre.x + 3 * s, y0, 0));
    addElement(container, 0);
    float max = cloud->getNumber(CloudKey::NUMBER_GAME_HEALTH_MAX);
    for (float side : {-1.0f, 1.0f}) {
        auto bar =
            engine::make<DisplayHealth>(hud, rectOf("AssetUIHealthBar1"), CloudKey::NUMBER_GAME_HEALTH, max);
        bar->setAnchorPoint({side < 0 ? 1.0f : 0.0f, 0.5f});
        bar->setMovesWithCamera(true);
        bar->setPosition(TGPointMath::makeX(centre.x + side * 10 * s, y0 + 21 * s, 0));
        addElement(bar, 0);
    }

    // The summon meter and its icon at the bottom of the item bar.
    TGPoint meterAt = TGPointMath::makeX(ConstantsApp::_modXPixel + 30 * s, 270 * s, 0);
    _summonMeter = engine::make<EntitySummonTimer>(hud, rectOf("AssetUISummonCharge1"));
    _summonMeter->setAnchorPoint({0.5f, 0.5f});
    _summonMeter->setMovesWithCamera(true);
    _summonMeter->setPosition(meterAt);
    addElement(_summonMeter, 0);
    _summonIcon = engine::make<EntitySummonIcon>(hud, rectOf("AssetUISummonIcon1"));
    _summonIcon->setAnchorPoint({0.5f, 0.5f});
    _summonIcon->setMovesWithCamera(true);
    _summonIcon->setScale(0.5f);
    _summonIcon->setPosition(meterAt);
    addElement(_summonIcon, 0);
    _summonMeter->setSymbol(_summonIcon.get());
    _summonMeter->doCooldown(ConstantsGame::summonCooldownTime());

    auto title = engine::make<TGLabel>("fenceline --entities   tap the coins and power-ups",
                                       "HelveticaNeue-Bold", 9.0f, nullptr);
    title->setMovesWithCamera(true);
    title->setLabelColor({255, 255, 255});
    title->setPosition(
        TGPointMath::makeX(ConstantsApp::_modXPixel + 8 * s, ConstantsApp::_screenSize.height - 6 * s, 0));
    title->setLabelAnchor({0, 0});
    addElement(title, 20);
}

void SceneEntitiesDemo::update(float dt) {
    _time += dt;
    _stepSummonMeter(dt);
    _stepAmbient(dt);
    // The building's health sinks and recovers, so the bar moves.
    float health = 60 + 40 * std::cos(_time * 0.8f);
    TGCloud::instance()->setNumber(CloudKey::NUMBER_GAME_HEALTH, std::round(health));
}

// The battle counts the summon time down; here it runs faster and refills after a short pause.
void SceneEntitiesDemo::_stepSummonMeter(float dt) {
    TGCloud* cloud = TGCloud::instance();
    float remaining = cloud->getNumber(CloudKey::NUMBER_GAME_TIME_SUMMON);
    if (remaining > 0) {
        remaining -= dt * kSummonSpeedUp;
        if (remaining <= 0) {
            _summonMeter->doCooldownCompleteAndFlash(true);
            _summonWait = kSummonFullSeconds;
        } else {
            cloud->setNumber(CloudKey::NUMBER_GAME_TIME_SUMMON, remaining);
        }
        return;
    }
    _summonWait -= dt;
    if (_summonWait <= 0)
        _summonMeter->doCooldown(ConstantsGame::summonCooldownTime());
}

void SceneEntitiesDemo::_stepAmbient(float dt) {
    _fireflyTimer -= dt;
    if (_fireflyTimer > 0)
        return;
    _fireflyTimer += kFireflyEvery;
    engine::Size screen = ConstantsApp::_screenSize;
    auto firefly = engine::make<EntityFirefly>(spriteBatch(SHEET_GAME), rectOf("AssetFirefly1"));
    firefly->setAnchorPoint({0.5f, 0.5f});
    firefly->setSortOffset(200 * ConstantsApp::scaleConstant());
    float x = camera.x + (2 * static_cast<float>(TGFormulas::randomDouble()) - 1) * screen.width / 4;
    float y = camera.y + (2 * static_cast<float>(TGFormulas::randomDouble()) - 1) * screen.height / 4;
    firefly->setPosition(TGPointMath::makeX(x, y, 0));
    addElement(firefly, 0);
}
