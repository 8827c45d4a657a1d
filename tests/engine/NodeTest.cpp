// The scene graph: child order, lifecycle, removal with cleanup, transforms and colour.
#include "EngineTestSupport.h"

#include "engine/Actions.h"
#include "engine/Assert.h"
#include "engine/Layer.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/headless/HeadlessRenderer.h"

#include <algorithm>
#include <cmath>

using namespace engine;
using enginetest::EngineTest;
using enginetest::QuadNode;

namespace {

using NodeTest = EngineTest;

// Takes the order straight from children() right after a change, with no frame or visit in
// between, so the expectations below see what any caller would see.
std::vector<int> tags(const Node& node) {
    std::vector<int> result;
    for (const auto& child : node.children())
        result.push_back(child->tag());
    return result;
}

// The slack is for float arithmetic, above all the sine and cosine of a rotation, which seldom
// land on whole numbers.
void expectNear(Vec2 actual, Vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
}

TEST_F(NodeTest, ChildrenSortByZAndKeepArrivalOrderForEqualZ) {
    auto parent = Node::create();
    parent->addChild(Node::create(), 1, 10);
    parent->addChild(Node::create(), 0, 20);
    parent->addChild(Node::create(), 1, 30);
    parent->addChild(Node::create(), -1, 40);
    parent->addChild(Node::create(), 0, 50);
    // Tags by z: 40 at -1, then 20 and 50 at 0, then 10 and 30 at 1, each pair in the order it was
    // added.
    EXPECT_EQ(tags(*parent), (std::vector<int>{40, 20, 50, 10, 30}));
    // A reorder puts the child after every sibling already at that z.
    parent->reorderChild(parent->childByTag(10), 0);
    // Tag 10 is now the last at z 0, which is the place it already had, just ahead of 30 at z 1.
    // The z changed but the list did not.
    EXPECT_EQ(tags(*parent), (std::vector<int>{40, 20, 50, 10, 30}));
    // Asking for the z a child already has is still a move: 20 goes behind 50 and 10, its equals
    // at z 0.
    parent->reorderChild(parent->childByTag(20), 0);
    EXPECT_EQ(tags(*parent), (std::vector<int>{40, 50, 10, 20, 30}));
    parent->reorderChild(parent->childByTag(30), -1);
    EXPECT_EQ(tags(*parent), (std::vector<int>{40, 30, 50, 10, 20}));
    EXPECT_EQ(parent->childByTag(30)->localZOrder(), -1);
    // The setter on the child has to reorder the parent's list as well: 40 goes from the front at
    // -1 to the end at 3.
    parent->childByTag(40)->setLocalZOrder(3);
    EXPECT_EQ(tags(*parent), (std::vector<int>{30, 50, 10, 20, 40}));
}

TEST_F(NodeTest, ManyEqualZChildrenStayInArrivalOrderAfterReorders) {
    auto parent = Node::create();
    // The z values cycle through 0, 2, 4, 1, 3, so each of the five gets 40 children whose tags
    // lie five apart.
    for (int i = 0; i < 200; ++i)
        parent->addChild(Node::create(), (i * 7) % 5, i);
    // Moves 67 children. Some of them, such as tag 6 (42 % 5 is 2), are at z 2 already and must
    // still go to the back of the group.
    for (int i = 0; i < 200; i += 3)
        parent->reorderChild(parent->childByTag(i), 2);
    const auto& children = parent->children();
    for (size_t i = 1; i < children.size(); ++i)
        ASSERT_LE(children[i - 1]->localZOrder(), children[i]->localZOrder());
    // Within z 2: first those never moved in tag order, then the moved ones in the order moved.
    std::vector<int> group;
    for (const auto& child : children)
        if (child->localZOrder() == 2)
            group.push_back(child->tag());
    std::vector<int> expected;
    // Multiples of 3 are left out even where they began at z 2, since their reorder gave them a
    // new place. The next loop adds them in the order they were moved.
    for (int i = 0; i < 200; ++i)
        if ((i * 7) % 5 == 2 && i % 3 != 0)
            expected.push_back(i);
    for (int i = 0; i < 200; i += 3)
        expected.push_back(i);
    EXPECT_EQ(group, expected);
}

// Rounds of reorders, late additions below the top z and removals, a few children at a time (each
// moved on its own) and many at once (the whole list sorted), against a stable sort by z of the
// order of arrival, which a reorder renews.
TEST_F(NodeTest, OnlyMovedChildrenMoveAndTheOrderMatchesAStableSort) {
    // What the parent should hold, kept beside it. The node pointer owns nothing: the parent has
    // the only lasting reference, so an entry must go when its child is removed.
    struct Child {
        Node* node;
        int z;
        int arrival;
    };
    auto parent = Node::create();
    std::vector<Child> model;
    int arrivals = 0;
    // A fixed seed and a generator of its own give the same moves on every run and with every
    // standard library, so a failing round can be repeated.
    uint32_t seed = 12345;
    // Returns 0 to range - 1. It uses the upper 16 bits because the low bits of such a generator
    // repeat after a short cycle. The range must be above zero, so the model may not become empty.
    auto random = [&seed](int range) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 16) % static_cast<uint32_t>(range));
    };
    auto add = [&](int z) {
        auto node = Node::create();
        model.push_back({node.get(), z, arrivals++});
        parent->addChild(node, z);
    };
    // With 300 children on 50 values of z, many share one, so ties are common from the start.
    for (int i = 0; i < 300; ++i)
        add(random(50));
    struct Round {
        int reorders;
        int additions;
        int removals;
    };
    // Both extremes are here: a round with a single move, one with none at all, and some with
    // about as many moves as there are children. Picks may repeat, so even 300 reorders need not
    // touch every child.
    const Round rounds[] = {{1, 0, 0},   {3, 0, 0},   {0, 2, 0}, {5, 1, 1}, {30, 0, 0},
                            {299, 0, 0}, {120, 4, 3}, {2, 0, 2}, {0, 0, 0}, {300, 0, 0}};
    for (const Round& round : rounds) {
        for (int i = 0; i < round.reorders; ++i) {
            Child& child = model[static_cast<size_t>(random(static_cast<int>(model.size())))];
            // Small steps like a walking creature's, and now and then a jump across the list.
            child.z = random(10) == 0 ? random(50) : std::max(0, child.z + random(5) - 2);
            // Renewed even when the step was 0 and z stayed the same, because a reorder to the
            // same z also sends the child behind its equals.
            child.arrival = arrivals++;
            parent->reorderChild(child.node, child.z);
        }
        for (int i = 0; i < round.additions; ++i)
            add(random(50));
        for (int i = 0; i < round.removals; ++i) {
            auto at = model.begin() + random(static_cast<int>(model.size()));
            // The parent lets go first, while the entry still holds the pointer. That drops the
            // last reference, so the entry is erased before anything can use it again.
            parent->removeChild(at->node);
            model.erase(at);
        }
        // Sorts a copy, so the model keeps its own sequence and the random picks don't depend on
        // the sorted result. Arrival numbers are unique, so the comparison leaves no ties.
        std::vector<Child> expected = model;
        std::stable_sort(expected.begin(), expected.end(), [](const Child& a, const Child& b) {
            return a.z != b.z ? a.z < b.z : a.arrival < b.arrival;
        });
        // Looked at once a round, after all its changes, so that they pile up before the order is
        // asked for.
        const auto& children = parent->children();
        ASSERT_EQ(children.size(), expected.size());
        for (size_t i = 0; i < children.size(); ++i)
            ASSERT_EQ(children[i].get(), expected[i].node)
                << "round of " << round.reorders << " reorders, position " << i;
    }
}

