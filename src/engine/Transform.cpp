// Transform helpers that are too long to sit in the header.
#include "engine/Transform.h"

#include <algorithm>

namespace engine {

// Transforms all four corners and boxes them, because rotation or a negative scale can make any
// corner the extreme one.
Rect Transform::applyRect(const Rect& rect) const {
    const Vec2 corners[4] = {apply({rect.minX(), rect.minY()}), apply({rect.maxX(), rect.minY()}),
                             apply({rect.maxX(), rect.maxY()}), apply({rect.minX(), rect.maxY()})};
    // Starting from a corner, not from zero, keeps the origin out of the box.
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Vec2& corner : corners) {
        minX = std::min(minX, corner.x);
        maxX = std::max(maxX, corner.x);
        minY = std::min(minY, corner.y);
        maxY = std::max(maxY, corner.y);
    }
    return makeRect(minX, minY, maxX - minX, maxY - minY);
}

} // namespace engine
