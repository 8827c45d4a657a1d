// The autoplay player outside the battle: the menu's play button, the world map's markers, Go and
// the mode popup, and the two stores, where it spends what it has earned (the item that adds most
// to its bar for the coins, then every perk its stars cover) before it goes on to the next point
// in map order; the challenges it passed over come again after the last one.
#include "autoplay/AutoPlayer.h"

#include "definitions/Database.h"
#include "definitions/GameTypes.h"
#include "definitions/POIDef.h"
#include "definitions/WeaponDef.h"
#include "engine/Scene.h"
#include "framework/ConstantsApp.h"
#include "framework/TGButtonObject.h"
#include "framework/TGCloud.h"
#include "framework/TGCloudKeys.h"
#include "progress/ManagerStars.h"
#include "progress/ManagerUnlocks.h"
#include "scenes/SceneMenu.h"
#include "scenes/SceneStore.h"
#include "scenes/SceneStorePerks.h"
#include "scenes/SceneWorldMap.h"
#include "world/AppWorld.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cxxabi.h>
#include <typeinfo>

namespace {

// The game's own scene inside an engine scene, or null.
template <typename T>
T* shown(engine::Scene* scene) {
    if (!scene)
        return nullptr;
    for (const auto& child : scene->children())
        if (T* found = dynamic_cast<T*>(child.get()))
            return found;
    return nullptr;
}

std::string sceneName(engine::Scene* scene) {
    TGScene* game = shown<TGScene>(scene);
    if (!game)
        return "no scene";
    const TGScene& node = *game;
    int status = 0;
    char* demangled = abi::__cxa_demangle(typeid(node).name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : typeid(node).name();
    std::free(demangled);
    return name;
}

float money() {
    return TGCloud::instance()->getNumber(CloudKey::NUMBER_SAVE_CURRENT_MONEY);
}

bool owned(const WeaponDef& item) {
    return ManagerUnlocks::instance()->getLevelForUnlock(item.unlockID()) >= 1;
}

// The item to buy now by the player's rule (AutoPlayer::itemToBuy); -1 for none.
int affordableItem() {
    std::vector<int> items;
    for (int item = 0; item < ConstantsApp::WEAPON_ENUM_COUNT(); ++item)
        if (const WeaponDef* definition = Database::instance()->getWeapon(item);
            definition && owned(*definition))
            items.push_back(item);
    return AutoPlayer::itemToBuy(items, money());
}

bool usable(const TGButtonObject* button) {
    return button && button->isActive() && button->element();
}

} // namespace

std::vector<int> AutoPlayer::campaignOrder() {
    // Map order: each location's chapter, then the challenges it opens, then the next location.
    std::vector<int> order;
    for (int poi = 0; poi < WORLD_MAP_POI_COUNT; ++poi)
        order.push_back(poi);
    return order;
}

void AutoPlayer::_noteBattleEnd(const AppWorld& world) {
    if (_lastEndedBattle == &world)
        return;
    _lastEndedBattle = &world;
    int wave = storedInt(TGCloud::instance()->getNumber(CloudKey::NUMBER_GAME_WAVE));
    int waves = static_cast<int>(world.waves().size());
    _ended.push_back({world.poi(), wave >= waves, wave, waves});
}

void AutoPlayer::_playFrontEnd(int now, engine::Scene* scene) {
    _wherePoi = -1;
    std::string name = sceneName(scene);
    if (name != _whereScreen) {
        _whereScreen = name;
        _sceneSince = now;
    }
    // A screen the player does not know how to leave, or one that keeps it waiting too long.
    if (now - _sceneSince > kStuckFrames) {
        _stop("stuck on " + name + " for " + std::to_string(kStuckFrames / 60) + " s");
        return;
    }
    _wait(now, kReadingFrames);
    if (SceneMenu* menu = shown<SceneMenu>(scene)) {
        if (!menu->leaving() && !menu->questionOpen() && usable(menu->playButton()))
            _tapButton(now, menu->playButton());
        return;
    }
    if (SceneWorldMap* map = shown<SceneWorldMap>(scene)) {
        _playWorldMap(now, *map);
        return;
    }
    if (SceneStore* store = shown<SceneStore>(scene)) {
        _playStore(now, *store);
        return;
    }
    if (SceneStorePerks* perks = shown<SceneStorePerks>(scene)) {
        _playPerkStore(now, *perks);
        return;
    }
    // The splash and the intro go on by themselves.
}

void AutoPlayer::_playWorldMap(int now, SceneWorldMap& map) {
    if (map.isSwitching() || map.isInputBlocked())
        return;
    if (_order.empty())
        _order = campaignOrder();
    const std::vector<int>& order = _order;
    // What the last battle did to the plan: on after a win, again after a defeat.
    for (; _endedSeen < _ended.size(); ++_endedSeen) {
        const Ended& ended = _ended[_endedSeen];
        if (_target >= order.size() || ended.poi != order[_target])
            continue;
        if (ended.won) {
            ++_target;
            _attempts = 0;
        } else if (++_attempts >= kAttempts) {
            const bool again =
                std::find(_returnedTo.begin(), _returnedTo.end(), ended.poi) != _returnedTo.end();
            const std::string lost =
                "point " + std::to_string(ended.poi) + " was lost " + std::to_string(_attempts) + " times" +
                (again ? ", and " + std::to_string(kAttempts) + " before" : "") + " (the last in wave " +
                std::to_string(ended.wave + 1) + " of " + std::to_string(ended.waves) + ")";
            // A chapter opens the next location, so the campaign cannot go on without it; a
            // challenge opens nothing and is left for the next point, as a player leaves it, and
            // played again after the last one, with the perks bought meanwhile.
            if (Database::instance()->getPOI(ended.poi) &&
                Database::instance()->getPOI(ended.poi)->isStoryHub()) {
                _stop(lost);
                return;
            }
            if (again) {
                _passedOver.push_back(lost);
            } else {
                _returnedTo.push_back(ended.poi);
                _order.push_back(ended.poi);
            }
            ++_target;
            _attempts = 0;
        }
        _shopped = false;
    }
    if (_target >= order.size()) {
        // The last point played; the challenges never won are named.
        std::string why;
        for (const std::string& lost : _passedOver)
            why += (why.empty() ? "" : "; ") + lost;
        if (!why.empty())
            _stop(why + (_passedOver.size() == 1 ? "; it was" : "; they were") + " passed over");
        else
            _finished = true;
        return;
    }
    if (!_shopped && (affordableItem() >= 0 || ManagerStars::instance()->starsEarned() > _starsSeen)) {
        _shopped = true;
        _storeVisit = {};
        _tapButton(now, map.storeButton());
        return;
    }
    _shopped = true;
    if (map.isModeSelectOpen()) {
        _tapButton(now, map.modeStoryButton());
        return;
    }
    int poi = order[_target];
    const POIDef* target = Database::instance()->getPOI(poi);
    if (!target || target->isLocked()) {
        _stop("point " + std::to_string(poi) + " is locked");
        return;
    }
    if (map.selected() && map.selected()->poiID() == poi) {
        _tapButton(now, map.goButton());
        return;
    }
    // The marker: tapped where it shows, or the map dragged to bring it into the middle first.
    float s = ConstantsApp::scaleConstant();
    engine::Vec2 c = ConstantsApp::_screenCenter;
    engine::Size screen = ConstantsApp::_screenSize;
    engine::Vec2 marker{static_cast<float>(target->poiX()) * s - map.camera.x + c.x,
                        static_cast<float>(target->poiY()) * s - map.camera.y + c.y};
    bool reachable = marker.x > 40 * s && marker.x < screen.width - 40 * s && marker.y > 90 * s &&
                     marker.y < screen.height - 90 * s;
    if (reachable) {
        _tap(now, marker);
        return;
    }
    // The map follows the finger one and a half times as far.
    engine::Vec2 move{std::clamp((c.x - marker.x) / 1.5f, -c.x * 0.8f, c.x * 0.8f),
                      std::clamp((c.y - marker.y) / 1.5f, -c.y * 0.8f, c.y * 0.8f)};
    _drag(now, {c.x - move.x / 2, c.y - move.y / 2}, {c.x + move.x / 2, c.y + move.y / 2}, 6);
}

void AutoPlayer::_playStore(int now, SceneStore& store) {
    if (store.isDescriptionShown()) {
        int item = store.pageOffset() + store.selectedSlot();
        const WeaponDef* definition = Database::instance()->getWeapon(item);
        if (definition && !owned(*definition) && static_cast<float>(definition->cost()) <= money())
            _tapButton(now, store.buyButton());
        else
            _tapButton(now, store.closeButton());
        return;
    }
    int item = affordableItem();
    if (item >= 0 && _storeVisit.purchases < kPurchasesPerVisit) {
        if (item < store.pageOffset())
            _tapButton(now, store.previousButton());
        else if (item >= store.pageOffset() + SceneStore::kPageSize)
            _tapButton(now, store.nextButton());
        else {
            ++_storeVisit.purchases;
            _tapButton(now, store.slotButtons()[static_cast<size_t>(item - store.pageOffset())].get());
        }
        return;
    }
    if (!_storeVisit.perks && ManagerStars::instance()->starsEarned() > _starsSeen) {
        _storeVisit.perks = true;
        _tapButton(now, store.upgradesButton());
        return;
    }
    _tapButton(now, store.leaveButton());
}

// Every row in turn, on every page: a row whose perk the stars cover shows the question, which
// the player answers yes; the others are passed over.
void AutoPlayer::_playPerkStore(int now, SceneStorePerks& perks) {
    if (perks.isConfirmationShown()) {
        _tapButton(now, perks.yesButton());
        return;
    }
    if (perks.starsAvailable() > 0 && _storeVisit.perkRow < SceneStorePerks::kRows) {
        _tapButton(now, perks.rowButtons()[static_cast<size_t>(_storeVisit.perkRow++)].get());
        return;
    }
    if (perks.starsAvailable() > 0 && !_storeVisit.perkNextPage && usable(perks.nextButton())) {
        _storeVisit.perkNextPage = true;
        _storeVisit.perkRow = 0;
        _tapButton(now, perks.nextButton());
        return;
    }
    _starsSeen = ManagerStars::instance()->starsEarned();
    _tapButton(now, perks.leaveButton());
}
