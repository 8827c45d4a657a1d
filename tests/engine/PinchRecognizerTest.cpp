// The pinch recogniser driven through the director's touch entry points.
#include "EngineTestSupport.h"

#include "engine/PinchRecognizer.h"
#include "engine/Scene.h"

using namespace engine;
using enginetest::EngineTest;

namespace {

// Builds a running scene with one recogniser in a layer, then feeds it touches and collects what
// it reports in pinches. The helpers send one finger per call, so a two-finger gesture is a series
// of calls with different ids.
class PinchRecognizerTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        auto scene = Scene::create();
        auto layer = Layer::create();
        scene->addChild(layer);
        layer->addChild(PinchRecognizer::create([this](const Pinch& pinch) { pinches.push_back(pinch); }));
        director().runWithScene(scene);
    }
    void begin(int id, Vec2 at) {
        // The spans view the parameters, so they are valid only during this call.
        director().handleTouches(TouchPhase::Began, std::span(&id, 1), std::span(&at, 1));
    }
    void move(int id, Vec2 at) {
        director().handleTouches(TouchPhase::Moved, std::span(&id, 1), std::span(&at, 1));
    }
    void end(int id, Vec2 at) {
        director().handleTouches(TouchPhase::Ended, std::span(&id, 1), std::span(&at, 1));
    }

    std::vector<Pinch> pinches;
};

TEST_F(PinchRecognizerTest, ReportsOneClosingPinchPerGesture) {
    begin(1, {100, 100});
    begin(2, {300, 100});
    move(2, {280, 100}); // 10 %: not yet
    EXPECT_TRUE(pinches.empty());
    // The distance falls from 200 to 100, a scale of 0.5, and the pinch is reported. The next move
    // halves it again but adds no second report.
    move(2, {200, 100});
    move(2, {150, 100});
    ASSERT_EQ(pinches.size(), 1u);
    EXPECT_EQ(pinches[0].kind, Pinch::Kind::Closing);
    EXPECT_FLOAT_EQ(pinches[0].scale, 0.5f);
    // Midway between x 100 and 200, the positions when the pinch was reported.
    EXPECT_EQ(pinches[0].center, (Vec2{150, 100}));
}

TEST_F(PinchRecognizerTest, ANewFingerAfterALiftStartsANewGesture) {
    begin(1, {100, 100});
    begin(2, {200, 100});
    move(2, {300, 100});
    end(2, {300, 100});
    begin(3, {150, 100}); // with finger 1: 50 apart
    // The distance goes from 50 to 30, a scale of 0.6.
    move(3, {130, 100});
    ASSERT_EQ(pinches.size(), 2u);
    EXPECT_EQ(pinches[0].kind, Pinch::Kind::Opening);
    EXPECT_EQ(pinches[1].kind, Pinch::Kind::Closing);
}

TEST_F(PinchRecognizerTest, OneFingerNeverPinches) {
    begin(1, {100, 100});
    move(1, {400, 300});
    end(1, {400, 300});
    EXPECT_TRUE(pinches.empty());
}

} // namespace
