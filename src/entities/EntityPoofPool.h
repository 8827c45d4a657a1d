// EntityPoofPool: the battle's fixed set of effect puffs, handed out in turn. More puffs asked for
// than the pool holds recycle the oldest (the 101st reuses the first), so effects never allocate
// entities while a battle runs. The owner adds either puffs() to its scene once, or the pool's
// sceneElement() in their place.
#pragma once

#include "entities/EntityPoof.h"

#include <cstdint>
#include <vector>

class EntityPoofPool {
public:
    static constexpr size_t kSize = 100;

    EntityPoofPool() = default;
    ~EntityPoofPool();
    EntityPoofPool(const EntityPoofPool&) = delete;
    EntityPoofPool& operator=(const EntityPoofPool&) = delete;

    // count puffs (type 11, hidden) on the batch (not owned), each scaled by scale.
    void create(TGSpriteBatch* batch, float scale, size_t count = kSize);
    // The puff at the cursor, reset at the position with the kind and tinted with the colour; the
    // cursor moves on. Null for an empty pool.
    EntityPoof* addPoof(int type, const TGPoint& position, engine::Color3 color);

    // The whole pool as one element of a scene, added where the puffs would be (then the puffs
    // themselves are not added): it puts their pictures into the batch in pool order, and the
    // scene's step of it steps and places the puffs that play, the last first, as the scene steps
    // its elements. A resting puff's step does nothing and its hidden picture is placed only
    // when it is handed out again, under the camera of the last step: the picture then stands
    // where placing it every frame would have left it. Most of a battle's hundred puffs rest, and
    // each would cost the scene's loops a step, a placement and a depth check per frame.
    TGElement* sceneElement();

    const std::vector<engine::Ref<EntityPoof>>& puffs() const { return _puffs; }
    size_t cursor() const { return _cursor; }

private:
    class Stepper;
    friend class Stepper;
    void _step(TGPoint camera, const float* dt);

    TGSpriteBatch* _batch = nullptr;
    std::vector<engine::Ref<EntityPoof>> _puffs;
    size_t _cursor = 0;
    // Kinds (bit per kind) whose run every puff has built: the first puff of a kind builds it for
    // the whole pool, so that the pool handing the kind to each puff in turn later allocates nothing.
    uint64_t _preparedKinds = 0;
    // With a scene element: a bit per puff that may be playing (set when it starts, cleared by the
    // first step that finds it resting), and the camera of the last step.
    engine::Ref<TGElement> _element;
    Stepper* _stepper = nullptr; // _element's own type
    std::vector<uint64_t> _playing;
    TGPoint _camera{};
    bool _stepped = false;
};
