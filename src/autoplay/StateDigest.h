// A digest of the battle's state: every stored field of every creature, item, drop and slot timer
// (the records a save writes, so the digest covers what a save covers), the camera, the timers
// and the battle numbers of the value store. Two runs that agree on it frame after frame play the
// same game; the first frame where they differ is where a replay went its own way.
#pragma once

#include <cstdint>
#include <string>

class AppWorld;

namespace engine {
class Scene;
}

class StateDigest {
public:
    // The battle on screen; outside a battle the screens shown, their cameras, the money, the
    // stars and the items owned.
    static uint64_t of(engine::Scene* scene);
    static uint64_t ofBattle(const AppWorld& world);
    // Sixteen lower-case hexadecimal digits.
    static std::string hex(uint64_t digest);
};
