// Quadrant geometry. Tile (lane i, index j) of quadrant q lies at origin(q) + i·L(q) + j·T(q), where
// L and T are steps of one tile edge at the lane angle and at the forward angle. The origins lie
// 510 × 190 points (times the scale modifier and the scale constant) from the stage centre.
#include "definitions/QuadrantDef.h"

#include "definitions/GameTypes.h"
#include "engine/Log.h"
#include "framework/ConstantsApp.h"
#include "framework/TGCloud.h"
#include "framework/TGCloudKeys.h"
#include "framework/TGFormulas.h"

#include <array>
#include <cmath>

namespace {

// Per quadrant: forward, reverse, left, right, and the angle that turns the lane step.
struct QuadrantAngles {
    float forward;
    float reverse;
    float left;
    float right;
    float lane;
};

constexpr std::array<QuadrantAngles, QUADRANT_COUNT> kAngles = {{
    {28, 208, -28, 152, -28}, // lower left: lane angle = left
    {152, -28, 28, 208, 208}, // lower right: lane angle = right
    {-28, 152, 208, 28, 28},  // upper left: lane angle = right
    {208, 28, 152, -28, 152}, // upper right: lane angle = left
}};

// Which side of the stage centre the origin lies on, in x and y.
constexpr std::array<std::array<int, 2>, QUADRANT_COUNT> kOriginSides = {{
    {-1, -1},
    {+1, -1},
    {-1, +1},
    {+1, +1},
}};

constexpr float kBestDistanceLimit = 1000;

} // namespace

int QuadrantDef::tileSize() {
    const float mod = TGCloud::instance()->getNumber(CloudKey::NUMBER_GAME_SCALE_MOD);
    return storedInt(ConstantsApp::scaleConstant() * 48 * mod);
}

QuadrantDef::QuadrantDef(int quadrant) : _quadrant(quadrant) {
    const float mod = TGCloud::instance()->getNumber(CloudKey::NUMBER_GAME_SCALE_MOD);
    const int dx = storedInt(510 * mod);
    const int dy = storedInt(190 * mod);
    const float size = static_cast<float>(tileSize());

    _laneSpacing = TGLineMath::makeWith0(TGPointMath::zero(), TGPointMath::makeX(size, 0, 0));
    _tileSpacing = _laneSpacing;

    if (quadrant < 0 || quadrant >= QUADRANT_COUNT) {
        // No angles and the origin (0, 0): a quadrant outside the map has no meaningful place.
        engine::log("Quadrant %d is outside the map", quadrant);
        setPosition(TGPointMath::zero());
    } else {
        const QuadrantAngles& angles = kAngles[static_cast<size_t>(quadrant)];
        _angleForward = angles.forward;
        _angleReverse = angles.reverse;
        _angleLeft = angles.left;
        _angleRight = angles.right;
        _laneSpacing = TGLineMath::lineRotateBy(_laneSpacing, angles.lane);

        const engine::Vec2 centre = ConstantsApp::_screenCenterStage;
        const float s = ConstantsApp::scaleConstant();
        const auto& side = kOriginSides[static_cast<size_t>(quadrant)];
        const float x = std::trunc(centre.x + static_cast<float>(side[0] * dx) * s);
        const float y = std::trunc(centre.y + static_cast<float>(side[1] * dy) * s);
        setPosition(TGPointMath::makeX(x, y, 0));
    }

    _tileSpacing = TGLineMath::lineRotateBy(_tileSpacing, _angleForward);

    const int count = lanesTotal();
    _lanes.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const TGPoint step = TGPointMath::pointMultiplyBy(_laneSpacing.end, static_cast<float>(i));
        const TGPoint origin = TGPointMath::pointAddPoint(position(), step);
        _lanes.push_back(engine::make<LaneDef>(origin.x, origin.y, quadrant, _laneSpacing, _tileSpacing, i));
    }
}

LaneDef* QuadrantDef::getLaneOfIndex(int lane) const {
    if (lane < 0 || lane >= static_cast<int>(_lanes.size())) {
        engine::log("No lane %d in quadrant %d", lane, _quadrant);
        return nullptr;
    }
    return _lanes[static_cast<size_t>(lane)].get();
}

TileDef* QuadrantDef::getTileWithLaneAndIndex(int lane, int tile) const {
    LaneDef* laneDef = getLaneOfIndex(lane);
    return laneDef ? laneDef->getTileOfIndex(tile) : nullptr;
}

TileDef* QuadrantDef::getTileAfterTile(const TileDef* tile) const {
    if (!tile || tile->isLastTile())
        return nullptr;
    return getTileWithLaneAndIndex(tile->lane(), tile->tileIndex() + 1);
}

TileDef* QuadrantDef::getTileClosestToPos(const TGPoint& pos, bool skipEntryTiles, bool freeOnly,
                                          int laneSpan) const {
    TileDef* best = nullptr;
    float bestDistance = kBestDistanceLimit;
    const int lanes = lanesTotal();
    for (int i = 0; i < lanes; ++i) {
        if (i + laneSpan - 1 >= lanes)
            continue;
        const auto& tiles = _lanes[static_cast<size_t>(i)]->getTiles();
        // The last tile touches the building: nothing is ever placed there.
        for (int j = 0; j < tilesTotal() - 1; ++j) {
            if (skipEntryTiles && j <= 1)
                continue;
            TileDef* tile = tiles[static_cast<size_t>(j)].get();
            if (freeOnly && (tile->occupied() || tile->reserved()))
                continue;
            const float d = static_cast<float>(TGPointMath::getDistBetweenTGPoints2D(pos, tile->position()));
            if (d < bestDistance) {
                best = tile;
                bestDistance = d;
            }
        }
    }
    return best;
}

TileDef* QuadrantDef::getRandomEnemyTile() const {
    const int lane = TGFormulas::randomNumberWithMax(lanesTotal() - 1, 0);
    return getTileWithLaneAndIndex(lane, 0);
}

TileDef* QuadrantDef::getRandomWeaponTile() const {
    const int lane = TGFormulas::randomNumberWithMax(lanesTotal() - 1, 0);
    const int tile = TGFormulas::randomNumberWithMax(tilesTotal() - 2, 2);
    return getTileWithLaneAndIndex(lane, tile);
}

void QuadrantDef::clearData() {
    for (const auto& lane : _lanes)
        lane->clearData();
}

void QuadrantDef::clearEnemyCounts() {
    for (const auto& lane : _lanes)
        lane->clearEnemyCounts();
}
