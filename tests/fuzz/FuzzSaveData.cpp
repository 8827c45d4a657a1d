// libFuzzer target for stored progress changed from outside: a valid save with an active battle
// is put into a settings store, then every line of the input changes one entry ("KIND KEY=VALUE",
// KIND b, i, f, s or - to remove; keys, lists, counts and records alike). The save data reader
// runs on it and, when it leaves an active battle, that battle is resumed and stepped. Nothing
// may crash, read out of bounds or leak; a bad entry is logged and skipped.
#include "definitions/Database.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/NotificationCenter.h"
#include "engine/RecordingHost.h"
#include "engine/Services.h"
#include "engine/SettingsStore.h"
#include "engine/TextureCache.h"
#include "engine/headless/RecordingAudioPlayer.h"
#include "framework/ConstantsApp.h"
#include "framework/TGCloud.h"
#include "framework/TGCloudKeys.h"
#include "framework/TGEvents.h"
#include "framework/TGFormulas.h"
#include "progress/ManagerGameStorage.h"
#include "progress/SaveData.h"
#include "world/AppWorld.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// Creature, item and drop records are fields joined by semicolons: 21 in this one and in kItem, 10
// in kDrop. The first literal ends in a semicolon, so the field boundary survives where the
// compiler joins the two parts.
const std::string kCreature =
    "3;3;1;0;3;3;2;1454.655029;961.352844;0.000000;0.100000;8.000000;0.000000;0.000000;4.0;-6.5;0.000000;2;"
    "0.000000;1;1.800000";
const std::string kItem =
    "0;2;3;0;0;2;3;600.000000;500.000000;0.000000;0.000000;100.000000;0.000000;0.000000;0;0;0;-1;0;0;0";
const std::string kDrop =
    "1;0.200000;640.000000;360.000000;0.000000;5.000000;1;700.000000;300.000000;0.000000";

// Fills the store with the entries that every input starts from. Each list entry holds key names
// joined by semicolons, and the values sit in entries of their own under those names. Stars16 and
// WIDTH_ORI are listed without a value, so even an empty input contains listed names that have no
// entry.
void writeBase(engine::SettingsStore& store) {
    store.setString(SaveData::kVersionKey, SaveData::kVersion);
    store.setString(SaveData::kUnlocksList,
                    "unlock_arcade;unlock_item_picket_fence;unlock_item_cherry_bombs");
    store.setInt("unlock_arcade", 1);
    store.setInt("unlock_item_picket_fence", 1);
    store.setInt("unlock_item_cherry_bombs", 1);
    store.setString(SaveData::kStarsList, "Stars0;Stars16");
    store.setInt("Stars0", 2);
    store.setString(SaveData::kStateValuesList, std::string(CloudKey::BOOL_HAS_ACTIVE_GAME) + ";" +
                                                    CloudKey::NUMBER_GAME_POI_ID + ";" +
                                                    CloudKey::NUMBER_GAME_WORLD_TYPE + ";" +
                                                    CloudKey::NUMBER_GAME_MODE_TYPE + ";WIDTH_ORI");
    store.setBool(CloudKey::BOOL_HAS_ACTIVE_GAME, true);
    // These three go in as floats although they are whole numbers, while the NUMBER_SNAP_ entries
    // further down are ints. The NUMBER prefix therefore does not tell which setter a key takes.
    store.setFloat(CloudKey::NUMBER_GAME_POI_ID, 16);
    store.setFloat(CloudKey::NUMBER_GAME_WORLD_TYPE, 4);
    store.setFloat(CloudKey::NUMBER_GAME_MODE_TYPE, 2);
    store.setString(SaveData::kSaveTypeKey, SaveData::kSaveObjectType);
    store.setString(SaveData::kSnapshotList,
                    std::string("enemies;weapons;drops;meters;slots;") + CloudKey::NUMBER_SNAP_STATE + ";" +
                        CloudKey::FLOAT_SNAP_WAVE_TIMER + ";" + CloudKey::NUMBER_SNAP_WAVE + ";" +
                        CloudKey::NUMBER_SNAP_ACTIVE_QUADRANT + ";" + CloudKey::FLOAT_SNAP_HEALTH + ";" +
                        CloudKey::FLOAT_SNAP_SUMMON_TIMER + ";" + CloudKey::STRING_SNAP_SPECIAL_DROP);
    // A count sits under the bare name and its records under the name plus an index from 0, so a
    // count of 2 goes with enemies0 and enemies1. Only the bare names are in the snapshot list.
    // Adding a record here means raising its count as well.
    store.setInt("enemies", 2);
    store.setString("enemies0", kCreature);
    store.setString("enemies1", kCreature);
    store.setInt("weapons", 1);
    store.setString("weapons0", kItem);
    store.setInt("drops", 1);
    store.setString("drops0", kDrop);
    store.setInt("meters", 5);
    store.setInt("slots", 5);
    // The bound equals the two counts of 5 above. The slots come out as 0, 1, -1, -1, -1.
    for (int i = 0; i < 5; ++i) {
        store.setString("meters" + std::to_string(i), "4.200000;8.000000");
        store.setInt("slots" + std::to_string(i), i < 2 ? i : -1);
    }
    store.setInt(CloudKey::NUMBER_SNAP_STATE, 4);
    store.setFloat(CloudKey::FLOAT_SNAP_WAVE_TIMER, 12.5f);
    store.setInt(CloudKey::NUMBER_SNAP_WAVE, 2);
    store.setInt(CloudKey::NUMBER_SNAP_ACTIVE_QUADRANT, 3);
    store.setFloat(CloudKey::FLOAT_SNAP_HEALTH, 50);
    store.setFloat(CloudKey::FLOAT_SNAP_SUMMON_TIMER, 0);
}

