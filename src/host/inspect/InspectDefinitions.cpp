// Builds the definitions document. Everything is read through the same getters the game uses (and
// each definition's class from its own type); the cooldown rules and the geometry are evaluated by
// setting the value store and unlock levels they read, so the document shows what a battle would see.
#include "InspectDefinitions.h"

#include "InspectJson.h"
#include "definitions/ConstantsGame.h"
#include "definitions/ConstantsLevel.h"
#include "definitions/Conversations.h"
#include "definitions/Database.h"
#include "definitions/GameTypes.h"
#include "definitions/LevelWaves.h"
#include "definitions/QuadrantDef.h"
#include "definitions/WeaponDefs.h"
#include "framework/ConstantsApp.h"
#include "framework/TGCloud.h"
#include "framework/TGCloudKeys.h"
#include "progress/ManagerStars.h"
#include "progress/ManagerUnlocks.h"
#include "progress/Perks.h"

#include <array>
#include <cstdlib>
#include <cxxabi.h>
#include <string>
#include <string_view>
#include <typeinfo>

namespace inspect {
namespace {

// Indexed directly by the enemy type number, so the order here is the mapping: type 0 reads
// "Moaner" and type 3 "Thing26". The array takes its size from ENEMY_TYPE_COUNT; raising that
// count without adding a name still compiles and leaves the new last entry an empty string.
constexpr std::array<std::string_view, ENEMY_TYPE_COUNT> kEnemyNames = {
    "Moaner", "Giant Vampire Bat", "Cooler Monster", "Thing26",
    "Yeti",   "Merfolk",           "Grimlurk",       "Percival's Pal",
};

// Position is the quadrant number. quadrantGeometry() indexes this without a range check and
// relies on geometry() passing only 0 to QUADRANT_COUNT - 1.
constexpr std::array<std::string_view, QUADRANT_COUNT> kQuadrantNames = {
    "QUADRANT_LOWER_LEFT",
    "QUADRANT_LOWER_RIGHT",
    "QUADRANT_UPPER_LEFT",
    "QUADRANT_UPPER_RIGHT",
};

// The perk that changes a cooldown rule.
constexpr std::string_view kCooldownPerk = "unlock_perk_times_up";

// The class of the object the registry really holds, so that a misplaced definition shows.
std::string className(const engine::Object& object) {
    // For a polymorphic class, typeid on a reference yields the dynamic type, so a derived
    // definition passed as engine::Object reports its own class and not the base.
    const char* mangled = typeid(object).name();
    int status = 0;
    // With a null output buffer the function allocates the result with malloc, which is why the
    // text is copied into a std::string first and then released with free, not delete. If
    // demangling fails, the raw type name is used instead, and free on the null result does
    // nothing.
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : mangled;
    std::free(demangled);
    return name;
}

// Bounds are tested before the cast to size_t, because a negative type would otherwise turn into a
// huge index. Type -1 or ENEMY_TYPE_COUNT gives "?", and the callers print the raw number beside
// the name so the value is not lost.
std::string_view enemyName(int type) {
    return type >= 0 && type < ENEMY_TYPE_COUNT ? kEnemyNames[static_cast<size_t>(type)] : "?";
}

// Order and duplicates are kept as they are in the vector, and an empty vector gives an empty
// array rather than null, so the key it is stored under keeps its type.
json_t* intArray(const std::vector<int>& values) {
    json_t* array = json_array();
    for (int value : values)
        json_array_append_new(array, integer(value));
    return array;
}

// The lines are first turned into dialogs by Conversations::makeDialogs, so speakers and line
// breaks come from that conversion and not from the raw table. Without withText an entry carries
// only the number of screen lines; intros and outros use that short form, the tutorial the full
// one.
json_t* conversation(std::span<const ConversationLine> lines, bool withText) {
    json_t* array = json_array();
    for (const auto& dialog : Conversations::makeDialogs(lines)) {
        json_t* entry = json_object();
        put(entry, "speaker", text(DialogDef::portraitName(dialog->portrait())));
        put(entry, "portrait", integer(dialog->portrait()));
        put(entry, "screenLines", integer(static_cast<long long>(dialog->splittedDialog().size())));
        if (withText) {
            json_t* screenLines = json_array();
            for (const std::string& line : dialog->splittedDialog())
                json_array_append_new(screenLines, text(line));
            put(entry, "text", screenLines);
        }
        // The _new variant takes over the reference, so entry must not be released here. The same
        // holds for each object built in this file and passed to put() or json_array_append_new().
        json_array_append_new(array, entry);
    }
    return array;
}

// A definition does not know its neighbours in the list, so the caller works out sameAsPrevious
// and passes it in.
json_t* wave(const WaveDef& def, bool sameAsPrevious) {
    json_t* entry = json_object();
    put(entry, "rate", real(def.rate()));
    put(entry, "duration", real(def.duration()));
    put(entry, "sameAsPrevious", boolean(sameAsPrevious));
    json_t* random = json_array();
    // enemies() and weights() are parallel lists: index i in one belongs to index i in the other,
    // and the loop is bounded by enemies(), so weights() must be at least as long.
    for (size_t i = 0; i < def.enemies().size(); ++i) {
        json_t* enemy = json_object();
        put(enemy, "enemy", text(enemyName(def.enemies()[i])));
        put(enemy, "type", integer(def.enemies()[i]));
        put(enemy, "weight", real(def.weights()[i]));
        json_array_append_new(random, enemy);
    }
    put(entry, "random", random);
    // Asked of the definition rather than summed from the loop above, so a reader can compare it
    // with the listed weights.
    put(entry, "totalWeight", real(def.totalWeight()));
    put(entry, "quadrants", intArray(def.quadrants()));
    json_t* patterns = json_array();
    for (const auto& pattern : def.patterns()) {
        json_t* formation = json_object();
        put(formation, "enemy", text(enemyName(pattern->enemyType())));
        put(formation, "type", integer(pattern->enemyType()));
        put(formation, "quadrants", intArray(pattern->quadrants()));
        put(formation, "lanes", intArray(pattern->lanes()));
        json_array_append_new(patterns, formation);
    }
    put(entry, "patterns", patterns);
    return entry;
}

// Each element is compared only with the one directly before it, and i > 0 keeps the first from
// looking at index -1. A list A, A, B gives false, true, false, while A, B, A gives false
// throughout.
json_t* waves(int poi) {
    json_t* array = json_array();
    const auto list = LevelWaves::wavesForPOI(poi);
    for (size_t i = 0; i < list.size(); ++i)
        json_array_append_new(array, wave(*list[i], i > 0 && list[i] == list[i - 1]));
    return array;
}

json_t* constants() {
    json_t* object = json_object();
    put(object, "getTimeForLevel", integer(ConstantsGame::getTimeForLevel(0)));
    put(object, "getMaxPlayerLevel", real(ConstantsGame::getMaxPlayerLevel()));
    json_t* summon = json_object();
    put(summon, "withoutPerk", real(ConstantsGame::summonCooldownTime()));
    // summonCooldownTime() takes no argument, so the perk case is produced by raising the unlock
    // level between two otherwise identical reads. The level goes back to 0 straight after; left
    // at 1, it would show up later as the initialLevel of this perk in unlocks().
    ManagerUnlocks::instance()->setLevelForUnlock("unlock_perk_speed_reader", 1);
    put(summon, "withPerk", real(ConstantsGame::summonCooldownTime()));
    ManagerUnlocks::instance()->setLevelForUnlock("unlock_perk_speed_reader", 0);
    put(object, "summonCooldownTime", summon);
    put(object, "zoomDefault", real(ConstantsGame::zoomDefault()));
    put(object, "zoomIn", real(ConstantsGame::zoomIn()));
    put(object, "costBase", integer(WeaponDef::costBase()));
    put(object, "isometricAngle", real(QuadrantDef::isometricAngle()));
    put(object, "lanesTotal", integer(QuadrantDef::lanesTotal()));
    put(object, "tilesTotal", integer(QuadrantDef::tilesTotal()));
    put(object, "challengeOffsetX", integer(POIDef::challengeOffsetX()));
    put(object, "challengeOffsetY", integer(POIDef::challengeOffsetY()));
    put(object, "challengeOffsetSideY", integer(POIDef::challengeOffsetSideY()));
    json_t* levels = json_array();
    // The upper bound is included, so this list has LEVEL_TYPE_COUNT + 1 entries, one more than
    // endlessIntros() writes.
    for (int level = 0; level <= LEVEL_TYPE_COUNT; ++level) {
        json_t* entry = json_object();
        put(entry, "levelType", integer(level));
        put(entry, "levelName", text(ConstantsLevel::levelName(level)));
        put(entry, "levelPrefix", text(ConstantsLevel::levelPrefix(level)));
        // The range depends on the game mode as well as the level; the figures here are those of
        // story mode alone.
        const DropRange drops = ConstantsLevel::dropRangeForLevel(level, GAME_MODE_STORY);
        json_t* range = json_object();
        put(range, "base", integer(drops.base));
        put(range, "spread", integer(drops.spread));
        put(entry, "dropRangeForLevel", range);
        json_array_append_new(levels, entry);
    }
    put(object, "levels", levels);
    return object;
}

json_t* pointsOfInterest() {
    json_t* array = json_array();
    for (const auto& poi : Database::instance()->getPOIs()) {
        // The id is taken from the definition and not from its place in the registry, and it is
        // the key for the waves and both conversations below.
        const int id = poi->poiID();
        json_t* entry = json_object();
        put(entry, "poiID", integer(id));
        put(entry, "class", text(className(*poi)));
        put(entry, "asset", text(poi->asset()));
        put(entry, "poiLocation", text(poi->poiLocation()));
        put(entry, "poiMission", text(poi->poiMission()));
        put(entry, "poiDescription", text(poi->poiDescription()));
        put(entry, "unlockPrerequisite", text(poi->unlockPrerequisite()));
        put(entry, "unlockID", text(poi->unlockID()));
        put(entry, "poiX", integer(poi->poiX()));
        put(entry, "poiY", integer(poi->poiY()));
        put(entry, "isStoryHub", boolean(poi->isStoryHub()));
        put(entry, "isLocked", boolean(poi->isLocked()));
        put(entry, "levelType", integer(poi->levelType()));
        put(entry, "waves", waves(id));
        put(entry, "intro", conversation(Conversations::introLinesForPOI(id), false));
        put(entry, "outro", conversation(Conversations::outroLinesForPOI(id), false));
        json_array_append_new(array, entry);
    }
    return array;
}

json_t* endlessIntros() {
    json_t* array = json_array();
    for (int level = 0; level < LEVEL_TYPE_COUNT; ++level) {
        json_t* entry = json_object();
        put(entry, "levelType", integer(level));
        put(entry, "intro", conversation(Conversations::introLinesForEndless(level), false));
        json_array_append_new(array, entry);
    }
    return array;
}

// The slot cooldown of def at every point of interest, as the battle reads it.
json_t* cooldownsByPOI(const WeaponDef& def, bool perkOwned) {
    // Set once before the loop, since the perk state is the same for the whole array. Position in
    // the result is the point of interest number, so the arrays for both perk states can be
    // compared index by index.
    ManagerUnlocks::instance()->setLevelForUnlock(kCooldownPerk, perkOwned ? 1 : 0);
    json_t* array = json_array();
    for (int poi = 0; poi < WORLD_MAP_POI_COUNT; ++poi) {
        // cooldown() has no parameter for the place, so the current one is written to the store
        // before each read. The store holds numbers as float, which represents small whole ids
        // exactly.
        TGCloud::instance()->setNumber(CloudKey::NUMBER_GAME_POI_ID, static_cast<float>(poi));
        json_array_append_new(array, real(def.cooldown()));
    }
    // Both settings go back to 0 before returning, so that neither the next item nor the sections
    // built afterwards see the perk or the last point of interest visited.
    ManagerUnlocks::instance()->setLevelForUnlock(kCooldownPerk, 0);
    TGCloud::instance()->setNumber(CloudKey::NUMBER_GAME_POI_ID, 0);
    return array;
}

json_t* items() {
    json_t* array = json_array();
    for (const auto& def : Database::instance()->getWeapons()) {
        const int id = def->weaponID();
        json_t* entry = json_object();
        put(entry, "weaponID", integer(id));
        put(entry, "class", text(className(*def)));
        // A registered item counts as offered when its id lies below the count: with a count of
        // 10, id 9 would be offered and id 10 listed but marked false.
        put(entry, "offered", boolean(id < ConstantsApp::WEAPON_ENUM_COUNT()));
        put(entry, "itemName", text(def->itemName()));
        put(entry, "itemDescription", text(def->itemDescription()));
        put(entry, "unlockID", text(def->unlockID()));
        put(entry, "icon", text(def->icon()));
        put(entry, "asset", text(def->asset()));
        put(entry, "frame", integer(def->frame()));
        put(entry, "preview", text(def->preview()));
        put(entry, "entity", text(def->entity()));
        put(entry, "cost", integer(def->cost()));
        put(entry, "buildTime", real(def->buildTime()));
        json_t* cooldown = json_object();
        put(cooldown, "perk", text(kCooldownPerk));
        put(cooldown, "withoutPerk", cooldownsByPOI(*def, false));
        put(cooldown, "withPerk", cooldownsByPOI(*def, true));
        put(entry, "cooldownByPOI", cooldown);
        put(entry, "tileSlotsNeeded", integer(def->tileSlotsNeeded()));
        const TGPoint offset = def->offSet();
        put(entry, "offSet", point(offset.x, offset.y));
        put(entry, "defaultScale", real(def->defaultScale()));
        put(entry, "isScreenClear", boolean(def->isScreenClear()));
        json_array_append_new(array, entry);
    }
    return array;
}

json_t* unlocks() {
    json_t* array = json_array();
    // Levels are read live from the manager, so "initialLevel" is right only because constants()
    // and cooldownsByPOI() have already put back the perk levels they raised.
    for (const auto& [key, value] : *ManagerUnlocks::instance()->saveDict()) {
        json_t* entry = json_object();
        put(entry, "key", text(key));
        put(entry, "initialLevel", integer(value.as<UnlockInfo>()->level()));
        json_array_append_new(array, entry);
    }
    return array;
}

json_t* perks() {
    json_t* array = json_array();
    for (int number = 0; number < Perks::count(); ++number) {
        // The number fixes the order and decides "offered"; the title, description and cost are
        // all looked up by the key it maps to.
        const std::string_view key = ManagerUnlocks::getPerkForInt(number);
        json_t* entry = json_object();
        put(entry, "number", integer(number));
        put(entry, "key", text(key));
        put(entry, "title", text(Perks::title(key)));
        put(entry, "descLine1", text(Perks::descLine1(key)));
        put(entry, "descLine2", text(Perks::descLine2(key)));
        put(entry, "cost", integer(Perks::cost(key)));
        put(entry, "offered", boolean(number < Perks::offeredCount()));
        json_array_append_new(array, entry);
    }
    return array;
}

json_t* stars() {
    json_t* object = json_object();
    json_t* perPOI = json_array();
    for (int poi = 0; poi < WORLD_MAP_POI_COUNT; ++poi) {
        json_t* entry = json_object();
        put(entry, "poi", integer(poi));
        put(entry, "key", text(ManagerStars::keyForPOI(poi)));
        put(entry, "obtainable", integer(ManagerStars::getStarTotalForPOI(poi)));
        json_array_append_new(perPOI, entry);
    }
    put(object, "perPOI", perPOI);
    // Comes from the manager's own total and is not added up from the entries above, so the two
    // can be checked against each other.
    put(object, "total", integer(ManagerStars::instance()->starsTotal()));
    return object;
}

// One screen configuration per scale constant: the design size is the stage centre the map uses.
struct Screen {
    int graphicsType;
    float width;
    float height;
};

// The screen size lives in both the value store and ConstantsApp, so all of it is switched here
// together; changing one alone would mix two configurations in the geometry. The casts to int lose
// nothing for the whole-numbered sizes used in this file.
void useScreen(const Screen& screen) {
    TGCloud::instance()->setNumber(CloudKey::WIDTH_ORI, screen.width);
    TGCloud::instance()->setNumber(CloudKey::HEIGHT_ORI, screen.height);
    ConstantsApp::setGraphicsType(screen.graphicsType, static_cast<int>(screen.width),
                                  static_cast<int>(screen.height));
    ConstantsApp::_makeScreenSize({screen.width, screen.height});
}

json_t* quadrantGeometry(int q) {
    // A new definition is built on each call, after geometry() has set the screen and scale, so no
    // values from an earlier configuration are carried over.
    auto def = engine::make<QuadrantDef>(q);
    json_t* entry = json_object();
    put(entry, "quadrant", integer(q));
    put(entry, "name", text(kQuadrantNames[static_cast<size_t>(q)]));
    put(entry, "angleForward", real(def->angleForward()));
    put(entry, "angleReverse", real(def->angleReverse()));
    put(entry, "angleLeft", real(def->angleLeft()));
    put(entry, "angleRight", real(def->angleRight()));
    put(entry, "origin", point(def->quadrantX(), def->quadrantY()));
    json_t* lanes = json_array();
    // The result is nested, lanes outside and tiles inside: tileCentres[2][0] is the first tile of
    // the third lane.
    for (const auto& lane : def->getLanes()) {
        json_t* tiles = json_array();
        for (const auto& tile : lane->getTiles())
            json_array_append_new(tiles, point(tile->position().x, tile->position().y));
        json_array_append_new(lanes, tiles);
    }
    put(entry, "tileCentres", lanes);
    return entry;
}

json_t* geometry() {
    constexpr std::array<Screen, 2> kScreens = {{{2, 480, 320}, {3, 1280, 720}}};
    constexpr std::array<float, 2> kScaleMods = {1.0f, 1.2f};
    // Read before the loops overwrite it, so that the last step can put it back.
    const float storedMod = TGCloud::instance()->getNumber(CloudKey::NUMBER_GAME_SCALE_MOD);
    json_t* array = json_array();
    // Two scales times two screens give four entries: 1.0 at 480 by 320, 1.0 at 1280 by 720, then
    // the same screens at 1.2. Both settings must be in place before the first value of an entry
    // is read.
    for (float mod : kScaleMods) {
        for (const Screen& screen : kScreens) {
            useScreen(screen);
            TGCloud::instance()->setNumber(CloudKey::NUMBER_GAME_SCALE_MOD, mod);
            json_t* entry = json_object();
            put(entry, "scaleMod", real(mod));
            put(entry, "scaleConstant", real(ConstantsApp::scaleConstant()));
            put(entry, "stageCenter",
                point(ConstantsApp::_screenCenterStage.x, ConstantsApp::_screenCenterStage.y));
            put(entry, "tileSize", integer(QuadrantDef::tileSize()));
            json_t* quadrants = json_array();
            for (int q = 0; q < QUADRANT_COUNT; ++q)
                json_array_append_new(quadrants, quadrantGeometry(q));
            put(entry, "quadrants", quadrants);
            json_array_append_new(array, entry);
        }
    }
    // The earlier screen is not remembered; the first entry equals the one definitionsDocument()
    // starts with, so selecting it again restores that state.
    useScreen(kScreens[0]);
    TGCloud::instance()->setNumber(CloudKey::NUMBER_GAME_SCALE_MOD, storedMod);
    return array;
}

} // namespace

// Sets a known screen, touches the managers and the registry, then builds each section in turn.
// The sections share the value store, the unlock levels and the screen settings, so one that
// changes them must restore them before returning. The order of the put() calls is also the order
// of the keys in the output.
json_t* definitionsDocument() {
    useScreen({2, 480, 320});
    // The returned objects are not used; the calls fix the order in which this function first
    // reaches the two managers and the registry, before any section needs them.
    ManagerUnlocks::instance();
    ManagerStars::instance();
    Database::instance();

    json_t* document = json_object();
    put(document, "constants", constants());
    put(document, "pointsOfInterest", pointsOfInterest());
    put(document, "endlessIntros", endlessIntros());
    put(document, "items", items());
    put(document, "unlocks", unlocks());
    put(document, "perks", perks());
    put(document, "stars", stars());
    put(document, "quadrants", geometry());
    put(document, "tutorial", conversation(Conversations::tutorialLines(), true));
    return document;
}

} // namespace inspect
