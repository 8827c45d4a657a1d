// ProjectileHits: projectiles binned into map cells as wide as the longest reach, creatures tested
// against the 3 × 3 cells around their hit point, pairs taken in list order.
#include "entities/ProjectileHits.h"

#include "entities/EntityEnemyBase.h"
#include "entities/Projectile.h"
#include "framework/ConstantsApp.h"

#include <algorithm>
#include <cmath>

namespace {
// The grid covers the stage this far around its centre (times s); points beyond fall into the
// border cells, which keeps neighbours neighbours.
constexpr float kHalfWidth = 800;
constexpr float kHalfHeight = 600;
// Cells are never narrower than this (times s): the longest reach of the game's projectiles.
constexpr float kMinCell = 32;
} // namespace

int ProjectileHits::_cellOf(float x, float y) const {
    // Below the origin clamps to the first cell, so truncation serves as floor.
    float fx = (x - _originX) / _cell, fy = (y - _originY) / _cell;
    int column = fx < 0 ? 0 : std::min(static_cast<int>(fx), _columns - 1);
    int row = fy < 0 ? 0 : std::min(static_cast<int>(fy), _rows - 1);
    return row * _columns + column;
}

void ProjectileHits::_bin(const std::vector<engine::Ref<ProjectileBase>>& projectiles, size_t from) {
    _cells.resize(projectiles.size(), -1);
    if (_linked)
        _next.resize(projectiles.size(), -1);
    for (size_t i = from; i < projectiles.size(); ++i) {
        const TGPoint& p = projectiles[i]->position();
        int cell = _cellOf(p.x, p.y);
        _cells[i] = cell;
        if (!_linked)
            continue;
        _next[i] = _heads[static_cast<size_t>(cell)];
        _heads[static_cast<size_t>(cell)] = static_cast<int>(i);
    }
}

bool ProjectileHits::_test(EntityEnemyBase& creature, size_t index,
                           std::vector<engine::Ref<ProjectileBase>>& projectiles, float multiplier,
                           const SpawnHandler& onSpawn) {
    if (creature.currentHP() <= 0)
        return false;
    ProjectileBase* projectile = projectiles[index].get();
    ++_pairsTested;
    if (!projectile->canHit(creature))
        return true;
    projectile->hit(creature, multiplier, _spawned);
    if (_spawned.empty())
        return true;
    size_t first = projectiles.size();
    for (auto& child : _spawned)
        projectiles.push_back(child);
    _bin(projectiles, first);
    for (size_t i = first; i < projectiles.size(); ++i)
        if (onSpawn)
            onSpawn(projectiles[i].get());
    _spawned.clear();
    return true;
}

void ProjectileHits::resolve(const std::vector<engine::Ref<EntityEnemyBase>>& creatures,
                             std::vector<engine::Ref<ProjectileBase>>& projectiles, float multiplier,
                             const SpawnHandler& onSpawn) {
    _pairsTested = 0;
    if (creatures.empty() || projectiles.empty())
        return;
    float s = ConstantsApp::scaleConstant();
    float reach = kMinCell;
    for (const auto& projectile : projectiles)
        reach = std::max(reach, projectile->collisionDistance());
    _cell = reach * s;
    engine::Vec2 centre = ConstantsApp::_screenCenterStage;
    _originX = centre.x - kHalfWidth * s;
    _originY = centre.y - kHalfHeight * s;
    _columns = std::max(1, static_cast<int>(std::ceil(2 * kHalfWidth * s / _cell)));
    _rows = std::max(1, static_cast<int>(std::ceil(2 * kHalfHeight * s / _cell)));
    _linked = projectiles.size() > kFewProjectiles;
    if (_linked)
        _heads.assign(static_cast<size_t>(_columns * _rows), -1);
    _next.clear();
    _cells.clear();
    _bin(projectiles, 0);

    for (size_t c = 0; c < creatures.size(); ++c) {
        EntityEnemyBase& creature = *creatures[c];
        // A creature killed earlier this frame takes no more shots: they fly on to the next one.
        if (creature.currentHP() <= 0)
            continue;
        const TGPoint& at = creature.position();
        int home = _cellOf(at.x, at.y + creature.hitTestOffSetY() * s);
        int column = home % _columns, row = home / _columns;
        if (!_linked) {
            // Those in flight when the creature's turn came, in list order; a shot that joined the
            // list by another way than a split has no cell yet and waits for the next frame, as it
            // does in the linked cells.
            const size_t count = std::min(projectiles.size(), _cells.size());
            for (size_t i = 0; i < count; ++i) {
                const int cell = _cells[i];
                if (std::abs(cell % _columns - column) > 1 || std::abs(cell / _columns - row) > 1)
                    continue;
                if (!_test(creature, i, projectiles, multiplier, onSpawn))
                    break;
            }
            continue;
        }
        _candidates.clear();
        for (int r = std::max(0, row - 1); r <= std::min(_rows - 1, row + 1); ++r)
            for (int k = std::max(0, column - 1); k <= std::min(_columns - 1, column + 1); ++k)
                for (int i = _heads[static_cast<size_t>(r * _columns + k)]; i >= 0;
                     i = _next[static_cast<size_t>(i)])
                    _candidates.push_back(i);
        std::sort(_candidates.begin(), _candidates.end());
        for (int index : _candidates)
            if (!_test(creature, static_cast<size_t>(index), projectiles, multiplier, onSpawn))
                break;
    }
}