// A parent that has given out nearly every arrival: the children are numbered again in their
// order, so equal z keep it across the end, also at the extremes of z.
class NearlyOutOfArrivals : public Node {
public:
    // Leaves room for only a few more numbers, so the eight children added by the test below run
    // past the end of the 32-bit range.
    NearlyOutOfArrivals() { _arrivals = UINT32_MAX - 3; }
};

TEST_F(NodeTest, ArrivalsRunningOutKeepTheOrderOfEqualZ) {
    auto parent = make<NearlyOutOfArrivals>();
    // Each repeated z has one child added before the numbers run out and one after: 0 and 5 at the
    // maximum, 1 and 4 at 0, 2 and 7 at -1. A counter that simply wrapped round would put the
    // later one first.
    const int zs[] = {INT32_MAX, 0, -1, INT32_MIN, 0, INT32_MAX, 1, -1};
    for (size_t i = 0; i < std::size(zs); ++i)
        parent->addChild(Node::create(), zs[i], static_cast<int>(i));
    EXPECT_EQ(tags(*parent), (std::vector<int>{3, 2, 7, 1, 4, 6, 0, 5}));
    // Reorders on both sides of the end, a few (one by one) and many at once (the whole list).
    parent->reorderChild(parent->childByTag(1), 0);
    parent->reorderChild(parent->childByTag(5), INT32_MAX);
    // Tag 1 went behind 4 at z 0. Tag 5 was already the last at the maximum, so its reorder shows
    // no change.
    EXPECT_EQ(tags(*parent), (std::vector<int>{3, 2, 7, 4, 1, 6, 0, 5}));
    for (int tag : {0, 2, 3, 4, 6, 7})
        parent->reorderChild(parent->childByTag(tag), tag % 2 == 0 ? 0 : INT32_MIN);
    parent->addChild(Node::create(), 0, 8);
    // Tags 3 and 7 went to the minimum in that order. At z 0 the unmoved 1 comes first, then 0, 2,
    // 4 and 6 as they were moved, then the newcomer 8. Only 5 is left at the maximum.
    EXPECT_EQ(tags(*parent), (std::vector<int>{3, 7, 1, 0, 2, 4, 6, 8, 5}));
}

