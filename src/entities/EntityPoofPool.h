// EntityPoofPool: the battle's fixed set of effect puffs, handed out in turn. More puffs asked for
// than the pool holds recycle the oldest (the 101st reuses the first), so effects never allocate
// entities while a battle runs. The owner adds puffs() to its scene once.
#pragma once

#include "entities/EntityPoof.h"

#include <cstdint>
#include <vector>

class EntityPoofPool {
public:
    static constexpr size_t kSize = 100;

    // count puffs (type 11, hidden) on the batch (not owned), each scaled by scale.
    void create(TGSpriteBatch* batch, float scale, size_t count = kSize);
    // The puff at the cursor, reset at the position with the kind and tinted with the colour; the
    // cursor moves on. Null for an empty pool.
    EntityPoof* addPoof(int type, const TGPoint& position, engine::Color3 color);

    const std::vector<engine::Ref<EntityPoof>>& puffs() const { return _puffs; }
    size_t cursor() const { return _cursor; }

private:
    TGSpriteBatch* _batch = nullptr;
    std::vector<engine::Ref<EntityPoof>> _puffs;
    size_t _cursor = 0;
    // Kinds (bit per kind) whose run every puff has built: the first puff of a kind builds it for
    // the whole pool, so that the pool handing the kind to each puff in turn later allocates nothing.
    uint64_t _preparedKinds = 0;
};
