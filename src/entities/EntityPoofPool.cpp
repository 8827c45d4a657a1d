// EntityPoofPool: puffs handed out in turn.
#include "entities/EntityPoofPool.h"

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
}

EntityPoof* EntityPoofPool::addPoof(int type, const TGPoint& position, engine::Color3 color) {
    if (_puffs.empty())
        return nullptr;
    EntityPoof* puff = _puffs[_cursor].get();
    _cursor = (_cursor + 1) % _puffs.size();
    puff->resetData(_batch, position, static_cast<POOF_TYPE>(type));
    puff->setTint(color);
    if (type >= 0 && type < 64 && !(_preparedKinds >> type & 1u)) {
        _preparedKinds |= uint64_t{1} << type;
        for (const auto& other : _puffs)
            other->prepareKind(type);
    }
    return puff;
}
