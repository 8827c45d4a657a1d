// LevelWaves: the wave list of every point of interest for story and challenge battles. The battle
// builds it when it starts; endless mode makes its waves itself, one at a time.
#pragma once

#include "definitions/WaveDef.h"
#include "engine/Object.h"

#include <vector>

class LevelWaves {
public:
    LevelWaves() = delete;

    // The waves of the point, in order; empty (and a log line) outside 0–19. A definition may stand
    // twice in a row: the battle plays the same wave again.
    static std::vector<engine::Ref<WaveDef>> wavesForPOI(int poi);
};
