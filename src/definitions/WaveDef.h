// WaveDef and PatternDef: one wave of a battle. A wave lasts `duration` seconds and spawns every
// `rate` seconds, either one creature drawn by weight in a quadrant drawn from its list, or, once it
// has a pattern, whole formations: one creature of a type on each listed lane of each listed quadrant.
#pragma once

#include "definitions/GameTypes.h"
#include "engine/Object.h"

#include <vector>

class PatternDef : public engine::Object {
public:
    PatternDef(ENEMY_TYPE type, std::vector<int> quadrants, std::vector<int> lanes);

    ENEMY_TYPE enemyType() const { return _enemyType; }
    const std::vector<int>& quadrants() const { return _quadrants; }
    const std::vector<int>& lanes() const { return _lanes; }

private:
    ENEMY_TYPE _enemyType;
    std::vector<int> _quadrants;
    std::vector<int> _lanes;
};

class WaveDef : public engine::Object {
public:
    WaveDef(float rate, float duration);

    // Random spawning: appends the type with its weight.
    void addEnemy(ENEMY_TYPE type, float weight);
    // A formation. The wave's quadrant list becomes a copy of this formation's quadrants, so after
    // several formations it is that of the last one.
    void addEnemy(ENEMY_TYPE type, const std::vector<int>& quadrants, const std::vector<int>& lanes);
    // Duplicates raise that quadrant's chance.
    void addQuadrant(int quadrant);

    // A type drawn by weight: the first entry whose running sum exceeds r = random × total weight.
    // A wave without enemies (or with all weights 0) answers its first type, or a Moaner.
    ENEMY_TYPE getRandomEnemy() const;
    // A quadrant drawn from the list; QUADRANT 0 (and a log line) when the list is empty.
    int getRandomQuadrant() const;
    bool hasPattern() const { return !_patterns.empty(); }

    float rate() const { return _rate; }
    float duration() const { return _duration; }
    const std::vector<ENEMY_TYPE>& enemies() const { return _enemies; }
    const std::vector<float>& weights() const { return _weights; }
    float totalWeight() const { return _totalWeight; }
    const std::vector<int>& quadrants() const { return _quadrants; }
    const std::vector<engine::Ref<PatternDef>>& patterns() const { return _patterns; }

    // The draw itself, for a given r in [0, total weight).
    ENEMY_TYPE enemyForDraw(double r) const;

private:
    float _rate;
    float _duration;
    std::vector<ENEMY_TYPE> _enemies;
    std::vector<float> _weights;
    float _totalWeight = 0;
    std::vector<int> _quadrants;
    std::vector<engine::Ref<PatternDef>> _patterns;
};