TEST_F(NodeTest, DrawsChildrenBelowZeroThenItselfThenTheRest) {
    std::vector<std::string> drawn;
    auto root = make<QuadNode>("root", &drawn);
    // Zero counts as above: only a negative z is drawn before the parent.
    root->addChild(make<QuadNode>("above", &drawn), 0);
    root->addChild(make<QuadNode>("below", &drawn), -2);
    root->addChild(make<QuadNode>("top", &drawn), 5);
    auto hidden = make<QuadNode>("hidden", &drawn);
    hidden->addChild(make<QuadNode>("hiddenChild", &drawn));
    // The child of this node stays visible itself, yet must not be drawn, as an invisible node
    // hides its whole branch.
    hidden->setVisible(false);
    root->addChild(hidden, 1);
    HeadlessRenderer renderer;
    root->visit(renderer, DrawState{});
    EXPECT_EQ(drawn, (std::vector<std::string>{"below", "root", "above", "top"}));
}

// Both are our own bugs: the Test build stops at them (a trap catches the checks here), while
// a Release build refuses them and carries on.
TEST_F(NodeTest, AddingANodeThatHasAParentOrItselfIsRefused) {
    // Has to be in place before the first refused call and live to the end of the test, where its
    // count is read.
    AssertionTrap trap;
    auto a = Node::create();
    auto b = Node::create();
    auto child = Node::create();
    a->addChild(child);
    b->addChild(child);
    EXPECT_EQ(child->parent(), a.get());
    EXPECT_EQ(b->childrenCount(), 0u);
    // Here a has no parent, so the check for an existing parent would let it through. It is the
    // parent of child, though, and accepting it would close a loop in the tree.
    child->addChild(a);
    EXPECT_EQ(child->childrenCount(), 0u);
    a->addChild(nullptr);
    EXPECT_EQ(a->childrenCount(), 1u);
#ifndef NDEBUG
    EXPECT_EQ(trap.count(), 2); // the missing child is not a check: it may come from a missing picture
#endif
}

