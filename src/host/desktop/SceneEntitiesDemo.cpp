// The entities demo: its map, its HUD and the small part of the battle scene's work it does.
#include "host/desktop/SceneEntitiesDemo.h"

#include "definitions/ConstantsGame.h"
#include "definitions/Database.h"
#include "definitions/QuadrantDef.h"
#include "engine/Log.h"
#include "engine/NotificationCenter.h"
#include "engine/Services.h"
#include "entities/DisplayHealth.h"
#include "entities/EntityAmbient.h"
#include "entities/EntityBG.h"
#include "entities/EntityBuildTimer.h"
#include "entities/EntityBuilder.h"
#include "entities/EntityBuilding.h"
#include "entities/EntityDropBase.h"
#include "entities/EntityPopup.h"
#include "entities/EntitySummonTimer.h"
#include "entities/EntityWaveArrow.h"
#include "framework/ConstantsApp.h"
#include "framework/TGCloud.h"
#include "framework/TGCloudKeys.h"
#include "framework/TGEvents.h"
#include "framework/TGFormulas.h"
#include "framework/TGLabel.h"
#include "framework/TGUtilAssetManager.h"

#include <algorithm>
#include <cmath>

namespace {

// The summon meter fills this many times faster than in a battle, so a viewer sees it full.
constexpr float kSummonSpeedUp = 12;
// Seconds the meter rests at full before _stepSummonMeter starts it again.
constexpr float kSummonFullSeconds = 2;
constexpr float kFireflyEvery = 0.7f;
// A lost drop comes back after this long; a hit puff shows this often.
constexpr float kDropEvery = 1.5f;
constexpr float kHitEvery = 0.35f;
constexpr float kWaveEvery = 8;
// The item the builders build, and the puffs the demo's "hits" show, in turn.
constexpr WEAPON kDemoItem = WEAPON_FENCE;
// _stepDrops picks an index from 0 to 3 here, so a change in length needs the same change in its
// random call.
constexpr POOF_TYPE kHitPuffs[] = {POOF_SMACK, POOF_DESTROYED, POOF_POWDER, POOF_SKULL};
// Repeating an entry raises its share: coins hold three of the six places. _addDrop's random
// maximum of 5 is the last index and has to follow the length.
constexpr DROP_TYPE kDropTypes[] = {DROP_COIN, DROP_COIN, DROP_HASTE, DROP_COIN, DROP_HEALTH, DROP_POWER};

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

// The three handlers set up in generate() capture this as a plain pointer, so they have to be gone
// before the object is.
SceneEntitiesDemo::~SceneEntitiesDemo() {
    engine::NotificationCenter::instance().remove(this);
}

// The order must match the Sheet enum, whose values are the indexes passed to spriteBatch()
// throughout the scene.
std::vector<engine::Ref<TGSpriteBatchDefinition>> SceneEntitiesDemo::spriteBatchFileArray() {
    return {TGSpriteBatchDefinition::create("l1", "bg", true, TGSpriteBatchDefinition::PIXEL_FORMAT_RGB565,
                                            false),
            TGSpriteBatchDefinition::create("l1_game", "l1_game", false, 0, false),
            TGSpriteBatchDefinition::create("effects", "effects", false, 0, false),
            TGSpriteBatchDefinition::create("hud", "hud", false, 0, false)};
}

// Registers the pictures that rectOf looks up later and sets the game's numbers to a starting
// state. Both have to be in place before generate() and initUI(), which read them while building
// their elements.
void SceneEntitiesDemo::earlyInit() {
    for (const char* sheet : {"effects", "l1_game", "hud"}) {
        auto text = engine::Services::files().readFile(TGSpriteBatchDefinition::dataPath(sheet));
        // A sheet without its definition is logged and passed over, so the remaining sheets are
        // still registered.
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

// Builds the map side of the demo: camera, ground, building, puff pool and event handlers. The
// pool is created before the handlers are registered, since _onSpawnPoof draws on it.
void SceneEntitiesDemo::generate() {
    float s = ConstantsApp::scaleConstant();
    float mod = TGCloud::instance()->getNumber(CloudKey::NUMBER_GAME_SCALE_MOD);
    engine::Vec2 stage = ConstantsApp::_screenCenterStage;
    // The camera looks at quadrant 0's lanes, a little toward the building at their end.
    TileDef* middle = Database::instance()->getQuadrant(QUADRANT_LOWER_LEFT)->getTileWithLaneAndIndex(2, 4);
    TGPoint lanes = middle->position();
    // The camera goes 30 percent of the way from the tile to the stage centre: with the tile at x
    // 100 and the centre at 200 it stands at 130.
    camera =
        TGPointMath::makeX(lanes.x + 0.3f * (stage.x - lanes.x), lanes.y + 0.3f * (stage.y - lanes.y), 0);

    auto background =
        engine::make<EntityBG>(spriteBatch(SHEET_BACKGROUND), engine::makeRect(0, 0, 1024 * s, 576 * s));
    background->setAnchorPoint({0.5f, 0.5f});
    background->setPosition(TGPointMath::makeX(stage.x, stage.y + 25 * s, 0));
    background->setScale(1.3f * mod);
    addElement(background, 0);

    TGSpriteBatch* game = spriteBatch(SHEET_GAME);
    game->setSortResolution(1000);
    game->setSortExtent(ConstantsApp::_screenSize.height);

    auto building = EntityEnemyBase::createAtPoint<EntityBuilding>(
        game, GAME_MODE_STORY, TGPointMath::makeX(stage.x, stage.y, 0), TGPointMath::zero());
    addElement(building, 0);

    // The pool's puffs join the scene once, here. That is why later addPoof calls are not followed
    // by addElement, as a new popup or drop is.
    _puffs.create(spriteBatch(SHEET_EFFECTS), mod);
    for (const auto& puff : _puffs.puffs())
        addElement(puff, 0);

    auto& centre = engine::NotificationCenter::instance();
    // The entities post these events without knowing who answers. Registering under this lets the
    // destructor drop the three handlers in one call.
    centre.observe(ConstantsEvent::EVENT_SPAWN_POOF, this,
                   [this](engine::Dictionary* p) { _onSpawnPoof(p); });
    centre.observe(ConstantsEvent::EVENT_SPAWN_POPUP, this,
                   [this](engine::Dictionary* p) { _onSpawnPopup(p); });
    centre.observe(ConstantsEvent::EVENT_SPAWN_WEAPON, this,
                   [this](engine::Dictionary* p) { _onSpawnWeapon(p); });

    auto glow = engine::make<EntityLightGlow>(game, rectOf("AssetLightGlow1"));
    glow->setAnchorPoint({0.5f, 0.5f});
    glow->setPosition(TGPointMath::makeX(stage.x, stage.y - 40 * s, 0));
    glow->setScale(2);
    addElement(glow, 0);
}

// Lays out the elements that stay put on the screen, then the builders with their slots and the
// first drops. Whatever should not scroll with the map gets setMovesWithCamera(true).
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
    // The left bar is anchored at its right edge and the right bar at its left edge, so they
    // extend outward from a gap of 20 * s around the centre. With s = 2 and the centre at 400
    // their inner edges are at 380 and 420.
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
    // The icon is handed over once both elements exist and before the first cooldown starts. Later
    // cooldowns are started by _stepSummonMeter.
    _summonMeter->setSymbol(_summonIcon.get());
    _summonMeter->doCooldown(ConstantsGame::summonCooldownTime());

    // The builders where the battle puts them, and a slot build timer for each, in the item bar.
    QuadrantDef* home = Database::instance()->getQuadrant(QUADRANT_LOWER_LEFT);
    // The position in _builders is the slot number. _timers is filled in the same order below, and
    // _stepBuilders relies on both lists matching index for index.
    _builders.push_back(EntityEnemyBase::createOnTile<EntityBuilderTobin>(
        spriteBatch(SHEET_GAME), GAME_MODE_STORY, home->getTileWithLaneAndIndex(0, 4)));
    _builders.push_back(EntityEnemyBase::createOnTile<EntityBuilderNessa>(
        spriteBatch(SHEET_GAME), GAME_MODE_STORY, home->getTileWithLaneAndIndex(0, 3)));
    for (size_t slot = 0; slot < _builders.size(); ++slot) {
        addElement(_builders[slot], 0);
        // Slots are stacked 50 design units apart: the first at 40 * s, the second at 90 * s.
        TGPoint at = TGPointMath::makeX(ConstantsApp::_modXPixel + 30 * s,
                                        (40 + 50 * static_cast<float>(slot)) * s, 0);
        auto icon = engine::make<TGElement>(hud, rectOf("AssetIconFence1"), true);
        icon->setAnchorPoint({0.5f, 0.5f});
        icon->setMovesWithCamera(true);
        icon->setPosition(at);
        addElement(icon, 0);
        auto picture = engine::make<TGElement>(hud, rectOf("AssetIconFence1"), true);
        picture->setAnchorPoint({0.5f, 0.5f});
        picture->setPosition(at);
        // The callback is empty because a tap on the slot starts nothing here; jobs are given out
        // by _stepBuilders.
        auto button = engine::make<TGButtonObject>(picture, this, [] {});
        addUIElement(button, 0);
        // The button's picture lies on the same spot as the icon and starts hidden, so the slot
        // first shows the plain icon. The timer is given both.
        picture->setVisible(false);
        auto timer = engine::make<EntityBuildTimer>(hud, at, _builders[slot].get());
        timer->setButton(button, icon);
        addElement(timer, 0);
        _timers.push_back(timer);
    }

    // Coins collected, as the battle counts them.
    auto options = engine::Dictionary::create();
    options->set("color", ConstantsEvent::colorText({255, 220, 0}));
    options->set("shadow", engine::Vec2{-1, 1});
    // The counter is tied to the cloud number by its key, so _onSpawnPopup has only to change the
    // number and needs no pointer to this label.
    auto coins = engine::make<TGDisplayValue>(CloudKey::NUMBER_GAME_COINS_COLLECTED, "fonts/hmITC.fnt", 0.0f,
                                              options.get(), 0.3f);
    coins->setFormatString("$%i");
    coins->setMovesWithCamera(true);
    coins->setPosition(
        TGPointMath::makeX(ConstantsApp::_screenSize.width - ConstantsApp::_modXPixel - 70 * s, 8 * s, 0));
    addElement(coins, 20);

    // The map starts with its full set of drops; from then on _stepDrops fills the gaps.
    for (size_t i = 0; i < kDropsLying; ++i)
        _addDrop();

    auto title = engine::make<TGLabel>("fenceline --entities   tap the coins and power-ups",
                                       "HelveticaNeue-Bold", 9.0f, nullptr);
    title->setMovesWithCamera(true);
    title->setLabelColor({255, 255, 255});
    title->setPosition(
        TGPointMath::makeX(ConstantsApp::_modXPixel + 8 * s, ConstantsApp::_screenSize.height - 6 * s, 0));
    title->setLabelAnchor({0, 0});
    addElement(title, 20);
}

// Runs the demo's separate clocks once a frame. The steps share little beyond the scene and the
// cloud's numbers, but the health is written last and replaces whatever value the number held
// before.
void SceneEntitiesDemo::update(float dt) {
    _time += dt;
    _stepSummonMeter(dt);
    _stepAmbient(dt);
    _stepBuilders();
    _stepDrops(dt);
    _stepWaveNotice(dt);
    // The building's health sinks and recovers, so the bar moves.
    float health = 60 + 40 * std::cos(_time * 0.8f);
    // The cosine keeps the value between 20 and 100, so it stays within the maximum set in
    // earlyInit and does not reach zero. It starts at 100 and one swing takes about 7.9 seconds.
    TGCloud::instance()->setNumber(CloudKey::NUMBER_GAME_HEALTH, std::round(health));
}

// The battle counts the summon time down; here it runs faster and refills after a short pause.
void SceneEntitiesDemo::_stepSummonMeter(float dt) {
    TGCloud* cloud = TGCloud::instance();
    float remaining = cloud->getNumber(CloudKey::NUMBER_GAME_TIME_SUMMON);
    // The time left lives in the cloud, not in this class, and decides the phase: above zero the
    // meter is charging, otherwise it is waiting at full.
    if (remaining > 0) {
        // At twelve times the speed a cooldown of 60 seconds would run out in 5.
        remaining -= dt * kSummonSpeedUp;
        if (remaining <= 0) {
            // This branch stores no number itself. The wait set here starts to count down once the
            // stored time reads zero or less.
            _summonMeter->doCooldownCompleteAndFlash(true);
            _summonWait = kSummonFullSeconds;
        } else {
            cloud->setNumber(CloudKey::NUMBER_GAME_TIME_SUMMON, remaining);
        }
        return;
    }
    // Reached only in the full phase. The wait is not reset after the restart, because the next
    // completion sets it again.
    _summonWait -= dt;
    if (_summonWait <= 0)
        _summonMeter->doCooldown(ConstantsGame::summonCooldownTime());
}

// Adds at most one firefly a call, the first on the first update since the timer starts at zero.
// The demo keeps no list of them.
void SceneEntitiesDemo::_stepAmbient(float dt) {
    _fireflyTimer -= dt;
    if (_fireflyTimer > 0)
        return;
    // Adding the interval instead of assigning it carries the overshoot along: a timer at -0.02
    // becomes 0.68, so the average pace holds at uneven frame times.
    _fireflyTimer += kFireflyEvery;
    engine::Size screen = ConstantsApp::_screenSize;
    auto firefly = engine::make<EntityFirefly>(spriteBatch(SHEET_GAME), rectOf("AssetFirefly1"));
    firefly->setAnchorPoint({0.5f, 0.5f});
    firefly->setSortOffset(200 * ConstantsApp::scaleConstant());
    // The random number is stretched to -1 to 1, so a firefly appears up to a quarter of the
    // screen from the camera on either side: 120 units for a 480 wide screen.
    float x = camera.x + (2 * static_cast<float>(TGFormulas::randomDouble()) - 1) * screen.width / 4;
    float y = camera.y + (2 * static_cast<float>(TGFormulas::randomDouble()) - 1) * screen.height / 4;
    firefly->setPosition(TGPointMath::makeX(x, y, 0));
    addElement(firefly, 0);
}

// Picks a tile with its index between first and last, both included. It does not look at
// reservations, so a drop or puff may land where a builder is working.
TileDef* SceneEntitiesDemo::_randomTile(int first, int last) const {
    QuadrantDef* quadrant = Database::instance()->getQuadrant(QUADRANT_LOWER_LEFT);
    // Lanes 0-3: the last lane runs under the health bar in this view.
    int lane = static_cast<int>(TGFormulas::randomDouble() * 4);
    // For first 2 and last 6 a random 0.99 gives 2 + 4 = 6. A random of exactly 1 would give 7,
    // which the min below brings back to 6.
    int index = first + static_cast<int>(TGFormulas::randomDouble() * (last - first + 1));
    return quadrant->getTileWithLaneAndIndex(lane, std::min(index, last));
}

// A free builder whose slot is ready goes to the next free tile, as after a player's drop.
void SceneEntitiesDemo::_stepBuilders() {
    for (size_t slot = 0; slot < _builders.size(); ++slot) {
        EntityBuilder* builder = _builders[slot].get();
        EntityBuildTimer* timer = _timers[slot].get();
        // Both must be free: a builder may still be on his way while the slot is ready, or the
        // other way round.
        if (builder->active() || !timer->ready())
            continue;
        QuadrantDef* quadrant = Database::instance()->getQuadrant(QUADRANT_LOWER_LEFT);
        // Lanes in turn, tiles 2 to 7: the item-bearing tiles.
        TileDef* tile = quadrant->getTileWithLaneAndIndex(static_cast<int>(_nextJob % 5),
                                                          2 + static_cast<int>((_nextJob * 3) % 6));
        // Jobs 0, 1, 2 and 3 give lane 0 tile 2, lane 1 tile 5, lane 2 tile 2 and lane 3 tile 5;
        // the pairs repeat after ten jobs. The count moves on even if the tile proves to be taken,
        // so the next try looks elsewhere.
        ++_nextJob;
        if (tile->reserved())
            continue;
        // Reserved before the job is handed out, so the other builder, looked at later in the same
        // loop, cannot be sent to this tile. _onSpawnWeapon lifts the reservation.
        tile->doReserve(true);
        builder->buildWeapon(kDemoItem, tile, timer);
        timer->setBuilder(builder);
    }
}

void SceneEntitiesDemo::_stepDrops(float dt) {
    // Runs backward because erase moves the later entries down, which would make a forward loop
    // skip one. Testing before the decrement lets the unsigned index stop at 0 without wrapping.
    for (size_t i = _drops.size(); i-- > 0;)
        if (_drops[i]->removeFlag())
            _drops.erase(_drops.begin() + static_cast<std::ptrdiff_t>(i));
    // The timer rests at zero while the map is full, so the first gap is filled in the step that
    // finds it. If two drops vanish together, the second comes back 1.5 seconds later.
    if (_drops.size() >= kDropsLying) {
        _dropTimer = 0;
    } else if ((_dropTimer -= dt) <= 0) {
        _dropTimer = kDropEvery;
        _addDrop();
    }
    if ((_hitTimer -= dt) <= 0) {
        _hitTimer = kHitEvery;
        TileDef* tile = _randomTile(0, 5);
        POOF_TYPE type = kHitPuffs[TGFormulas::randomNumberWithMax(3, 0)];
        _puffs.addPoof(type, tile->position(), {255, 255, 255});
    }
}

// The scene gets the drop to show it and _drops keeps a second reference, through which _stepDrops
// counts what is lying and notices the remove flag.
void SceneEntitiesDemo::_addDrop() {
    TileDef* tile = _randomTile(2, 6);
    DROP_TYPE type = kDropTypes[TGFormulas::randomNumberWithMax(5, 0)];
    auto drop = engine::make<EntityDropBase>(spriteBatch(SHEET_GAME), LEVEL_TYPE_ODDITY_BARN, GAME_MODE_STORY,
                                             nullptr, type, tile->position(), 1.0f);
    drop->setScale(TGCloud::instance()->getNumber(CloudKey::NUMBER_GAME_SCALE_MOD));
    addElement(drop, 0);
    _drops.push_back(drop);
}

// Entities reach the pool through this event, while the demo's own hits in _stepDrops call addPoof
// directly.
void SceneEntitiesDemo::_onSpawnPoof(engine::Dictionary* payload) {
    if (!payload)
        return;
    _puffs.addPoof(payload->get(ConstantsEvent::KEY_TYPE).asInt(),
                   ConstantsEvent::pointFromDict(*payload, ConstantsEvent::KEY_POS),
                   ConstantsEvent::colorFromDict(*payload));
}

void SceneEntitiesDemo::_onSpawnPopup(engine::Dictionary* payload) {
    if (!payload)
        return;
    int type = payload->get(ConstantsEvent::KEY_TYPE).asInt();
    // Cut to a whole number once, for both uses, so the popup and the coin counter agree: 2.9
    // counts and shows as 2.
    int amount = static_cast<int>(payload->get(ConstantsEvent::KEY_AMOUNT).asFloat());
    // Coins alone change a number here; the other types just show their popup.
    if (type == POPUP_COINS)
        TGCloud::instance()->modifyNumber(CloudKey::NUMBER_GAME_COINS_COLLECTED, static_cast<float>(amount));
    addElement(engine::make<EntityPopup>(spriteBatch(SHEET_EFFECTS), amount,
                                         ConstantsEvent::pointFromDict(*payload, ConstantsEvent::KEY_POS),
                                         static_cast<POPUP_TYPE>(type)),
               20);
}

// No item entities yet: the built tile is freed again, so the builders can loop for ever.
void SceneEntitiesDemo::_onSpawnWeapon(engine::Dictionary* payload) {
    // Covers a missing payload as well as one without a tile. This undoes the reservation made in
    // _stepBuilders; without it the ten tiles the jobs visit would fill up and the builders would
    // stop.
    if (TileDef* tile = payload ? payload->get(ConstantsEvent::KEY_TILE).as<TileDef>() : nullptr)
        tile->doReserve(false);
}

// A new wave as the battle announces it: the banner slides in and away, an arrow blinks toward
// another quadrant.
void SceneEntitiesDemo::_stepWaveNotice(float dt) {
    // The timer starts at zero, so the first notice comes on the first update and the following
    // ones about eight seconds apart.
    if ((_waveTimer -= dt) > 0)
        return;
    _waveTimer = kWaveEvery;
    float s = ConstantsApp::scaleConstant();
    TGSpriteBatch* hud = spriteBatch(SHEET_HUD);
    // The count is raised before it is passed on, so the first banner announces wave 1.
    auto banner = engine::make<DisplayWaveIndicator>(hud, rectOf("AssetWaveIndicator1"), ++_wave,
                                                     ConstantsApp::androidScaleConstant(false, false, false));
    banner->setMovesWithCamera(true);
    banner->setSlideOffset(TGPointMath::makeX(0, -200 * s, 0), true, ConstantsEvent::EVENT_SLIDE_IN_WAVE,
                           ConstantsEvent::EVENT_SLIDE_OUT_WAVE);
    addElement(banner, 15);
    // Posted after the banner has been given this event's name and added to the scene; posted
    // earlier, it would go out before there was a banner to slide.
    engine::NotificationCenter::instance().post(ConstantsEvent::EVENT_SLIDE_IN_WAVE);

    engine::Vec2 centre = ConstantsApp::_screenCenter;
    auto arrow = engine::make<EntityWaveArrow>(hud, rectOf("AssetArrow1"));
    // An anchor of -1 puts the pivot a full arrow height outside the picture, so the rotation
    // below swings the arrow around that point instead of turning it in place.
    arrow->setAnchorPoint({0.5f, -1});
    arrow->setPosition(TGPointMath::makeX(centre.x, 1.1f * centre.y, 0));
    arrow->setRotation(90 + QuadrantDef::isometricAngle() / 2);
    addElement(arrow, 15);
}