// One input line: "KIND KEY=VALUE".
void apply(engine::SettingsStore& store, std::string_view line) {
    // Empty lines end here, which also makes reading line[0] valid.
    if (line.size() < 2)
        return;
    char kind = line[0];
    std::string_view rest = line.substr(1);
    // The split is at the first equals sign, so a value may contain more of them. Without one,
    // find gives npos, the whole rest becomes the key and the value stays empty, which is all a
    // removal needs.
    size_t equals = rest.find('=');
    std::string key(rest.substr(0, equals));
    std::string value(equals == std::string_view::npos ? std::string_view() : rest.substr(equals + 1));
    // The kind comes from the line alone and is not compared with what the key held before, so a
    // number can be replaced by text. An unknown kind changes nothing.
    switch (kind) {
    case 'b':
        store.setBool(key, value == "1");
        break;
    case 'i':
        // Text that does not start with a number gives 0, here and with atof below. atof also
        // accepts "nan" and "inf", so floats that are not finite can be stored.
        store.setInt(key, std::atoi(value.c_str()));
        break;
    case 'f':
        store.setFloat(key, static_cast<float>(std::atof(value.c_str())));
        break;
    case 's':
        store.setString(key, value);
        break;
    case '-':
        store.remove(key);
        break;
    default:
        break;
    }
}

// libFuzzer runs many inputs in one process. These singletons outlive a single call, and whatever
// they kept would make the result of one input depend on those before it.
void resetProcess() {
    engine::Director::instance().purge();
    engine::NotificationCenter::instance().removeAll();
    TGCloud::resetForTesting();
    ManagerGameStorage::instance()->clear();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::setLogSink([](const std::string&) {});
    const std::string assets = std::string(FENCELINE_BINARY_DIR) + "/assets";
    engine::TextureCache::shared().setAssetRoot(assets);
    engine::Services::files().setAssetRoot(assets);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    resetProcess();
    // The services are rebuilt for each input. The SaveData calls below take no store argument, so
    // the new store has to be registered before they run.
    engine::Services::reset();
    engine::Services::setAudio(engine::make<engine::RecordingAudioPlayer>());
    engine::Services::setHost(engine::make<engine::RecordingHost>());
    engine::Ref<engine::SettingsStore> store = engine::SettingsStore::open(engine::SettingsStore::kInMemory);
    engine::Services::setSettings(store);
    auto& director = engine::Director::instance();
    director.setFrameSize({480, 320});
    director.setDesignResolution(480, 320);
    ConstantsApp::setGraphicsType(2, 480, 320);
    ConstantsApp::makeScreenSize(true);
    Database::instance();
    // Set again for every input because resetProcess has just reset TGCloud. The width is the same
    // 480 given to the director and ConstantsApp above; change them together.
    TGCloud::instance()->setNumber(CloudKey::NUMBER_GAME_SCALE_MOD, Database::scaleModForScreenWidth(480));
    // With a fixed seed the same input draws the same random numbers, so a crash can be reproduced
    // from its input file.
    TGFormulas::fixSeed(1);

    // The base goes in first so that the lines can overwrite or remove its entries. When two lines
    // name the same key, the later one wins.
    writeBase(*store);
    std::string_view input(reinterpret_cast<const char*>(data), size);
    while (!input.empty()) {
        size_t end = input.find('\n');
        apply(*store, input.substr(0, end));
        // The npos case needs its own branch: npos + 1 wraps to 0, and substr(0) would return the
        // same input forever. For "A\nB" the loop applies A, then B, and stops; a newline at the
        // very end adds no further line.
        input = end == std::string_view::npos ? std::string_view() : input.substr(end + 1);
    }

    // Both init calls come before the load, which then works on top of the state they leave.
    SaveData::firstRunInitState();
    SaveData::newGameInitState();
    SaveData::doLoadData();
    if (AppWorld::hasStoredBattle()) {
        // The scene can still be null after hasStoredBattle said yes, and the input then ends
        // without a battle.
        if (engine::Ref<engine::Scene> scene = AppWorld::sceneForStoredBattle()) {
            director.runWithScene(scene);
            for (int frame = 0; frame < 3; ++frame)
                director.mainLoop();
            // Stored and written back as the background would.
            engine::NotificationCenter::instance().post(ConstantsEvent::EVENT_SAVE_DATA);
            SaveData::doSaveData();
        }
    }
    // Cleaning up here as well as at the start matters for leak detection: libFuzzer compares
    // allocations with frees around each call, and objects still held by singletons would upset
    // that balance.
    resetProcess();
    engine::Services::reset();
    return 0;
}
