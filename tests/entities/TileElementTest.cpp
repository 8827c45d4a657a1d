// The tile element's frame, anchor, touch radius and depth order, at both scale constants.
#include "EntityFixture.h"

#include "entities/TileElement.h"

using namespace entitytest;

namespace {

class TileElementTest : public EntityFixture {};

// A class that stands higher on its frame, as the boulder does (drawn in front).
class RaisedElement : public TileElement {
public:
    float zSortOffset() const override { return -100 * ConstantsApp::scaleConstant(); }
};

} // namespace

TEST_F(TileElementTest, FrameAnchorRadiusAndDepthFollowTheScaleConstant) {
    for (int graphics : {2, 3}) {
        if (graphics == 3)
            startScene(3, 1280, 720);
        SCOPED_TRACE(graphics);
        const float k = s();
        auto element = TGElement::createWithBatch<TileElement>(game(), engine::Rect{});
        const engine::Rect frame = element->spriteSheetRectangle();
        EXPECT_EQ(frame, engine::makeRect(-1, -1, 64 * k, 64 * k));
        // Origin (-1, -1) means no frame of the sheet: the sprite shows nothing until animated.
        EXPECT_EQ(element->sprite()->textureRect(), engine::Rect{});
        EXPECT_EQ(element->sprite()->anchorPoint(), (engine::Vec2{0.5f, 0.5f}));
        EXPECT_FLOAT_EQ(TileElement::radius(), 40 * k);

        element->setPosition(TGPointMath::makeX(10, 100, 30));
        EXPECT_FLOAT_EQ(element->zSort(), 100 + 12 * k) << "the foot: half the frame less 20·s";
        element->setSortOffset(-5);
        EXPECT_FLOAT_EQ(element->zSort(), 95 + 12 * k);

        auto raised = TGElement::createWithBatch<RaisedElement>(game(), engine::Rect{});
        raised->setPosition(TGPointMath::makeX(10, 100, 0));
        EXPECT_FLOAT_EQ(raised->zSort(), 100 + 132 * k);
    }
}

// The depth keeps the frame's and the offset's values for the screen they were read under: an
// element that outlives a change of configuration sorts by the new scale.
TEST_F(TileElementTest, DepthFollowsAChangeOfScaleOfAnElementThatOutlivesIt) {
    auto element = TGElement::createWithBatch<TileElement>(game(), engine::Rect{});
    auto raised = TGElement::createWithBatch<RaisedElement>(game(), engine::Rect{});
    element->setPosition(TGPointMath::makeX(10, 100, 0));
    raised->setPosition(TGPointMath::makeX(10, 100, 0));
    EXPECT_FLOAT_EQ(element->zSort(), 112);
    EXPECT_FLOAT_EQ(raised->zSort(), 232);
    startScene(3, 1280, 720);
    EXPECT_FLOAT_EQ(element->zSort(), 124);
    EXPECT_FLOAT_EQ(raised->zSort(), 364);
}
