// The battle report: sampled once a frame, written once with jansson in a fixed key order. Floats
// go through their shortest decimal form so that the document reads as the game's numbers do.
#include "host/desktop/BattleReport.h"

#include "definitions/ConstantsGame.h"
#include "definitions/GameTypes.h"
#include "engine/Director.h"
#include "framework/ConstantsApp.h"
#include "framework/TGCloud.h"
#include "framework/TGCloudEntries.h"
#include "framework/TGCloudKeys.h"
#include "framework/TGScene.h"
#include "world/AppWorld.h"

#include <jansson.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>

namespace {

constexpr std::string_view kStateLine = "New State: ";
// A drop seen last with at most this much life left ran out rather than being collected.
constexpr float kVanishedLife = 0.05f;

json_t* real(double value) {
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer - 1, static_cast<float>(value));
    *result.ptr = '\0';
    return json_real(std::strtod(buffer, nullptr));
}

void put(json_t* object, const char* key, json_t* value) {
    json_object_set_new(object, key, value);
}

// The array `key` of `root`: one object per entry, its members written by `fill`.
template <typename Entries, typename Fill>
void putArray(json_t* root, const char* key, const Entries& entries, Fill fill) {
    json_t* array = json_array();
    for (const auto& entry : entries) {
        json_t* item = json_object();
        fill(item, entry);
        json_array_append_new(array, item);
    }
    put(root, key, array);
}

template <typename Sample>
void putHealth(json_t* item, const Sample& sample) {
    put(item, "frame", json_integer(sample.frame));
    put(item, "health", real(sample.health));
}

} // namespace

const char* BattleReport::modeName(int mode) {
    switch (mode) {
    case GAME_MODE_STORY:
        return "story";
    case GAME_MODE_ENDLESS:
        return "endless";
    case GAME_MODE_CHALLENGE:
        return "challenge";
    default:
        return "none";
    }
}

BattleReport::BattleReport(std::optional<int> poi, std::optional<uint64_t> seed, bool traceCamera)
    : _poi(poi.value_or(0)), _battle(poi.has_value()), _seed(seed), _traceCamera(traceCamera),
      _started(std::chrono::steady_clock::now()) {
    _previousSink = engine::setLogSink([this](const std::string& line) { _onLogLine(line); });
}

BattleReport::~BattleReport() {
    engine::setLogSink(std::move(_previousSink));
}

// The battle announces each state it enters in its own words; polling once a frame would miss a
// state left within the frame it was entered in (item choice goes straight on to the intro).
void BattleReport::_onLogLine(const std::string& line) {
    if (_previousSink)
        _previousSink(line);
    if (!line.starts_with(kStateLine))
        return;
    int state = 0;
    const char* begin = line.data() + kStateLine.size();
    const char* end = line.data() + line.size();
    auto [next, error] = std::from_chars(begin, end, state);
    if (error == std::errc() && next == end)
        _states.push_back({state, _frames});
}

void BattleReport::observe(int framesRun) {
    _frames = framesRun;
    engine::Director& director = engine::Director::instance();
    _gameSeconds = director.totalTime();
    _observeScreen(director.runningScene());
    AppWorld* world = AppWorld::fromScene(director.runningScene());
    if (!world)
        return;
    TGCloud* store = TGCloud::instance();
    _seenBattle = true;
    _poi = world->poi();
    _mode = world->mode();
    _state = world->gameState();
    _wave = store->getNumber(CloudEntry::NUMBER_GAME_WAVE);
    _waves = world->waves().size();
    _health = store->getNumber(CloudEntry::NUMBER_GAME_HEALTH);
    _spawned = world->enemiesSpawned();
    _killed = world->enemiesKilled();
    // Items and coins: the battle lists every item built; a new entry was built in this frame.
    for (size_t i = _itemsBuilt.size(); i < world->itemsBuilt().size(); ++i) {
        const AppWorld::ItemBuilt& item = world->itemsBuilt()[i];
        _itemsBuilt.push_back({item.weapon, item.quadrant, item.lane, item.tile, framesRun - 1});
    }
    _coins = store->getNumber(CloudEntry::NUMBER_GAME_COINS_COLLECTED);
    if (world->result().grade >= 0)
        _result = world->result();
    // The fight is over once the scene leaves it; won when the waves have run out.
    if (!_won && _state >= AppWorld::STATE_FIGHT_OVER)
        _won = _mode != GAME_MODE_ENDLESS && storedInt(_wave) >= static_cast<int>(_waves);
    if (_traceDrops)
        _observeDrops(*world, framesRun);
    if (_traceHealth && (_healthTrace.empty() || _healthTrace.back().health != _health))
        _healthTrace.push_back({framesRun - 1, _health});
    if (_history)
        _observeHistory(framesRun, *world);
    if (_traceCamera) {
        TGPoint camera = world->cameraPosition();
        CameraSample sample{framesRun - 1,
                            camera.x,
                            camera.y,
                            world->zoomScale(),
                            world->currentQuadrant(),
                            store->getBoolean(CloudKey::BOOL_PAUSED),
                            director.isPaused()};
        if (_camera.empty() || !(_camera.back() == sample))
            _camera.push_back(sample);
    }
}

