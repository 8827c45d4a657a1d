// Popups: the text of each kind, where it starts, how fast it rises, and the fade over its last
// quarter second before it is removed.
#include "EntityFixture.h"

#include "entities/EntityPopup.h"

#include <cmath>

using namespace entitytest;

namespace {

// Runs one table of popups through their whole lives on a live scene, first at graphics type 2 and
// then at type 3. Each popup is checked at birth for text, colour, tilt and place, then stepped by
// frames to just before its fade, into it, to its last frame and past it. Distances are kept in
// design units and multiplied by s(), so the same table serves both passes.
class EntityPopupTest : public EntityFixture {};

} // namespace

TEST_F(EntityPopupTest, EachKindShowsItsTextStartsRisesAndFadesOnTime) {
    struct Case {
        POPUP_TYPE type;
        int amount;
        const char* text;
        float startBelow; // design units
        float rise;       // design units per second
        float life;       // seconds
    };
    const Case cases[] = {
        {POPUP_COINS, 3, "$3", 0, 50, 1},
        {POPUP_COINS, 120, "$120", 0, 50, 1},
        {POPUP_SPEED_UP, 3, "Speed Up!", 50, 25, 2},
        {POPUP_HEALTH_UP, 0, "Health Up!", 50, 25, 2},
        {POPUP_POWER_UP, 0, "Power Up!", 50, 25, 2},
        {POPUP_SPECIAL_UP, 7, "Special Up!", 50, 25, 2},
    };
    for (int graphics : {2, 3}) {
        if (graphics == 3)
            startScene(3, 1280, 720);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.text << " at graphics type " << graphics);
            const TGPoint at = TGPointMath::makeX(200, 150, 0);
            auto popup = engine::make<EntityPopup>(hud(), c.amount, at, c.type);
            scene->addElement(popup, 6);
            EXPECT_EQ(popup->mainLabel()->string(), c.text);
            EXPECT_EQ(popup->mainLabel()->color(), (engine::Color3{255, 220, 0}));
            EXPECT_GE(popup->tilt(), -25);
            EXPECT_LE(popup->tilt(), -5);
            EXPECT_FLOAT_EQ(popup->mainLabel()->rotation(), popup->tilt());
            ASSERT_NE(popup->shadowLabel(), nullptr);
            EXPECT_EQ(popup->shadowLabel()->string(), c.text);
            // Centred on the point, nudged left by the tilt.
            // Measured upright, before the tilt.
            popup->mainLabel()->setRotation(0);
            const float width = popup->mainLabel()->boundingBox().size.width;
            popup->mainLabel()->setRotation(popup->tilt());
            EXPECT_GT(width, 0);
            // The tilt is negative, hence fabs: at −10 degrees the popup stands 10 design units
            // further left than half its width alone would put it.
            EXPECT_NEAR(popup->position().x, 200 - width / 2 - std::fabs(popup->tilt()) * s(), 1e-3f);
            EXPECT_FLOAT_EQ(popup->position().y, 150 + c.startBelow * s());

            // At 60 frames a second a 1 s popup has 60 frames, 15 of them fading. The steps of 44,
            // 9, 6 and 2 put the checks at frames 44, 53, 59 and 61.
            const int lifeFrames = framesFor(c.life);
            const int fadeFrames = framesFor(0.25f);
            frames(lifeFrames - fadeFrames - 1);
            const float elapsed = static_cast<float>(lifeFrames - fadeFrames - 1) * frameSeconds();
            EXPECT_EQ(popup->mainLabel()->opacity(), 255) << "before its last quarter second";
            // y grows downwards, so rising subtracts: coins have climbed 50 · 44 / 60 = 36.7
            // design units by now.
            EXPECT_NEAR(popup->position().y, 150 + (c.startBelow - c.rise * elapsed) * s(), 1e-2f * s());
            frames(fadeFrames / 2 + 2);
            const float left = popup->life();
            EXPECT_LT(left, 0.25f);
            // With 7 of 60 frames left, 0.1167 · 4 · 255 rounds to 119.
            EXPECT_EQ(popup->mainLabel()->opacity(), std::lround(left * 4 * 255));
            EXPECT_EQ(popup->shadowLabel()->opacity(), popup->mainLabel()->opacity());
            EXPECT_EQ(popup->sprite()->opacity(), popup->mainLabel()->opacity());
            frames(fadeFrames / 2 - 1);
            EXPECT_FALSE(popup->removeFlag()) << "still within its life";
            frames(2);
            EXPECT_TRUE(popup->removeFlag());
            EXPECT_EQ(popup->mainLabel()->opacity(), 0);
        }
    }
}
