// Actions on fixed 1/60 s frames: exact end frames, composites, easing, and call-backs that
// stop actions or destroy their own node.
#include "EngineTestSupport.h"

#include "engine/Actions.h"
#include "engine/Assert.h"
#include "engine/Node.h"
#include "engine/Scene.h"

#include <cmath>

using namespace engine;
using enginetest::EngineTest;

namespace {

// Runs actions on a node in a live scene and checks the node's state after an exact number of
// frames. Tests start actions with runAction, let the director step them through frames(n), then
// read position, opacity, rotation or the count of running actions. At 60 frames a second, a
// duration of 0.5 s ends on frame 30, and most expectations follow from that sum. The later tests
// cover lifetime: callbacks that stop or remove their own node, paused nodes, and records the
// action manager reuses.
class ActionTest : public EngineTest {
protected:
    // The base set-up has to come first, and the scene must be running before the node is of use:
    // actions on a node outside a running scene hold still, as RunningActionsKeepTheirNodeAlive
    // shows.
    void SetUp() override {
        EngineTest::SetUp();
        scene = Scene::create();
        director().runWithScene(scene);
        node = Node::create();
        scene->addChild(node);
    }

    Ref<Scene> scene;
    // A second hold beside the scene's, so a test can still inspect the node after it has left the
    // scene.
    Ref<Node> node;
};

TEST_F(ActionTest, TweensEndExactlyOnTheLastFrameOfTheirDuration) {
    struct Case {
        float seconds;
        int frames;
    };
    for (Case c : {Case{1.0f, 60}, Case{0.25f, 15}, Case{0.5f, 30}, Case{2.0f, 120}, Case{0.1f, 6}}) {
        node->setPosition(0, 0);
        node->runAction(MoveTo::create(c.seconds, {120, -60}));
        // One frame short of the end the action must still be running and short of its target; the
        // next frame must both land it and drop it from the running count. For 0.1 s that means
        // frames 5 and 6, which leaves no room for rounding in the summed frame times.
        frames(c.frames - 1);
        EXPECT_EQ(node->numberOfRunningActions(), 1u) << c.seconds;
        EXPECT_LT(node->position().x, 120) << c.seconds;
        frames(1);
        EXPECT_EQ(node->numberOfRunningActions(), 0u) << c.seconds;
        EXPECT_EQ(node->position(), (Vec2{120, -60})) << c.seconds;
    }
}

TEST_F(ActionTest, EachTweenReachesItsTarget) {
    // The five tweens run side by side, each on a different property, so none can disturb
    // another's result.
    node->setPosition(10, 10);
    node->runAction(MoveBy::create(0.5f, {5, -20}));
    node->runAction(ScaleTo::create(0.5f, 2, 0.5f));
    node->runAction(FadeTo::create(0.5f, 100));
    node->runAction(TintTo::create(0.5f, 10, 20, 30));
    node->runAction(RotateBy::create(0.5f, 45));
    frames(15);
    EXPECT_NEAR(node->position().x, 12.5f, 1e-4);
    // Halfway from 255 to 100 is 177.5; the tolerance of 1 accepts rounding either way.
    EXPECT_NEAR(node->opacity(), 178, 1);
    frames(15);
    EXPECT_EQ(node->position(), (Vec2{15, -10}));
    EXPECT_FLOAT_EQ(node->scaleX(), 2);
    EXPECT_FLOAT_EQ(node->scaleY(), 0.5f);
    EXPECT_EQ(node->opacity(), 100);
    EXPECT_EQ(node->color(), (Color3{10, 20, 30}));
    EXPECT_FLOAT_EQ(node->rotation(), 45);
}

// start + (end − start) × 1 is not end in floating point for about one pair in ten: the last
// step must land on the target itself, bit for bit, eased or not.
TEST_F(ActionTest, TweensLandOnTheirTargetsBitForBit) {
    struct Case {
        float from;
        float to;
    };
    const Case cases[] = {{1.5f, 0.3f}, {0.1f, 0.7f}, {-413.37f, 977.1f}, {123.456f, -0.001f}, {2.2f, 1.1f}};
    for (const Case c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
        node->setPosition(c.from, c.to);
        node->setScaleX(c.from);
        node->setScaleY(c.to);
        // The y axis runs the pair backwards, so each case tests both directions. The eased scale
        // uses the same values and ends after 15 of the 30 frames.
        node->runAction(MoveTo::create(0.5f, {c.to, c.from}));
        node->runAction(EaseInOut::create(ScaleTo::create(0.25f, c.to, c.from), 2));
        frames(30);
        EXPECT_EQ(node->position().x, c.to);
        EXPECT_EQ(node->position().y, c.from);
        EXPECT_EQ(node->scaleX(), c.to);
        EXPECT_EQ(node->scaleY(), c.from);

        node->setRotation(c.from);
        // Here the rotation ends inside a sequence that goes on: 15 frames of turning, then 6 of
        // delay, 21 in all. The exact landing must also hold for a part that is not the last.
        node->runAction(Sequence::create({RotateBy::create(0.25f, c.to), DelayTime::create(0.1f)}));
        frames(21);
        EXPECT_EQ(node->rotation(), c.from + c.to);

        node->setRotation(350.3f);
        node->runAction(EaseSineOut::create(RotateTo::create(0.25f, c.to)));
        frames(15);
        // The short way may end whole turns away from the given angle. From 350.3 to 977.1, for
        // example, the node turns back 93.2 degrees to 257.1, which is 977.1 less two turns, so
        // turns is -2.
        const float turns = std::round((node->rotation() - c.to) / 360);
        EXPECT_EQ(node->rotation(), c.to + 360 * turns);
        EXPECT_LE(std::fabs(node->rotation() - 350.3f), 180.0f); // the short way
        EXPECT_EQ(node->numberOfRunningActions(), 0u);
    }
}

TEST_F(ActionTest, RotateToTakesTheShortWayRound) {
    node->setRotation(350);
    node->runAction(RotateTo::create(1, 10));
    frames(30);
    // The short way from 350 to 10 is 20 degrees forward, so half of it stands at 360. The long
    // way back would be at 180 by now.
    EXPECT_NEAR(std::fmod(node->rotation() + 360, 360.0f), 0, 1e-3);
}

TEST_F(ActionTest, SequenceRunsPartsInOrderAndFiresInstantsOnTheirFrame) {
    std::vector<int> calls;
    int frame = 0;
    node->schedule(
        "frame", [&](float) { ++frame; }, 0);
    // The delay ends on frame 30 and the move on frame 60. Both calls after the move belong to
    // that same frame, so the last two entries carry the same number, one of them negated to show
    // the order.
    node->runAction(
        Sequence::create({DelayTime::create(0.5f), CallFunc::create([&] { calls.push_back(frame); }),
                          MoveBy::create(0.5f, {30, 0}), CallFunc::create([&] { calls.push_back(frame); }),
                          CallFunc::create([&] { calls.push_back(-frame); })}));
    frames(45);
    // Frame 45 is 15 frames into the 30-frame move, so half of the 30 points.
    EXPECT_NEAR(node->position().x, 15, 1e-3);
    frames(20);
    // The action manager runs before the node's own callback: frame counts lag by one.
    EXPECT_EQ(calls, (std::vector<int>{29, 59, -59}));
    EXPECT_FLOAT_EQ(node->position().x, 30);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(ActionTest, RepeatRunsItsActionTheGivenNumberOfTimes) {
    std::vector<unsigned> at;
    // A single sequence object serves all three rounds, so it must be able to start afresh after
    // finishing. Each round takes 15 frames, which puts the end on frame 45.
    auto once = Sequence::create(
        {DelayTime::create(0.25f), CallFunc::create([&] { at.push_back(director().frameCount()); })});
    bool finished = false;
    node->runAction(Sequence::create({Repeat::create(once, 3), CallFunc::create([&] { finished = true; })}));
    frames(44);
    EXPECT_FALSE(finished);
    frames(1);
    EXPECT_TRUE(finished);
    // Extra frames, to show that no fourth round fires.
    frames(30);
    // frameCount() counts frames before this one: firings on frames 15, 30 and 45.
    EXPECT_EQ(at, (std::vector<unsigned>{14, 29, 44}));
}

TEST_F(ActionTest, RepeatOfAMoveRestartsFromWhereItStands) {
    node->runAction(Repeat::create(MoveBy::create(0.5f, {10, 0}), 4));
    frames(120);
    // Each round takes its start from the node's current position: 0, 10, 20, 30, ending at 40.
    // Restarting from the first position would end at 10.
    EXPECT_FLOAT_EQ(node->position().x, 40);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(ActionTest, RepeatForeverKeepsItsPeriodWithoutDrift) {
    int count = 0;
    node->runAction(RepeatForever::create(
        Sequence::create({DelayTime::create(0.1f), CallFunc::create([&] { ++count; })})));
    // Each round is 6 frames, so 6000 frames make 1000 rounds. A small timing error carried over
    // from each round would add up and change the count.
    frames(6000);
    EXPECT_EQ(count, 1000);
    EXPECT_EQ(node->numberOfRunningActions(), 1u);
}

TEST_F(ActionTest, EasingShapesProgressAndEndsOnTheTarget) {
    struct Case {
        const char* name;
        // A plain function pointer, which lambdas without captures convert to. Their return type
        // must match exactly, so each one spells out Ref<ActionInterval>.
        Ref<ActionInterval> (*make)(Ref<ActionInterval>);
        float atHalf; // progress at t = 0.5
    };
    const Case cases[] = {
        {"EaseIn", [](Ref<ActionInterval> a) -> Ref<ActionInterval> { return EaseIn::create(a, 2); }, 0.25f},
        {"EaseOut", [](Ref<ActionInterval> a) -> Ref<ActionInterval> { return EaseOut::create(a, 2); },
         std::sqrt(0.5f)},
        {"EaseInOut", [](Ref<ActionInterval> a) -> Ref<ActionInterval> { return EaseInOut::create(a, 2); },
         0.5f},
        {"EaseSineIn", [](Ref<ActionInterval> a) -> Ref<ActionInterval> { return EaseSineIn::create(a); },
         1 - std::cos(0.25f * 3.14159265f)},
        {"EaseSineOut", [](Ref<ActionInterval> a) -> Ref<ActionInterval> { return EaseSineOut::create(a); },
         std::sin(0.25f * 3.14159265f)},
        {"EaseBackOut", [](Ref<ActionInterval> a) -> Ref<ActionInterval> { return EaseBackOut::create(a); },
         1.0876975f},
    };
    for (const Case& c : cases) {
        node->setPosition(0, 0);
        node->runAction(c.make(MoveTo::create(1, {100, 0})));
        frames(30);
        // With exponent 2, ease-in gives 0.5² = 0.25 and ease-out √0.5, about 0.707. EaseBackOut
        // is already past the target at 108.77 and has to come back to exactly 100 in the second
        // half.
        EXPECT_NEAR(node->position().x, 100 * c.atHalf, 0.01f) << c.name;
        frames(30);
        EXPECT_FLOAT_EQ(node->position().x, 100) << c.name;
        EXPECT_EQ(node->numberOfRunningActions(), 0u) << c.name;
    }
}

TEST_F(ActionTest, ElasticOutOvershootsAndSettles) {
    node->runAction(EaseElasticOut::create(MoveTo::create(1, {100, 0})));
    float highest = 0;
    for (int i = 0; i < 60; ++i) {
        frames(1);
        // The overshoot falls somewhere between start and end, so the highest position is gathered
        // frame by frame.
        highest = std::max(highest, node->position().x);
    }
    EXPECT_GT(highest, 100);
    EXPECT_FLOAT_EQ(node->position().x, 100);
}

TEST_F(ActionTest, CallbackMayStopEveryActionOfItsNode) {
    bool later = false;
    node->runAction(MoveBy::create(1, {60, 0}));
    // The callback stops the very sequence that is calling it, so the sequence must not go on to
    // its next part. The move has had 30 of its 60 steps by then and stays at 30.
    node->runAction(
        Sequence::create({DelayTime::create(0.5f), CallFunc::create([&] { node->stopAllActions(); }),
                          CallFunc::create([&] { later = true; })}));
    frames(60);
    EXPECT_FALSE(later);
    EXPECT_NEAR(node->position().x, 30, 1e-3);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(ActionTest, CallbackMayRemoveAndReleaseItsOwnNode) {
    // The callback gives up the fixture's hold, so the test needs a raw pointer to reach the node
    // once more. Reading raw after the frames have run would touch a destroyed node.
    Node* raw = node.get();
    bool laterPart = false;
    raw->runAction(Sequence::create({DelayTime::create(0.1f), CallFunc::create([&] {
                                         node = nullptr; // only the scene holds it now
                                         raw->removeFromParent(true);
                                     }),
                                     CallFunc::create([&] { laterPart = true; })}));
    // A bystander, to show that the manager goes on stepping other nodes after one vanished in the
    // middle of a frame.
    auto other = Node::create();
    scene->addChild(other);
    other->runAction(MoveBy::create(1, {60, 0}));
    frames(60); // the sanitizers watch the destroyed node
    EXPECT_FALSE(laterPart);
    EXPECT_EQ(scene->childrenCount(), 1u);
    EXPECT_FLOAT_EQ(other->position().x, 60);
}

TEST_F(ActionTest, RemoveSelfTakesTheNodeOutAtTheEndOfASequence) {
    // The removal is an instant, so it fires on frame 30 together with the end of the fade.
    node->runAction(Sequence::create({FadeOut::create(0.5f), RemoveSelf::create()}));
    frames(30);
    EXPECT_EQ(node->parent(), nullptr);
    EXPECT_EQ(node->opacity(), 0);
}

TEST_F(ActionTest, RunningActionsKeepTheirNodeAlive) {
    bool ended = false;
    Node* raw = node.get();
    raw->runAction(Sequence::create({DelayTime::create(0.5f), CallFunc::create([&] { ended = true; })}));
    // Passing false takes the node out of the scene but leaves its actions in place; their hold is
    // then all that keeps the node alive.
    raw->removeFromParent(false);
    node = nullptr;
    EXPECT_GE(raw->referenceCount(), 1); // held by the action manager and the actions
    // Off the scene the node is not running: the action holds still and keeps it.
    frames(60);
    EXPECT_FALSE(ended);
    // The last hold may go with this call, so raw must not be used after it.
    raw->stopAllActions(); // releases it
}

TEST_F(ActionTest, TaggedActionsCanBeFoundAndStopped) {
    Action* move = node->runAction(MoveBy::create(1, {60, 0}));
    move->setTag(7);
    node->runAction(FadeOut::create(1));
    EXPECT_EQ(node->actionByTag(7), move);
    // Running the same action again would step it twice a frame: refused (and in the Test build
    // a failed check, caught here).
    {
        AssertionTrap trap;
        // Wraps the raw pointer in a new counted hold on the same action, not a copy, so the
        // manager is handed an action it is already running.
        node->runAction(Ref<Action>(move));
#ifndef NDEBUG
        EXPECT_EQ(trap.count(), 1);
#endif
    }
    EXPECT_EQ(node->numberOfRunningActions(), 2u);
    node->stopActionByTag(7);
    EXPECT_EQ(node->actionByTag(7), nullptr);
    EXPECT_EQ(node->numberOfRunningActions(), 1u);
    frames(60);
    // The move was stopped before its first frame, so the node never left 0, while the fade ran to
    // its end untouched.
    EXPECT_FLOAT_EQ(node->position().x, 0);
    EXPECT_EQ(node->opacity(), 0);
}

TEST_F(ActionTest, ActionsStartedByACallbackTakeTheirFirstStepNextFrame) {
    // On its own node, and on a node whose actions are stepped later in the same frame.
    auto later = Node::create();
    scene->addChild(later);
    later->runAction(DelayTime::create(10));
    node->runAction(Sequence::create({DelayTime::create(0.5f), CallFunc::create([&] {
                                          node->runAction(MoveBy::create(0.5f, {30, 0}));
                                          later->runAction(MoveBy::create(0.5f, {30, 0}));
                                      })}));
    frames(30);
    // A first step in the same frame would already show here as 30 / 30 = 1 point, and both moves
    // would then end a frame early.
    EXPECT_FLOAT_EQ(node->position().x, 0);
    EXPECT_FLOAT_EQ(later->position().x, 0);
    frames(30);
    EXPECT_FLOAT_EQ(node->position().x, 30);
    EXPECT_FLOAT_EQ(later->position().x, 30);
    // What remains is the ten-second delay, which needs 600 frames.
    EXPECT_EQ(later->numberOfRunningActions(), 1u);
}

// The manager keeps the records of nodes whose actions ended for the next nodes: a record taken
// over must carry nothing of its last node (its pause, its actions, its hold on the node).
TEST_F(ActionTest, ANodeTakingOverAnEmptiedRecordStartsFromItsOwnState) {
    auto paused = Node::create();
    scene->addChild(paused);
    paused->pauseSchedulerAndActions();
    paused->runAction(MoveBy::create(0.5f, {30, 0}));
    // Empties the record while its node is still paused, which is the state the next node must not
    // inherit.
    paused->stopAllActions();
    EXPECT_EQ(paused->referenceCount(), 2); // ours and the scene's: the manager let it go

    // Each round leaves two emptied records behind, one whose action ran out and one stopped while
    // paused, so later rounds can take over either kind.
    for (int round = 0; round < 3; ++round) {
        auto running = Node::create();
        scene->addChild(running);
        running->runAction(MoveBy::create(0.25f, {12, 0}));
        auto held = Node::create();
        scene->addChild(held);
        held->pauseSchedulerAndActions();
        held->runAction(MoveBy::create(0.25f, {12, 0}));
        frames(15);
        EXPECT_FLOAT_EQ(running->position().x, 12) << round;
        EXPECT_EQ(running->numberOfRunningActions(), 0u) << round;
        EXPECT_FLOAT_EQ(held->position().x, 0) << round;
        EXPECT_EQ(held->numberOfRunningActions(), 1u) << round;
        held->stopAllActions();
        // Two holds are the local variable and the scene. A record still clinging to its old node
        // would make it three.
        EXPECT_EQ(running->referenceCount(), 2) << round;
        EXPECT_EQ(held->referenceCount(), 2) << round;
    }
    EXPECT_FLOAT_EQ(paused->position().x, 0);
}

} // namespace
