// Game-wide constants and the damage roll. The roll draws from the game's one generator (TGFormulas)
// so that a seeded run repeats; the spread is computed in double precision as the game always has.
#include "definitions/ConstantsGame.h"

#include "definitions/UnlockLevels.h"
#include "framework/TGCloud.h"
#include "framework/TGCloudKeys.h"
#include "framework/TGEvents.h"
#include "framework/TGFormulas.h"

#include <cmath>

int ConstantsGame::getTimeForLevel(int) {
    return 60;
}

float ConstantsGame::getMaxPlayerLevel() {
    return static_cast<float>(5 * UnlockLevels::levelFor("unlock_player_cap") + 5);
}

float ConstantsGame::summonCooldownTime() {
    return UnlockLevels::isOwned("unlock_perk_speed_reader") ? 75.0f : 90.0f;
}

engine::Ref<engine::Dictionary> ConstantsGame::dictForDamage(float base, float bonus, bool canCrit,
                                                             float reduction, bool chest) {
    const float attack = base + bonus;
    const double spread = 2.0 * TGFormulas::randomDouble() - 1.0;
    float amount = static_cast<float>(attack + spread * (attack * 0.1));
    amount = amount - amount * reduction;

    bool crit = false;
    if (canCrit) {
        const double roll = TGFormulas::randomDouble() * 500.0;
        const float luck = TGCloud::instance()->getNumber(CloudKey::NUMBER_GAME_LUCK) + 10.0f;
        crit = roll <= luck;
        if (crit)
            amount = amount * 1.5f;
    }

    // A strike posts one every hit: the kept dictionary is refilled while nobody else holds it.
    static engine::Ref<engine::Dictionary> kept;
    auto result = ConstantsEvent::reusablePayload(kept, 3);
    result->set("amount", std::round(amount));
    result->set("crit", crit ? 1.0f : 0.0f);
    result->set("chest", chest ? 1.0f : 0.0f);
    return result;
}
