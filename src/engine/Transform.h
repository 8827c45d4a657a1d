// A 2D affine transform in the engine's screen space (y up, origin bottom-left).
// Nodes compose these from position, rotation, scale and anchor to place their pictures.
#pragma once

#include "engine/Types.h"

namespace engine {

// Maps (x, y) to (a·x + c·y + tx, b·x + d·y + ty).
struct Transform {
    float a = 1, b = 0, c = 0, d = 1;
    float tx = 0, ty = 0;

    static Transform identity() { return {}; }
    static Transform translation(float x, float y) { return {1, 0, 0, 1, x, y}; }

    Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // Applies the linear part only (directions and sizes).
    Vec2 applyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }

    // The transform that applies `inner` first and then this one.
    Transform operator*(const Transform& inner) const {
        return {a * inner.a + c * inner.b,        b * inner.a + d * inner.b,
                a * inner.c + c * inner.d,        b * inner.c + d * inner.d,
                a * inner.tx + c * inner.ty + tx, b * inner.tx + d * inner.ty + ty};
    }

    // The identity when the transform is singular (a node scaled to zero).
    Transform inverse() const {
        float determinant = a * d - b * c;
        if (determinant == 0)
            return {};
        float k = 1.0f / determinant;
        return {d * k, -b * k, -c * k, a * k, (c * ty - d * tx) * k, (b * tx - a * ty) * k};
    }

    // The axis-aligned box around the transformed rectangle.
    Rect applyRect(const Rect& rect) const;

    bool operator==(const Transform&) const = default;
};

} // namespace engine
