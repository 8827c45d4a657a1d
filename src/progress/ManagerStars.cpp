// Stars per point of interest; the total obtainable is computed once from the per-point totals.
#include "progress/ManagerStars.h"

#include "definitions/GameTypes.h"
#include "engine/Log.h"

ManagerStars* ManagerStars::instance() {
    static ManagerStars* manager = [] {
        auto* created = new ManagerStars();
        created->retain(); // lives for the whole process
        return created;
    }();
    return manager;
}

// Every key has to be registered here, because setStarsEarnedForPOI refuses a key the dictionary
// lacks. With 20 points, five story chapters give 15 and the other fifteen give 1 each, so the
// total is 30.
ManagerStars::ManagerStars() : _stars(engine::Dictionary::create()) {
    for (int poi = 0; poi < WORLD_MAP_POI_COUNT; ++poi) {
        _starsTotal += getStarTotalForPOI(poi);
        _stars->set(keyForPOI(poi), 0);
    }
}

int ManagerStars::getStarTotalForPOI(int poi) {
    return isStoryPOI(poi) ? 3 : 1;
}

// When key is given, poi is ignored; the save data reader relies on this and passes 0 for every
// key.
bool ManagerStars::setStarsEarnedForPOI(int poi, int stars, std::optional<std::string_view> key) {
    const std::string name = key ? std::string(*key) : keyForPOI(poi);
    const engine::Value* stored = _stars->find(name);
    if (!stored) {
        engine::log("Unknown star key %s", name.c_str());
        return false;
    }
    if (stored->asInt() >= stars)
        return false;
    _stars->set(name, stars);
    return true;
}

int ManagerStars::getStarsEarnedForPOI(int poi, std::optional<std::string_view> key) const {
    if (key) {
        const std::string name(*key);
        engine::log("pPOIString->getCString() is %s", name.c_str());
        return _stars->get(name).asInt();
    }
    return _stars->get(keyForPOI(poi)).asInt();
}

// Uses the dictionary's size as the number of points, which holds because its keys are exactly the
// consecutive ones the constructor registered.
int ManagerStars::starsEarned() const {
    int sum = 0;
    for (int poi = 0; poi < static_cast<int>(_stars->size()); ++poi)
        sum += getStarsEarnedForPOI(poi);
    return sum;
}

// Both sides become floats before dividing, as integer division would drop the fraction: 15 of 30
// gives 50.
float ManagerStars::starsEarnedPercent() const {
    return static_cast<float>(starsEarned()) / static_cast<float>(_starsTotal) * 100.0f;
}

void ManagerStars::resetStars() {
    for (int poi = 0; poi < WORLD_MAP_POI_COUNT; ++poi)
        _stars->set(keyForPOI(poi), 0);
}