#ifndef NDEBUG
TEST_F(NodeTest, AddingANodeTwiceStopsTheTestBuild) {
    auto a = Node::create();
    auto child = Node::create();
    a->addChild(child);
    // There is no trap in this test, so the check really ends the process. EXPECT_DEATH runs the
    // call in a child process and matches the text against its error output.
    EXPECT_DEATH(a->addChild(child), "addChild of a child that already has a parent");
}
#endif

// Logs its lifecycle into a list it only refers to. The destructor logs too, so the list must
// outlive every reference to the node, including those held by a scene.
class LifeNode : public Node {
public:
    explicit LifeNode(std::vector<std::string>& events, std::string name) : _events(events), _name(name) {}
    void onEnter() override {
        Node::onEnter();
        _events.push_back(_name + ".enter");
    }
    void onEnterTransitionDidFinish() override {
        Node::onEnterTransitionDidFinish();
        _events.push_back(_name + ".finish");
    }
    void onExit() override {
        Node::onExit();
        _events.push_back(_name + ".exit");
    }
    ~LifeNode() override { _events.push_back(_name + ".destroyed"); }

private:
    std::vector<std::string>& _events;
    std::string _name;
};

TEST_F(NodeTest, LifecyclePropagatesAndLateChildrenCatchUp) {
    std::vector<std::string> events;
    auto scene = Scene::create();
    scene->addChild(make<LifeNode>(events, "a"));
    director().runWithScene(scene);
    // Both events come from runWithScene itself, before any frame has run.
    EXPECT_EQ(events, (std::vector<std::string>{"a.enter", "a.finish"}));
    events.clear();
    auto late = make<LifeNode>(events, "b");
    scene->addChild(late);
    EXPECT_TRUE(late->isRunning());
    // The scene has already entered and finished its transition, so addChild must deliver both
    // events to the newcomer at once.
    EXPECT_EQ(events, (std::vector<std::string>{"b.enter", "b.finish"}));
    events.clear();
    late->removeFromParent();
    EXPECT_FALSE(late->isRunning());
    // Only the exit shows, because the local reference keeps the node alive. Its destruction
    // follows when that reference is cleared below.
    EXPECT_EQ(events, (std::vector<std::string>{"b.exit"}));
    events.clear();
    late = nullptr;
    EXPECT_EQ(events, (std::vector<std::string>{"b.destroyed"}));
    director().purge(); // "a" logs into events, which dies with this test body
}

TEST_F(NodeTest, RemovalWithCleanupStopsActionsAndSchedulesOfTheWholeBranch) {
    auto scene = Scene::create();
    director().runWithScene(scene);
    auto branch = Node::create();
    auto leaf = Node::create();
    branch->addChild(leaf);
    scene->addChild(branch);
    int ticks = 0;
    leaf->schedule("count", [&](float) { ++ticks; });
    leaf->runAction(MoveBy::create(10, {100, 0}));
    // Neither this nor the ten-second move can end within two frames, so the zero counts below can
    // only come from the cleanup.
    branch->runAction(RepeatForever::create(DelayTime::create(1)));
    frames(2);
    EXPECT_EQ(ticks, 2);
    // The cleanup must reach the leaf, which stays a child of the branch. The local references
    // keep both nodes alive, so they can still be asked about their actions afterwards.
    branch->removeFromParent(true);
    EXPECT_EQ(leaf->numberOfRunningActions(), 0u);
    EXPECT_EQ(branch->numberOfRunningActions(), 0u);
    EXPECT_FALSE(leaf->isScheduled("count"));
    frames(2);
    EXPECT_EQ(ticks, 2);
}

TEST_F(NodeTest, RemovalWithoutCleanupKeepsActionsForWhenTheNodeComesBack) {
    auto scene = Scene::create();
    director().runWithScene(scene);
    auto node = Node::create();
    scene->addChild(node);
    int ticks = 0;
    node->schedule("count", [&](float) { ++ticks; });
    node->runAction(MoveBy::create(1, {60, 0}));
    frames(30);
    node->removeFromParent(false);
    frames(30); // not running: paused
    EXPECT_EQ(ticks, 30);
    // Thirty frames are half a second, so half of the 60 units are done. The 30 frames spent
    // outside the scene add nothing.
    EXPECT_NEAR(node->position().x, 30, 1e-3);
    // Adding the node again is enough to wake its timer and its action. They go on from where they
    // stopped, and 30 more frames finish the move.
    scene->addChild(node);
    frames(30);
    EXPECT_EQ(ticks, 60);
    EXPECT_FLOAT_EQ(node->position().x, 60);
}

