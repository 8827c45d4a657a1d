// ManagerStars: the best number of stars ever earned on each point of interest ("Stars0" …
// "Stars19"), how many each point can give (3 for a story chapter, 1 for a challenge) and the sums
// the world map and the perk store show. Counts only ever rise.
#pragma once

#include "engine/Object.h"
#include "engine/Value.h"

#include <optional>
#include <string>
#include <string_view>

class ManagerStars : public engine::Object {
public:
    static ManagerStars* instance();

    // Raises the count under key (default "Stars" + poi) to stars; false, and nothing changes, when
    // the count is already as high. Not capped at the point's total. An unknown key is refused.
    bool setStarsEarnedForPOI(int poi, int stars, std::optional<std::string_view> key = std::nullopt);
    // The count under key (default "Stars" + poi); 0 for an unknown key.
    int getStarsEarnedForPOI(int poi, std::optional<std::string_view> key = std::nullopt) const;
    // 3 for the story chapters 0, 4, 8, 12, 16; 1 for every other id.
    static int getStarTotalForPOI(int poi);

    int starsEarned() const;
    int starsTotal() const { return _starsTotal; }
    float starsEarnedPercent() const;

    // Key → boxed int, "Stars0" … "Stars19" in order.
    engine::Dictionary* saveDict() const { return _stars.get(); }

    // Every count back to 0 (a new game, and tests).
    void resetStars();

    static std::string keyForPOI(int poi) { return "Stars" + std::to_string(poi); }

private:
    ManagerStars();

    engine::Ref<engine::Dictionary> _stars;
    int _starsTotal = 0;
};
