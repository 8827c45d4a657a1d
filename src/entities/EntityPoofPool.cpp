// EntityPoofPool: puffs handed out in turn, and stepped as one element.
#include "entities/EntityPoofPool.h"

#include "framework/TGSpriteBatch.h"

#include <bit>

// Without a sprite of its own: the depth pass passes it by, and its placement is the puffs'.
class EntityPoofPool::Stepper final : public TGElement {
public:
    explicit Stepper(EntityPoofPool* pool) : _pool(pool) {}

    void update(float dt) override {
        _dt = dt;
        _hasStep = true;
    }
    // The scene calls it right after update (and once, without, when it adds the element).
    void render(TGPoint camera) override {
        if (_pool)
            _pool->_step(camera, _hasStep ? &_dt : nullptr);
        _hasStep = false;
    }

    // Cleared when the pool goes first (a scene lets its elements go after its own members).
    EntityPoofPool* _pool;

private:
    float _dt = 0;
    bool _hasStep = false;
};

EntityPoofPool::~EntityPoofPool() {
    if (_stepper)
        _stepper->_pool = nullptr;
}

void EntityPoofPool::create(TGSpriteBatch* batch, float scale, size_t count) {
    _batch = batch;
    _puffs.clear();
    _puffs.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        auto puff = engine::make<EntityPoof>(batch, TGPointMath::zero(), POOF_POWDER);
        puff->setVisible(false);
        puff->setScale(scale);
        _puffs.push_back(std::move(puff));
    }
    _cursor = 0;
    _preparedKinds = 0;
    // Every puff starts playing its first kind, hidden.
    _playing.assign((count + 63) / 64, ~uint64_t{0});
    if (count % 64 != 0)
        _playing.back() = (uint64_t{1} << (count % 64)) - 1;
}

TGElement* EntityPoofPool::sceneElement() {
    if (_stepper)
        return _stepper;
    auto stepper = engine::make<Stepper>(this);
    _stepper = stepper.get();
    _element = std::move(stepper);
    for (const auto& puff : _puffs)
        if (engine::Sprite* sprite = puff->sprite(); sprite && puff->batch() && !sprite->parent())
            puff->batch()->addChild(engine::Ref<engine::Sprite>(sprite), puff->zLayer());
    return _stepper;
}

void EntityPoofPool::_step(TGPoint camera, const float* dt) {
    _camera = camera;
    _stepped = true;
    for (size_t word = _playing.size(); word-- > 0;) {
        for (uint64_t bits = _playing[word]; bits != 0;) {
            const int bit = 63 - std::countl_zero(bits);
            bits &= ~(uint64_t{1} << bit);
            EntityPoof* puff = _puffs[word * 64 + static_cast<size_t>(bit)].get();
            if (!puff->active()) {
                _playing[word] &= ~(uint64_t{1} << bit);
                continue;
            }
            if (dt)
                puff->update(*dt);
            puff->render(camera);
        }
    }
}

EntityPoof* EntityPoofPool::addPoof(int type, const TGPoint& position, engine::Color3 color) {
    if (_puffs.empty())
        return nullptr;
    const size_t index = _cursor;
    EntityPoof* puff = _puffs[index].get();
    _cursor = (_cursor + 1) % _puffs.size();
    if (_stepper) {
        // The placement its resting steps left out, before it moves.
        if (_stepped)
            puff->render(_camera);
        _playing[index / 64] |= uint64_t{1} << (index % 64);
    }
    puff->resetData(_batch, position, static_cast<POOF_TYPE>(type));
    puff->setTint(color);
    if (type >= 0 && type < 64 && !(_preparedKinds >> type & 1u)) {
        _preparedKinds |= uint64_t{1} << type;
        for (const auto& other : _puffs)
            other->prepareKind(type);
    }
    return puff;
}