TEST_F(NodeTest, DestroyedNodesLeaveNoTimersBehind) {
    // Declared outside the block because the timer's callback refers to it and must find it alive
    // if it were ever called.
    int ticks = 0;
    {
        auto scene = Scene::create();
        director().runWithScene(scene);
        auto node = Node::create();
        scene->addChild(node);
        node->schedule(
            "count", [&](float) { ++ticks; }, 0);
        node->scheduleUpdate();
        node->removeFromParent(false); // no cleanup, then the last reference goes
    }
    // No frame ran inside the block, so any tick counted here would come from a timer that
    // outlived its node.
    frames(3);
    EXPECT_EQ(ticks, 0);
}

TEST_F(NodeTest, PausedNodesHoldActionsAndCallbacksUntilResumed) {
    auto scene = Scene::create();
    director().runWithScene(scene);
    auto node = Node::create();
    scene->addChild(node);
    int ticks = 0;
    node->schedule("count", [&](float) { ++ticks; });
    node->runAction(MoveBy::create(1, {60, 0}));
    frames(10);
    node->pauseSchedulerAndActions();
    node->runAction(FadeTo::create(0.1f, 0)); // added while paused: waits too
    frames(20);
    EXPECT_EQ(ticks, 10);
    EXPECT_NEAR(node->position().x, 10, 1e-3);
    // The fade needs only six frames, so after 20 it would long be over if pausing had not held it
    // back.
    EXPECT_EQ(node->opacity(), 255);
    node->resumeSchedulerAndActions();
    frames(50);
    // Ten ticks before the pause and 50 after it. The 20 paused frames are not made up for.
    EXPECT_EQ(ticks, 60);
    EXPECT_FLOAT_EQ(node->position().x, 60);
    EXPECT_EQ(node->opacity(), 0);
}

TEST_F(NodeTest, TransformsApplyAnchorScaleAndClockwiseRotation) {
    auto parent = Node::create();
    parent->setPosition(100, 50);
    auto node = Node::create();
    node->setContentSize({20, 10});
    node->setAnchorPoint({0.5f, 0.5f});
    node->setPosition(10, 0);
    parent->addChild(node);
    // The anchor sits on the position.
    expectNear(node->convertToWorldSpace({10, 5}), {110, 50});
    // The box is in the parent's space, so the parent's (100, 50) does not appear: (10, 0) less
    // half the size gives (0, -5).
    EXPECT_EQ(node->boundingBox(), makeRect(0, -5, 20, 10));

    node->setScaleX(2);
    node->setScaleY(3);
    // The far corner is (10, 5) from the anchor. Scaled to (20, 15) and added to the anchor's
    // (110, 50), it gives (130, 65).
    expectNear(node->convertToWorldSpace({20, 10}), {130, 65});
    EXPECT_EQ(node->boundingBox(), makeRect(-10, -15, 40, 30));

    // 90 degrees clockwise on screen (y up): +x turns into −y.
    node->setScale(1);
    node->setRotation(90);
    // This point is 10 to the right of the anchor, so the turn puts it 10 below: (110, 50) becomes
    // (110, 40).
    expectNear(node->convertToWorldSpace({20, 5}), {110, 40});
    const Rect box = node->boundingBox();
    EXPECT_NEAR(box.size.width, 10, 1e-4);
    EXPECT_NEAR(box.size.height, 20, 1e-4);
    // The way back must undo the rotation, the anchor and the parent's offset together, and so
    // return the point used above.
    expectNear(node->convertToNodeSpace({110, 40}), {20, 5});
}

