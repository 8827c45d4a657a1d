// TGWeightObject: one candidate of a weighted draw, a type and its weight.
#pragma once

#include "engine/Object.h"

class TGWeightObject : public engine::Object {
public:
    static engine::Ref<TGWeightObject> weightObjectWithType(int type, float weight) {
        auto object = engine::make<TGWeightObject>();
        object->type = type;
        object->weight = weight;
        return object;
    }

    int type = 0;
    float weight = 0;
};
