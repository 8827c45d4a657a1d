// SceneLoading: splash, start-up work, asset parsing, the one load, the hand-over to the menu.
#include "scenes/SceneLoading.h"

#include "engine/Director.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Services.h"
#include "framework/ConstantsApp.h"
#include "framework/TGCloud.h"
#include "framework/TGCloudKeys.h"
#include "framework/TGFormulas.h"
#include "framework/TGSpriteBatchDefinition.h"
#include "framework/TGUtilAssetManager.h"
#include "framework/TGUtilSound.h"
#include "progress/SaveData.h"
#include "scenes/FrontEnd.h"
#include "scenes/SceneFactories.h"

#include <ctime>

namespace {

// Prepares the game behind the splash and then opens the main menu. generate() does the one-time
// and new-game set-up at once and leaves asset parsing and the stored game to a scheduled step,
// _manageWorldCreation. That step sets _built, while update() runs the splash timer down; the menu
// opens when both are done and the scene has been entered. Flags in TGCloud decide which parts
// run, so a later visit in the same process skips the first-run work and the minimum splash time.
constexpr const char* kWorldCreationKey = "manageWorldCreation";

} // namespace

engine::Ref<engine::Scene> SceneLoading::scene() {
    return TGScene::scene<SceneLoading>();
}

bool SceneLoading::doSaveData() {
    return SaveData::doSaveData();
}

bool SceneLoading::doLoadData() {
    return SaveData::doLoadData();
}

void SceneLoading::firstRunInitState() {
    SaveData::firstRunInitState();
}

void SceneLoading::newGameInitState() {
    SaveData::newGameInitState();
}

// Walks the text from separator to separator and adds what is left once none is found. With "a;"
// the separator is at 1, so start becomes 2, which equals the length; substr accepts that position
// and gives the empty last piece.
engine::Ref<engine::Array> SceneLoading::_splitDialog(std::string_view text, char separator) {
    auto pieces = engine::Array::create();
    size_t start = 0;
    for (;;) {
        size_t end = text.find(separator, start);
        if (end == std::string_view::npos) {
            pieces->add(text.substr(start));
            return pieces;
        }
        pieces->add(text.substr(start, end - start));
        start = end + 1;
    }
}

const std::vector<std::string>& SceneLoading::newImageParsingArray() {
    static const std::vector<std::string> sheets = {"effects", "l1_game", "l2_game", "l3_game", "l4_game",
                                                    "l5_game", "ui",      "hud",     "summon"};
    return sheets;
}

// The theme is listed through FrontEnd::kThemeMusic, the same constant playMusic is given, so the
// registered and the played path cannot drift apart.
const std::vector<std::string>& SceneLoading::musicFiles() {
    static const std::vector<std::string> files = {FrontEnd::kThemeMusic, "sounds/music_menu.mp3",
                                                   "sounds/music_gameplay.mp3"};
    return files;
}

// Scenes play these by path: SceneStore, for one, uses the button, coin, hm_unlock and hm_whoosh
// entries as literals. Renaming a file means changing both places.
const std::vector<std::string>& SceneLoading::effectFiles() {
    static const std::vector<std::string> files = {
        "sounds/squish.mp3",
        "sounds/button.mp3",
        "sounds/game_over.mp3",
        "sounds/screen_switch.mp3",
        "sounds/coin.mp3",
        "sounds/hm_bat.mp3",
        "sounds/hm_percivals_pal_action.mp3",
        "sounds/hm_percivals_pal_action_2.mp3",
        "sounds/hm_percivals_pal_fire.mp3",
        "sounds/hm_percivals_pal_hit.mp3",
        "sounds/hm_percivals_pal_intro.mp3",
        "sounds/hm_percivals_pal_move.mp3",
        "sounds/hm_brute_attack.mp3",
        "sounds/hm_brute_die.mp3",
        "sounds/hm_build.mp3",
        "sounds/hm_build_complete.mp3",
        "sounds/hm_building_hit.mp3",
        "sounds/hm_buy.mp3",
        "sounds/hm_coin_collect.mp3",
        "sounds/hm_complete.mp3",
        "sounds/hm_death1.mp3",
        "sounds/hm_death2.mp3",
        "sounds/hm_death3.mp3",
        "sounds/hm_explosion.mp3",
        "sounds/hm_fall.mp3",
        "sounds/hm_goop.mp3",
        "sounds/hm_hit_light.mp3",
        "sounds/hm_impact_shink.mp3",
        "sounds/hm_impact_whoopie.mp3",
        "sounds/hm_moan_1.mp3",
        "sounds/hm_moan_2.mp3",
        "sounds/hm_moan_3.mp3",
        "sounds/hm_not_enough.mp3",
        "sounds/hm_pixel_shot.mp3",
        "sounds/hm_powerup.mp3",
        "sounds/hm_ready.mp3",
        "sounds/hm_remove.mp3",
        "sounds/hm_rubber.mp3",
        "sounds/hm_shoot.mp3",
        "sounds/hm_summon_ready.mp3",
        "sounds/hm_thing_26.mp3",
        "sounds/hm_transition.mp3",
        "sounds/hm_trex_idle.mp3",
        "sounds/hm_trex_roar.mp3",
        "sounds/hm_unlock.mp3",
        "sounds/hm_wave.mp3",
        "sounds/hm_weapon_place.mp3",
        "sounds/hm_weapon_destroyed.mp3",
        "sounds/hm_whoosh_slow.mp3",
        "sounds/hm_whoosh.mp3",
        "sounds/hm_zap.mp3",
        "sounds/hm_baby_attack.mp3",
        "sounds/hm_baby_intro.mp3",
        "sounds/hm_copier.mp3",
        "sounds/hm_fart.mp3",
        "sounds/hm_gnome_impact.mp3",
        "sounds/hm_hammer.mp3",
        "sounds/hm_ma_pa.mp3",
        "sounds/hm_pa.mp3",
        "sounds/hm_hornbeast_horn.mp3",
        "sounds/hm_ursagon.mp3",
        "sounds/hm_spray.mp3",
        "sounds/hm_ratchet.mp3",
    };
    return files;
}