// placeAt is setPosition for every node: a class that overrides setPosition still sees it, and a
// plain sprite (placed without the virtual call) moves with its transform.
TEST_F(NodeTest, PlacingANodeIsSettingItsPosition) {
    class Recording : public Node {
    public:
        void setPosition(Vec2 position) override {
            seen.push_back(position);
            Node::setPosition(position);
        }
        std::vector<Vec2> seen;
    };
    auto recording = make<Recording>();
    recording->placeAt({3, 4});
    EXPECT_EQ(recording->seen, (std::vector<Vec2>{{3, 4}}));

    auto parent = Node::create();
    auto sprite = Sprite::create(nullptr, makeRect(0, 0, 8, 8));
    parent->addChild(sprite);
    // Asking before the move matters: if a transform kept from this call were not renewed by
    // placeAt, the last check would still get (-4, -4). The offset is half the sprite's 8 by 8
    // size.
    expectNear(sprite->convertToWorldSpace({0, 0}), {-4, -4});
    sprite->placeAt({10, 20});
    EXPECT_EQ(sprite->position(), (Vec2{10, 20}));
    expectNear(sprite->convertToWorldSpace({0, 0}), {6, 16});
}

TEST_F(NodeTest, OpacityAndTintCascadeUnlessTurnedOff) {
    auto parent = Node::create();
    auto child = Node::create();
    parent->addChild(child);
    parent->setOpacity(128);
    parent->setColor({255, 0, 128});
    child->setOpacity(128);
    child->setColor({128, 255, 255});
    // Opacities multiply as fractions of 255: 128 * 128 / 255 is about 64. Each colour channel
    // does the same, so the parent's 0 removes the green entirely.
    EXPECT_EQ(child->displayedOpacity(), 64);
    EXPECT_EQ(child->displayedColor(), (Color3{128, 0, 128}));
    // The switch sits on the parent and governs what it passes down. The child then shows its own
    // values unchanged.
    parent->setCascadeOpacityEnabled(false);
    parent->setCascadeColorEnabled(false);
    EXPECT_EQ(child->displayedOpacity(), 128);
    EXPECT_EQ(child->displayedColor(), (Color3{128, 255, 255}));
}

TEST_F(NodeTest, VisitHandsDrawTheCascadedColourAndWorldCorners) {
    RecordingRenderer renderer;
    auto parent = make<QuadNode>();
    parent->setPosition(100, 100);
    parent->setOpacity(51);
    auto child = make<QuadNode>();
    child->setPosition(5, 0);
    child->setColor({0, 128, 255});
    parent->addChild(child);
    renderer.begin({});
    parent->visit(renderer, DrawState{});
    ASSERT_EQ(renderer.draws().size(), 2u);
    // The parent is drawn first, as the child is at z 0, so the second entry is the child's. Its
    // opacity of 51 comes wholly from the parent.
    const Quad& quad = renderer.draws()[1].quad;
    EXPECT_EQ(quad.color, (Color4{0, 128, 255, 51}));
    // The corners are already in world space: the parent's (100, 100) plus the child's (5, 0).
    // Corner 2 is the opposite one, 10 further along both axes.
    EXPECT_EQ(quad.corners[0], (Vec2{105, 100}));
    EXPECT_EQ(quad.corners[2], (Vec2{115, 110}));
}

TEST_F(NodeTest, RemoveAllChildrenExitsAndCleansEveryChild) {
    std::vector<std::string> events;
    auto scene = Scene::create();
    director().runWithScene(scene);
    auto a = make<LifeNode>(events, "a");
    scene->addChild(a);
    int ticks = 0;
    a->schedule("count", [&](float) { ++ticks; });
    // Drops the enter and finish events from joining the running scene, so that only the removal
    // is checked.
    events.clear();
    scene->removeAllChildren();
    // No destruction is logged, since the local reference still holds the node. It goes before the
    // list does, and the scene no longer has it, so no purge is needed here.
    EXPECT_EQ(events, (std::vector<std::string>{"a.exit"}));
    EXPECT_EQ(a->parent(), nullptr);
    frames(2);
    EXPECT_EQ(ticks, 0);
}

} // namespace
