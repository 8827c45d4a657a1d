// Wave spawning draws through TGFormulas, the game's one seedable generator.
#include "definitions/WaveDef.h"

#include "engine/Log.h"
#include "framework/TGFormulas.h"

// Stores what a wave may spawn and draws from it: weighted types and formations sit in separate
// lists, while both share one quadrant list. Because a formation replaces that list, addQuadrant
// calls made before it are lost and later ones append.
PatternDef::PatternDef(ENEMY_TYPE type, std::vector<int> quadrants, std::vector<int> lanes)
    : _enemyType(type), _quadrants(std::move(quadrants)), _lanes(std::move(lanes)) {}

WaveDef::WaveDef(float rate, float duration) : _rate(rate), _duration(duration) {}

void WaveDef::addEnemy(ENEMY_TYPE type, float weight) {
    _enemies.push_back(type);
    _weights.push_back(weight);
    _totalWeight = 0;
    for (float w : _weights)
        _totalWeight += w;
}

void WaveDef::addEnemy(ENEMY_TYPE type, const std::vector<int>& quadrants, const std::vector<int>& lanes) {
    _quadrants = quadrants;
    _patterns.push_back(engine::make<PatternDef>(type, quadrants, lanes));
}

void WaveDef::addQuadrant(int quadrant) {
    _quadrants.push_back(quadrant);
}

// Walks the running sum of the weights. With weights 2, 1 and 1, r = 2.5 passes the first sum (2)
// and stops at the second (3). The strict comparison keeps an entry of weight 0 from being drawn,
// even at r = 0.
ENEMY_TYPE WaveDef::enemyForDraw(double r) const {
    double sum = 0;
    for (size_t i = 0; i < _weights.size(); ++i) {
        sum += _weights[i];
        if (r < sum)
            return _enemies[i];
    }
    // Only reachable with no positive weight: the game then spawns its first (or plainest) creature.
    return _enemies.empty() ? ENEMY_MOANER : _enemies.front();
}

ENEMY_TYPE WaveDef::getRandomEnemy() const {
    return enemyForDraw(TGFormulas::randomDouble() * _totalWeight);
}

int WaveDef::getRandomQuadrant() const {
    const int count = static_cast<int>(_quadrants.size());
    engine::log("_quadrants->count() %i", count);
    if (count == 0) {
        engine::log("Wave has no quadrants; using quadrant 0");
        return 0;
    }
    // The bounds are list positions, not quadrant numbers.
    const int index = TGFormulas::randomNumberWithMax(count - 1, 0);
    engine::log("Quadrant %i", index);
    return _quadrants[static_cast<size_t>(index)];
}
