// TileElement: the tile-sized frame, anchor, touch radius and foot-position depth order.
#include "entities/TileElement.h"

#include "framework/ConstantsApp.h"

engine::Rect TileElement::spriteSheetRectangle() const {
    float s = ConstantsApp::scaleConstant();
    return engine::makeRect(-1, -1, 64 * s, 64 * s);
}

float TileElement::zSort() const {
    // Both hooks give a class's constant at a screen scale: asked again only when the scale changes.
    const int graphicsType = ConstantsApp::_graphicsType;
    if (graphicsType != _liftGraphicsType) {
        _halfFrameHeight = 0.5f * spriteSheetRectangle().size.height;
        _standingOffset = zSortOffset();
        _liftGraphicsType = graphicsType;
    }
    return position().y + _halfFrameHeight - _standingOffset + _sortOffset;
}

float TileElement::zSortOffset() const {
    return 20 * ConstantsApp::scaleConstant();
}

float TileElement::radius() {
    return 40 * ConstantsApp::scaleConstant();
}