void BattleReport::_observeScreen(engine::Scene* scene) {
    // The screen is nearly always the scene's first child: a first child of the screen's type is
    // the screen again.
    if (_screenFirst && scene && !scene->children().empty()) {
        const engine::Node& first = *scene->children().front();
        if (typeid(first) == *_screenType)
            return;
    }
    const engine::Node* screen = _screenOf(scene);
    const std::type_info* type = screen ? &typeid(*screen) : nullptr;
    _screenFirst = screen && scene->children().front().get() == screen;
    if (type != _screenType) {
        _screenType = type;
        _scene = _screenName(screen);
    }
}

const engine::Node* BattleReport::_screenOf(engine::Scene* scene) {
    if (!scene)
        return nullptr;
    for (const auto& child : scene->children())
        if (dynamic_cast<TGScene*>(child.get()))
            return child.get();
    return nullptr;
}

std::string BattleReport::_screenName(const engine::Node* screen) {
    if (!screen)
        return "";
    int status = 0;
    char* demangled = abi::__cxa_demangle(typeid(*screen).name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : typeid(*screen).name();
    std::free(demangled);
    return name;
}

std::string BattleReport::document() const {
    double wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - _started).count();
    json_t* root = json_object();
    if (!_battle) {
        put(root, "scene", json_string(_scene.c_str()));
        put(root, "frames", json_integer(_frames));
        put(root, "wallSeconds", real(wallSeconds));
        return _dump(root);
    }
    put(root, "poi", json_integer(_poi));
    put(root, "mode", json_string(modeName(_mode)));
    put(root, "seed", _seed ? json_integer(static_cast<json_int_t>(*_seed)) : json_null());
    put(root, "frames", json_integer(_frames));
    put(root, "gameSeconds", real(_gameSeconds));
    put(root, "wallSeconds", real(wallSeconds));
    putArray(root, "states", _states, [](json_t* item, const StateEntry& entry) {
        put(item, "state", json_integer(entry.state));
        put(item, "frame", json_integer(entry.frame));
    });
    put(root, "wave", json_integer(storedInt(_wave)));
    put(root, "waves", json_integer(static_cast<json_int_t>(_waves)));
    put(root, "health", real(_health));
    put(root, "spawned", json_integer(_spawned));
    put(root, "killed", json_integer(_killed));
    put(root, "result", json_string(!_seenBattle || !_won ? "running" : *_won ? "won" : "lost"));
    if (_traceCamera) {
        putArray(root, "camera", _camera, [](json_t* item, const CameraSample& sample) {
            put(item, "frame", json_integer(sample.frame));
            put(item, "x", real(sample.x));
            put(item, "y", real(sample.y));
            put(item, "zoom", real(sample.zoom));
            put(item, "quadrant", json_integer(sample.quadrant));
            put(item, "paused", json_boolean(sample.paused));
            put(item, "away", json_boolean(sample.away));
        });
    }
    putArray(root, "itemsBuilt", _itemsBuilt, [](json_t* item, const ItemEntry& entry) {
        put(item, "weapon", json_integer(entry.weapon));
        put(item, "quadrant", json_integer(entry.quadrant));
        put(item, "lane", json_integer(entry.lane));
        put(item, "tile", json_integer(entry.tile));
        put(item, "frame", json_integer(entry.frame));
    });
    if (_traceDrops) {
        putArray(root, "drops", _drops, [](json_t* item, const DropEntry& entry) {
            put(item, "frame", json_integer(entry.frame));
            put(item, "type", json_integer(entry.type));
            put(item, "amount", real(entry.amount));
            put(item, "quadrant", json_integer(entry.quadrant));
            put(item, "x", real(entry.pixel.x));
            put(item, "y", real(entry.pixel.y));
            put(item, "viewed", json_integer(entry.viewed));
            put(item, "end", json_string(entry.end));
            put(item, "endFrame", entry.endFrame >= 0 ? json_integer(entry.endFrame) : json_null());
        });
    }
    if (_traceHealth) {
        putArray(root, "healthTrace", _healthTrace, putHealth<HealthSample>);
    }
    put(root, "coins", real(_coins));
    put(root, "scene", json_string(_scene.c_str()));
    put(root, "grade", _result ? json_integer(_result->grade) : json_null());
    put(root, "letter", _result ? json_string(_result->letter.c_str()) : json_null());
    put(root, "stars", _result ? json_integer(_result->stars) : json_null());
    put(root, "score", _result ? json_integer(_result->score) : json_null());
    if (_history)
        _putHistory(root);
    return _dump(root);
}

// --- Drops ----------------------------------------------------------------------------------------

