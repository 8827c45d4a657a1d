// FNV-1a over the exact bits: a float that moved by one ulp changes the digest.
#include "autoplay/StateDigest.h"

#include "definitions/Database.h"
#include "definitions/WeaponDef.h"
#include "engine/Scene.h"
#include "entities/EntityBuildTimer.h"
#include "entities/EntityBuilder.h"
#include "entities/EntityDropBase.h"
#include "entities/EntityEnemyBase.h"
#include "framework/ConstantsApp.h"
#include "framework/TGCloud.h"
#include "framework/TGCloudKeys.h"
#include "framework/TGScene.h"
#include "progress/ManagerStars.h"
#include "progress/ManagerUnlocks.h"
#include "progress/SnapshotRecordSource.h"
#include "world/AppWorld.h"

#include <bit>
#include <cstdio>
#include <typeinfo>

namespace {

// A running 64-bit hash: each call folds its bytes into the same value, so the order of the calls
// is part of the result. Two digests compare only if both were fed in the same order.
class Fnv {
public:
    void bytes(const void* data, size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) {
            // The xor comes before the multiplication, which is what makes this the 1a variant.
            // The product wraps modulo 2^64, as unsigned arithmetic does.
            _value ^= p[i];
            _value *= 0x100000001b3ull;
        }
    }
    // Bools, enums and ints are all widened to eight bytes, so a field's width does not depend on
    // its type. The bytes go in memory order, so the digest depends on the machine's byte order.
    void integer(int64_t value) { bytes(&value, sizeof value); }
    // The bit pattern is hashed, not the number: 0.0f and -0.0f compare equal but feed 0 and
    // 0x80000000.
    void real(float value) { integer(std::bit_cast<uint32_t>(value)); }
    void text(const std::string& value) {
        // The length goes first so that neighbouring texts cannot run together: "ab" then "c"
        // feeds other bytes than "a" then "bc".
        integer(static_cast<int64_t>(value.size()));
        bytes(value.data(), value.size());
    }
    void value(const engine::Value& field) {
        using Kind = engine::Value::Kind;
        // The kind separates values whose payloads match: Int 0 and Float 0.0f both feed eight
        // zero bytes after it.
        integer(static_cast<int64_t>(field.kind()));
        switch (field.kind()) {
        case Kind::Bool:
        case Kind::Int:
            integer(field.asInt());
            break;
        case Kind::Float:
            real(field.asFloat());
            break;
        case Kind::String:
            text(field.asString());
            break;
        case Kind::Point:
            real(field.asPoint().x);
            real(field.asPoint().y);
            break;
        // The remaining kinds add their kind alone; what an object or a rectangle holds does not
        // reach the digest.
        default:
            break;
        }
    }
    void record(const SnapshotRecordSource& source) {
        engine::Ref<engine::Array> fields = source.snapshotRecord();
        integer(static_cast<int64_t>(fields->size()));
        for (const engine::Value& field : fields->items())
            value(field);
    }
    template <typename List>
    void records(const List& list) {
        integer(static_cast<int64_t>(list.size()));
        for (const auto& entity : list) {
            // Fed beside the record, so an entity marked for removal but still in its list digests
            // differently from an unmarked one.
            integer(entity->removeFlag());
            record(*entity);
        }
    }
    uint64_t result() const { return _value; }

private:
    uint64_t _value = 0xcbf29ce484222325ull;
};

} // namespace

uint64_t StateDigest::ofBattle(const AppWorld& world) {
    Fnv digest;
    digest.integer(world.poi());
    digest.integer(world.mode());
    digest.integer(world.gameState());
    digest.integer(world.tutorialStep());
    digest.integer(world.currentQuadrant());
    digest.real(world.cameraPosition().x);
    digest.real(world.cameraPosition().y);
    digest.real(world.zoomScale());
    digest.real(world.waveTimeLeft());
    digest.real(world.spawnTimer());
    digest.integer(world.enemiesSpawned());
    digest.integer(world.enemiesKilled());
    // These numbers come from the shared store and not from the world passed in, so the digest
    // must be taken while the store still belongs to that battle.
    TGCloud* store = TGCloud::instance();
    for (const char* key :
         {CloudKey::NUMBER_GAME_HEALTH, CloudKey::NUMBER_GAME_WAVE, CloudKey::NUMBER_GAME_SCORE,
          CloudKey::NUMBER_GAME_COINS_COLLECTED, CloudKey::NUMBER_GAME_TIME_SUMMON})
        digest.real(store->getNumber(key));
    // Each list feeds its size and then its entities in list order, so the same entities in
    // another order give another digest.
    digest.records(world.enemies());
    digest.records(world.weapons());
    digest.records(world.drops());
    digest.records(world.buildTimers());
    // The builders are not stored, but they carry an item from its drop to its building.
    for (const EntityEnemyBase* builder : {world.tobin(), world.nessa()})
        if (builder)
            digest.record(*builder);
    for (int weapon : world.itemSlots())
        digest.integer(weapon);
    return digest.result();
}

uint64_t StateDigest::of(engine::Scene* scene) {
    if (AppWorld* world = AppWorld::fromScene(scene))
        return ofBattle(*world);
    // Outside a battle: which screens are up, where the world map looks, and the progress the
    // stores spend (money, unlocks, stars).
    Fnv digest;
    // Without a scene the digest rests on the progress values alone.
    if (scene) {
        for (const auto& child : scene->children()) {
            const engine::Node& node = *child;
            // Taken through a reference, typeid gives the node's dynamic class. The text of the
            // name is up to the toolchain, so such digests compare between builds that name types
            // alike.
            digest.text(typeid(node).name());
            if (const auto* game = dynamic_cast<const TGScene*>(&node)) {
                digest.real(game->camera.x);
                digest.real(game->camera.y);
            }
        }
    }
    digest.real(TGCloud::instance()->getNumber(CloudKey::NUMBER_SAVE_CURRENT_MONEY));
    digest.integer(ManagerStars::instance()->starsEarned());
    // The unlock level is hashed, not just whether the item is owned, so a further level shows
    // too. Indices without a definition add nothing.
    for (int weapon = 0; weapon < ConstantsApp::WEAPON_ENUM_COUNT(); ++weapon)
        if (const WeaponDef* item = Database::instance()->getWeapon(weapon))
            digest.integer(ManagerUnlocks::instance()->getLevelForUnlock(item->unlockID()));
    return digest.result();
}

std::string StateDigest::hex(uint64_t digest) {
    // Sixteen digits and the terminator; the format pads with zeros, so 255 gives
    // 00000000000000ff.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(digest));
    return text;
}