void SceneLoading::generate() {
    FrontEnd::addScreenPicture(*this);

    TGCloud* cloud = TGCloud::instance();
    // Has to be read before _firstRun(), which clears BOOL_FIRST_RUN; read afterwards, the timer
    // would be 0 and a fresh process would lose its two-second minimum.
    _timer = cloud->getBoolean(CloudKey::BOOL_FIRST_RUN) ? kFreshSplashSeconds : 0;
    _built = false;
    _switched = false;
    _firstRun();
    _newGame();
    // The step is scheduled under a key and repeats at the interval until update() unschedules it
    // with that same key. It may therefore run more than once while the splash is still up and
    // must stand being repeated.
    engine::Director::instance().scheduler().schedule(
        this, kWorldCreationKey, [this](float) { _manageWorldCreation(); }, kWorldCreationInterval);
}

void SceneLoading::_firstRun() {
    TGCloud* cloud = TGCloud::instance();
    if (!cloud->getBoolean(CloudKey::BOOL_FIRST_RUN))
        return;
    cloud->setBoolean(CloudKey::BOOL_FIRST_RUN, false);
    // Seeded before the first-run defaults are set, so random numbers drawn from there on already
    // depend on the clock.
    TGFormulas::seedFromClock(static_cast<int64_t>(std::time(nullptr)));
    firstRunInitState();
    _initSound();
}

void SceneLoading::_newGame() {
    if (TGCloud::instance()->getBoolean(CloudKey::BOOL_NEW_GAME))
        newGameInitState();
}

void SceneLoading::_initSound() {
    TGUtilSound* sound = TGCloud::instance()->soundManager();
    for (const std::string& file : musicFiles())
        sound->registerBGM(file);
    for (const std::string& file : effectFiles())
        sound->registerEffect(file);
}

void SceneLoading::_manageWorldCreation() {
    _doAssetParse();
    TGCloud* cloud = TGCloud::instance();
    // Clearing the flag after the load keeps a repeat of this step from loading again over the
    // current state; the repeat takes the other branch and starts the theme.
    if (cloud->getBoolean(CloudKey::BOOL_ATTEMPT_LOAD)) {
        doLoadData();
        cloud->setBoolean(CloudKey::BOOL_ATTEMPT_LOAD, false);
    } else {
        cloud->soundManager()->playMusic(FrontEnd::kThemeMusic);
    }
    // Set only after the parse and the load, because update() takes _built as leave to open the
    // menu, which looks its pictures up by asset id.
    _buildLevel();
    cloud->setBoolean(CloudKey::BOOL_PAUSED, false);
    cloud->setBoolean(CloudKey::BOOL_SUMMONING, false);
}

void SceneLoading::_doAssetParse() {
    TGUtilAssetManager* assets = TGCloud::instance()->assetManager();
    for (const std::string& sheet : newImageParsingArray()) {
        // A missing sheet simply has no pictures; the reader has logged why.
        if (auto text = engine::Services::files().readFile(TGSpriteBatchDefinition::dataPath(sheet)))
            assets->addImageAssetsFromSheetText(*text);
    }
}

void SceneLoading::update(float dt) {
    _timer -= dt;
    // The timer must fall below zero, not just reach it. On a fresh process it starts at 2, so a
    // build finished after 1 second still waits for the rest. Otherwise it starts at 0, the first
    // frame with a positive dt takes it below, and only entering and building hold the menu back.
    if (_timer >= 0 || !entered() || !_built || _switched)
        return;
    // Switched first: the hand-over happens once even when the menu cannot be made.
    engine::Director::instance().scheduler().unschedule(this, kWorldCreationKey);
    _switched = true;
    SceneFactories::replaceWith(SceneFactories::mainMenu);
}
