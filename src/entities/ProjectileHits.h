// ProjectileHits: one frame's hits of the battle's projectiles on its creatures. Every pair of a
// creature and a projectile within the projectile's reach counts, in creature-major list order, as
// if each creature were tested against each projectile; but the projectiles are first binned into
// cells of the map as large as the longest reach, so a creature is tested only against the few
// projectiles in the 3 × 3 cells around its hit point, not against every projectile of all
// lanes and quadrants. With only a few projectiles in flight the cells are not linked: each
// creature looks through the list for those in its 3 × 3 cells, the same pairs in the same order.
// Nothing is allocated once the buffers have grown to the battle's peak.
#pragma once

#include "engine/Object.h"

#include <functional>
#include <vector>

class EntityEnemyBase;
class ProjectileBase;

class ProjectileHits {
public:
    // Told of each boulder child a split appended to the list, so the scene adds it and its shadow.
    using SpawnHandler = std::function<void(ProjectileBase* child)>;

    ProjectileHits() = default;

    // Resolves the frame: each hit applies damage() × multiplier (ProjectileBase::hit). Children
    // spawned by splits are appended to projectiles (and handed to onSpawn) and take part in the
    // tests of the creatures that follow. Creatures and projectiles already marked for removal
    // are still tested: they leave the lists at the end of the frame.
    void resolve(const std::vector<engine::Ref<EntityEnemyBase>>& creatures,
                 std::vector<engine::Ref<ProjectileBase>>& projectiles, float multiplier,
                 const SpawnHandler& onSpawn = nullptr);

    // Tests made in the last resolve (pairs within the 3 × 3 cells), for benchmarks and tests.
    size_t pairsTested() const { return _pairsTested; }

private:
    // Up to this many projectiles (at the start of a frame), the list is looked through.
    static constexpr size_t kFewProjectiles = 16;

    void _bin(const std::vector<engine::Ref<ProjectileBase>>& projectiles, size_t from);
    int _cellOf(float x, float y) const;
    // One pair; false once the creature is dead. Children of a split join the lists.
    bool _test(EntityEnemyBase& creature, size_t index, std::vector<engine::Ref<ProjectileBase>>& projectiles,
               float multiplier, const SpawnHandler& onSpawn);

    float _cell = 1;
    float _originX = 0;
    float _originY = 0;
    int _columns = 1;
    int _rows = 1;
    bool _linked = true; // the cells' lists are kept (_heads, _next)
    std::vector<int> _heads;
    std::vector<int> _next;
    std::vector<int> _cells; // each projectile's cell
    std::vector<int> _candidates;
    std::vector<engine::Ref<ProjectileBase>> _spawned;
    size_t _pairsTested = 0;
};