// A drop is new when the battle's list holds it and no live entry does. It has ended in the frame
// that set its remove flag (the list lets it go a frame later), or, seen unflagged last, in the
// frame it left the list. One whose life had run out vanished; any other was collected (a touch,
// or the victory picking up what lies on the map).
void BattleReport::_observeDrops(const AppWorld& world, int framesRun) {
    const auto& live = world.drops();
    auto same = [](const DropEntry& entry, const EntityDropBase* drop) {
        return entry.drop == drop && entry.origin.x == drop->target().x && entry.origin.y == drop->target().y;
    };
    auto end = [framesRun](DropEntry& entry, float lifeLeft) {
        entry.end = lifeLeft <= kVanishedLife ? "vanished" : "collected";
        entry.endFrame = framesRun - 1;
        entry.drop = nullptr;
    };
    for (size_t i = _firstLiveDrop; i < _drops.size(); ++i) {
        DropEntry& entry = _drops[i];
        if (entry.endFrame >= 0)
            continue;
        auto found =
            std::find_if(live.begin(), live.end(), [&](const auto& drop) { return same(entry, drop.get()); });
        if (found == live.end())
            end(entry, entry.lifeLeft);
        else if ((*found)->removeFlag())
            end(entry, (*found)->lifeTimer());
    }
    while (_firstLiveDrop < _drops.size() && _drops[_firstLiveDrop].endFrame >= 0)
        ++_firstLiveDrop;
    engine::Director& director = engine::Director::instance();
    engine::Vec2 centre = ConstantsApp::_screenCenter;
    engine::Vec2 stage = ConstantsApp::_screenCenterStage;
    for (const auto& drop : live) {
        auto known = std::find_if(_drops.begin() + static_cast<std::ptrdiff_t>(_firstLiveDrop), _drops.end(),
                                  [&](const DropEntry& entry) { return same(entry, drop.get()); });
        if (known != _drops.end()) {
            known->lifeLeft = drop->lifeTimer();
            continue;
        }
        if (drop->removeFlag())
            continue; // its end is reported already; the list lets it go on the next frame
        // The quadrant it lies in, as a tap on the overview picks one, and where it shows once the
        // camera has panned there: world points are y-down design units with the camera at the
        // screen centre; a touch script's pixels are the frame's, through the design area's scale
        // and offset.
        TGPoint at = drop->position();
        int quadrant = at.x < stage.x ? (at.y < stage.y ? 0 : 2) : (at.y < stage.y ? 1 : 3);
        TGPoint camera = world._quadrantTarget(quadrant);
        engine::Vec2 design{at.x - camera.x + centre.x, at.y - camera.y + centre.y};
        engine::Vec2 pixel{design.x * director.designScale() + director.designOffset().x,
                           design.y * director.designScale() + director.designOffset().y};
        _drops.push_back({drop.get(), drop->target(), framesRun - 1, drop->type(), drop->amount(), pixel,
                          quadrant, world.currentQuadrant(), drop->lifeTimer()});
    }
}

// ---- Level history --------------------------------------------------------------------------------

void BattleReport::_observeHistory(int framesRun, const AppWorld& world) {
    if (_state != AppWorld::STATE_FIGHT && _state != AppWorld::STATE_FIGHT_OVER)
        return;
    if (framesRun % 60 == 0 && (_healthOverTime.empty() || _healthOverTime.back().health != _health))
        _healthOverTime.push_back({framesRun, _health});
    int wave = storedInt(_wave);
    if (_state != AppWorld::STATE_FIGHT || wave < 0)
        return;
    if (_perWave.empty() || _perWave.back().wave != wave)
        _perWave.push_back({wave, framesRun - 1, 0, 0, _coins, 0});
    int alive = 0;
    for (const auto& enemy : world.enemies())
        alive += enemy->removeFlag() ? 0 : 1;
    WaveEntry& entry = _perWave.back();
    entry.aliveMax = std::max(entry.aliveMax, alive);
    entry.aliveAtEnd = alive;
    entry.coins = _coins - entry.coinsAtStart;
}

void BattleReport::_putHistory(json_t* root) const {
    putArray(root, "healthOverTime", _healthOverTime, putHealth<HealthSample>);
    putArray(root, "perWave", _perWave, [](json_t* item, const WaveEntry& entry) {
        put(item, "wave", json_integer(entry.wave));
        put(item, "frame", json_integer(entry.frame));
        put(item, "aliveMax", json_integer(entry.aliveMax));
        put(item, "aliveAtEnd", json_integer(entry.aliveAtEnd));
        put(item, "coins", real(entry.coins));
    });
}

std::string BattleReport::_dump(json_t* root) {
    std::unique_ptr<char, decltype(&std::free)> text(
        json_dumps(root, JSON_INDENT(2) | JSON_PRESERVE_ORDER | JSON_REAL_PRECISION(9)), &std::free);
    json_decref(root);
    return text ? std::string(text.get()) + "\n" : std::string("{}\n");
}
