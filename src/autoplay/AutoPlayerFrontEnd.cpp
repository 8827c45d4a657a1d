// The autoplay player outside the battle: the front end's screens on the way to each battle.
#include "autoplay/AutoPlayer.h"

#include "definitions/GameTypes.h"

std::vector<int> AutoPlayer::campaignOrder() {
    // Each location's chapter opens its challenges, which come before the next chapter.
    std::vector<int> order;
    for (int poi = 0; poi < WORLD_MAP_POI_COUNT; ++poi)
        order.push_back(poi);
    return order;
}

void AutoPlayer::_playFrontEnd(int now, engine::Scene*) {
    (void)now;
    _stop("the front end is not played yet");
}
