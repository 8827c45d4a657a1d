// The director: screen geometry, the fixed-step frame, scene replacement with a fade,
// pausing, and touch and Back-key delivery.
#include "CapturedLog.h"
#include "EngineTestSupport.h"

#include "engine/Actions.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/headless/HeadlessRenderer.h"

using namespace engine;
using enginetest::EngineTest;
using enginetest::QuadNode;

namespace {

// Drives the shared Director frame by frame and checks what scenes, layers and the renderer get
// from it. Scenes and layers append lines to one journal vector, so comparing it checks the order
// of events as well as the events themselves. A number after @ is the frame count when the line
// was written. Tests that look at drawing hand the director a recording renderer and read back the
// quads of the last frame. Input goes straight into handleTouches and keyBack, between frames, so
// no frame is needed for a layer to hear of it.
class DirectorTest : public EngineTest {
protected:
    // A member, so scenes that log into it may outlive the test body until the purge.
    std::vector<std::string> journal;
};

// A scene that records what happens to it into a shared journal.
class JournalScene : public Scene {
public:
    // The name also picks the marker's colour: "old" is red and every other name green. That is
    // how the fade test tells from a recorded quad which scene was drawn. scheduleUpdate is what
    // makes steps count one per frame.
    JournalScene(std::string name, std::vector<std::string>& journal)
        : _name(std::move(name)), _journal(journal) {
        auto marker = make<QuadNode>(_name);
        marker->setColor(_name == "old" ? Color3{255, 0, 0} : Color3{0, 255, 0});
        addChild(marker);
        scheduleUpdate();
    }
    // Written from the destructor, so it shows when the last reference went, which is later than
    // the exit line.
    ~JournalScene() override { _journal.push_back(_name + ".destroyed"); }
    void update(float) override { ++steps; }
    void onEnter() override {
        Scene::onEnter();
        _journal.push_back(_name + ".enter");
    }
    void onEnterTransitionDidFinish() override {
        Scene::onEnterTransitionDidFinish();
        // The count goes up only after the frame's work, so a line written during the 40th frame
        // says 39. Lines written between frames carry the number of frames already completed.
        _journal.push_back(_name + ".finish@" + std::to_string(Director::instance().frameCount()));
    }
    void onExit() override {
        Scene::onExit();
        _journal.push_back(_name + ".exit@" + std::to_string(Director::instance().frameCount()));
    }

    int steps = 0;

private:
    std::string _name;
    // Held by reference, so the vector must outlive the scene: even the destructor writes to it.
    std::vector<std::string>& _journal;
};

// Filling takes the larger of the two ratios. For 1920x1080 over 480x320 they are 4 and 3.375, so
// the scale is 4 and the design becomes 1280 pixels high. The 200 surplus pixels are split evenly,
// giving the offset of -100.
TEST_F(DirectorTest, WindowSizeIsTheFrameUntilADesignResolutionFillsAndCrops) {
    director().setFrameSize({1920, 1080});
    EXPECT_EQ(director().windowSize(), (Size{1920, 1080}));
    // Frame coordinates start at the top left and grow downwards, design coordinates start at the
    // bottom left, so the frame's origin maps to the full height.
    EXPECT_EQ(director().frameToDesign({0, 0}), (Vec2{0, 1080}));

    director().setDesignResolution(480, 320);
    EXPECT_EQ(director().windowSize(), (Size{480, 320}));
    EXPECT_EQ(director().frameSize(), (Size{1920, 1080}));
    // Wider screen than the design: the width fits, top and bottom are cut.
    EXPECT_FLOAT_EQ(director().designScale(), 4);
    EXPECT_EQ(director().designOffset(), (Vec2{0, -100}));
    // 1080 pixels at scale 4 show 270 design units, centred in 320: from 25 up to 295. The two
    // corner checks below are those same edges, with y turned round.
    EXPECT_EQ(director().visibleRect(), makeRect(0, 25, 480, 270));
    EXPECT_EQ(director().frameToDesign({0, 0}), (Vec2{0, 295}));
    EXPECT_EQ(director().frameToDesign({1920, 1080}), (Vec2{480, 25}));

    // A narrower screen: the height fits, the sides are cut.
    director().setFrameSize({1024, 768});
    director().setDesignResolution(1280, 720);
    // The ratios are 0.8 and 1.0667, and the larger wins again. 1024 pixels then show 960 of the
    // 1280 units, leaving 160 hidden on each side.
    EXPECT_FLOAT_EQ(director().designScale(), 768.0f / 720.0f);
    const Rect visible = director().visibleRect();
    EXPECT_NEAR(visible.size.width, 960, 1e-3);
    EXPECT_NEAR(visible.origin.x, 160, 1e-3);
    EXPECT_NEAR(visible.size.height, 720, 1e-3);
}

// The devices the game meets, each against the design size start-up picks for it.
TEST_F(DirectorTest, FillAndCropNumbersForTypicalScreens) {
    struct Case {
        Size frame;
        Size design;
        float scale;
        Vec2 offset;  // pixels, zero or negative
        Rect visible; // design units
    };
    // The offset is half of the surplus in pixels. For 1280x800 the scale is 1.111, the design is
    // 1422.2 pixels wide, and half of the 142.2 surplus is 640/9. In design units 1152 remain
    // visible, starting at 64. The last case is the one where the height is cut by an uneven
    // scale, so its numbers are left as formulas.
    const Case cases[] = {
        {{1280, 800}, {1280, 720}, 800.0f / 720, {-640.0f / 9, 0}, makeRect(64, 0, 1152, 720)},
        {{1920, 1080}, {1280, 720}, 1.5f, {0, 0}, makeRect(0, 0, 1280, 720)},
        {{800, 480}, {1280, 720}, 480.0f / 720, {-80.0f / 3, 0}, makeRect(40, 0, 1200, 720)},
        {{2560, 1600}, {1280, 720}, 1600.0f / 720, {-1280.0f / 9, 0}, makeRect(64, 0, 1152, 720)},
        {{480, 320}, {480, 320}, 1, {0, 0}, makeRect(0, 0, 480, 320)},
        {{799, 480},
         {480, 320},
         799.0f / 480,
         {0, (480 - 320 * 799.0f / 480) / 2},
         makeRect(0, 160 - 480 * 480.0f / 799 / 2, 480, 480 * 480.0f / 799)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.frame.width) + "x" + std::to_string(c.frame.height));
        director().setFrameSize(c.frame);
        director().setDesignResolution(c.design.width, c.design.height);
        EXPECT_EQ(director().windowSize(), c.design);
        EXPECT_NEAR(director().designScale(), c.scale, 1e-5);
        EXPECT_NEAR(director().designOffset().x, c.offset.x, 1e-3);
        EXPECT_NEAR(director().designOffset().y, c.offset.y, 1e-3);
        const Rect visible = director().visibleRect();
        EXPECT_NEAR(visible.origin.x, c.visible.origin.x, 1e-3);
        EXPECT_NEAR(visible.origin.y, c.visible.origin.y, 1e-3);
        EXPECT_NEAR(visible.size.width, c.visible.size.width, 1e-3);
        EXPECT_NEAR(visible.size.height, c.visible.size.height, 1e-3);
        // The screen's corners are the visible rectangle's corners.
        const Vec2 topLeft = director().frameToDesign({0, 0});
        EXPECT_NEAR(topLeft.x, visible.minX(), 1e-3);
        EXPECT_NEAR(topLeft.y, visible.maxY(), 1e-3);
    }
}

// Each of the three setters must write exactly one log line and keep the earlier value. One bad
// side is enough: a width of zero rejects the whole size although the height is valid.
TEST_F(DirectorTest, BadGeometryIsLoggedAndIgnored) {
    CapturedLog log;
    const std::vector<std::string>& lines = log.lines;
    director().setFrameSize({0, 100});
    director().setDesignResolution(-1, 320);
    director().setAnimationInterval(0);
    // The capture ends before the checks, so only the three setters can have added to the lines.
    log.stop();
    EXPECT_EQ(lines.size(), 3u);
    EXPECT_EQ(director().frameSize(), (Size{480, 320}));
    EXPECT_FALSE(director().hasDesignResolution());
    EXPECT_DOUBLE_EQ(director().animationInterval(), 1.0 / 60.0);
}

// The step handed to callbacks is the animation interval, not measured time. Thirty frames of 1/30
// therefore add up to one second however quickly the test runs.
TEST_F(DirectorTest, EachFrameIsOneFixedStep) {
    director().setAnimationInterval(1.0 / 30.0);
    auto scene = Scene::create();
    director().runWithScene(scene);
    float seen = 0;
    scene->schedule("dt", [&](float dt) { seen = dt; });
    frames(30);
    EXPECT_FLOAT_EQ(seen, 1.0f / 30.0f);
    EXPECT_EQ(director().frameCount(), 30u);
    EXPECT_NEAR(director().totalTime(), 1.0, 1e-9);
}

// A fade of 0.5 seconds lasts 30 frames at the default 1/60. The test takes 29 of them one by one
// and the last on its own, because that one completes the swap.
TEST_F(DirectorTest, FadeKeepsBothScenesRunningThenSwapsAndReportsTheEntry) {
    RecordingRenderer renderer;
    director().setRenderer(&renderer);
    auto oldScene = make<JournalScene>("old", journal);
    director().runWithScene(oldScene);
    frames(10);
    auto newScene = make<JournalScene>("new", journal);
    JournalScene* oldRaw = oldScene.get();
    director().replaceScene(newScene, 0.5f);
    // With the test's own reference gone, the director alone keeps the old scene alive, so the
    // destroyed line shows when it lets go. oldRaw may be read only while the fade is running.
    oldScene = nullptr;
    EXPECT_TRUE(director().isTransitioning());
    EXPECT_EQ(director().runningScene(), newScene.get());
    EXPECT_EQ(director().outgoingScene(), oldRaw);

    std::vector<uint8_t> fade;
    std::vector<Color4> shown;
    for (int i = 0; i < 29; ++i) {
        frames(1);
        // One quad from the marker of whichever scene is shown, then the untextured fade quad on
        // top. Both scenes step during the fade, but just one of them is drawn in each frame.
        ASSERT_EQ(renderer.draws().size(), 2u);
        shown.push_back(renderer.draws()[0].quad.color);
        EXPECT_EQ(renderer.draws()[1].texture, nullptr);
        fade.push_back(renderer.draws()[1].quad.color.a);
        EXPECT_EQ(oldRaw->steps, 10 + i + 1) << "the old scene still steps";
    }
    // The old scene fades to black over the first half, the new one comes out of it.
    EXPECT_EQ(shown[13], (Color4{255, 0, 0, 255}));
    // Index 14 is the 15th frame, 0.25 seconds in and exactly halfway. The new scene is drawn from
    // here on, hidden at first under a fully opaque fade quad, so the change of scene cannot be
    // seen.
    EXPECT_EQ(shown[14], (Color4{0, 255, 0, 255}));
    for (int i = 1; i < 14; ++i)
        EXPECT_GT(fade[i], fade[i - 1]);
    EXPECT_EQ(fade[14], 255);
    for (int i = 15; i < 29; ++i)
        EXPECT_LT(fade[i], fade[i - 1]);
    EXPECT_TRUE(director().isTransitioning());
    frames(1);
    // The incoming scene has stepped since the first frame of the fade, not just since it became
    // visible.
    EXPECT_EQ(newScene->steps, 30);
    EXPECT_EQ(renderer.draws().size(), 1u);
    // The last frame of the fade completes it: the old scene leaves, the new one is told.
    EXPECT_FALSE(director().isTransitioning());
    // The new scene enters as soon as the replacement is asked for, before the old one leaves.
    // Exit and finish both fall in the 40th frame (10 before the fade and 30 of it), hence 39.
    EXPECT_EQ(journal, (std::vector<std::string>{"old.enter", "old.finish@0", "new.enter", "old.exit@39",
                                                 "new.finish@39", "old.destroyed"}));
    EXPECT_EQ(renderer.draws()[0].quad.color, (Color4{0, 255, 0, 255}));
}

// The order inside one frame that the game's step relies on: actions, then per-frame updates
// by priority, then timers in scheduling order, then the fade, then the drawing.
TEST_F(DirectorTest, AFrameRunsActionsUpdatesTimersTheFadeAndTheDrawingInThatOrder) {
    class Step : public Node {
    public:
        // A step writes its name when updated and "draw" when drawn. The name appears only if
        // scheduleUpdate was called, so the one called "unused" never shows up by name.
        Step(std::vector<std::string>& journal, std::string name)
            : _journal(journal), _name(std::move(name)) {}
        void update(float) override { _journal.push_back(_name); }
        void draw(Renderer&, const DrawState&) override { _journal.push_back("draw"); }

    private:
        std::vector<std::string>& _journal;
        std::string _name;
    };
    auto first = make<JournalScene>("old", journal);
    director().runWithScene(first);
    auto late = make<Step>(journal, "update 5");
    auto early = make<Step>(journal, "update -1");
    first->addChild(late);
    first->addChild(early);
    // Added first but with the higher priority number, so the expected order can only come from
    // the priorities and not from the order of adding.
    late->scheduleUpdate(5);
    early->scheduleUpdate(-1);
    // Both timers use the same key on different nodes, and both must fire: a key belongs to its
    // node.
    late->scheduleOnce(
        "timer", [&](float) { journal.push_back("timer 1"); }, 0.25f);
    early->scheduleOnce(
        "timer", [&](float) { journal.push_back("timer 2"); }, 0.25f);
    late->runAction(
        Sequence::create({DelayTime::create(0.25f), CallFunc::create([&] { journal.push_back("action"); })}));
    auto second = make<JournalScene>("new", journal);
    second->addChild(make<Step>(journal, "unused"));
    // 0.25 seconds is 15 steps of 1/60, the same length as the action's delay and the timers, so
    // everything falls due in a single frame.
    director().replaceScene(second, 0.25f);
    first = nullptr;
    frames(14);
    journal.clear();
    frames(1); // the 15th frame: the delays, the timers and the fade all end on it
    // "draw" appears once: the fade has ended before the drawing, so only the second scene is
    // drawn, through its one Step. The old scene is released after that.
    EXPECT_EQ(journal, (std::vector<std::string>{"action", "update -1", "update 5", "timer 1", "timer 2",
                                                 "old.exit@14", "new.finish@14", "draw", "old.destroyed"}));
}

// Without a fade the order differs from the faded case: the old scene exits before the new one
// enters, all inside the call. The old scene is still kept until the next frame has run, so its
// destroyed line is missing from the first comparison.
TEST_F(DirectorTest, ReplaceWithoutFadeSwapsAtOnceAndReleasesAfterTheFrame) {
    auto first = make<JournalScene>("old", journal);
    director().runWithScene(first);
    first = nullptr;
    director().replaceScene(make<JournalScene>("new", journal), 0);
    EXPECT_FALSE(director().isTransitioning());
    EXPECT_EQ(journal, (std::vector<std::string>{"old.enter", "old.finish@0", "old.exit@0", "new.enter",
                                                 "new.finish@0"}));
    frames(1);
    EXPECT_EQ(journal.back(), "old.destroyed");
    director().purge();
    EXPECT_EQ(journal.back(), "new.destroyed");
}

// The timer runs in the 6th frame (6/60 is 0.1 seconds), so both scenes log 5. The swap takes
// place inside the callback of a node that belongs to the scene being replaced.
TEST_F(DirectorTest, SceneMayReplaceItselfFromItsOwnCallback) {
    auto first = make<JournalScene>("old", journal);
    JournalScene* raw = first.get();
    director().runWithScene(first);
    first = nullptr;
    raw->scheduleOnce(
        "leave",
        [&](float) {
            director().replaceScene(make<JournalScene>("new", journal), 0);
            // Writes through the raw pointer after the swap. This holds only because the director
            // keeps the replaced scene until the frame is over.
            raw->steps = -1; // still alive here
        },
        0.1f);
    frames(10);
    EXPECT_EQ(journal, (std::vector<std::string>{"old.enter", "old.finish@0", "old.exit@5", "new.enter",
                                                 "new.finish@5", "old.destroyed"}));
    director().purge();
}

// The second replacement cuts the first fade short. "a" exits at once, at frame 10, and "b" turns
// from incoming into outgoing without ever getting its finish line. The new fade takes 30 more
// frames, so "b" exits in the 40th.
TEST_F(DirectorTest, ReplacingDuringAFadeEndsTheOldFadeSafely) {
    director().runWithScene(make<JournalScene>("a", journal));
    director().replaceScene(make<JournalScene>("b", journal), 1);
    frames(10);
    director().replaceScene(make<JournalScene>("c", journal), 0.5f);
    EXPECT_TRUE(director().isTransitioning());
    frames(30);
    EXPECT_FALSE(director().isTransitioning());
    EXPECT_EQ(journal, (std::vector<std::string>{"a.enter", "a.finish@0", "b.enter", "a.exit@10", "c.enter",
                                                 "a.destroyed", "b.exit@39", "c.finish@39", "b.destroyed"}));
    // Replacing with a scene already on screen is refused.
    director().replaceScene(Ref<Scene>(director().runningScene()), 0.25f);
    EXPECT_FALSE(director().isTransitioning());
    director().purge();
}

// Pausing stops timers and total time but not the drawing: five frames end at the renderer with
// zero ticks. After resuming, five frames give five ticks, so the paused frames are not caught up.
TEST_F(DirectorTest, PausedDirectorRendersButTimeStands) {
    RecordingRenderer renderer;
    director().setRenderer(&renderer);
    auto scene = Scene::create();
    scene->addChild(make<QuadNode>());
    director().runWithScene(scene);
    int ticks = 0;
    scene->schedule("count", [&](float) { ++ticks; });
    director().pause();
    EXPECT_TRUE(director().isPaused());
    frames(5);
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(renderer.framesEnded(), 5u);
    EXPECT_EQ(renderer.draws().size(), 1u);
    EXPECT_EQ(director().totalTime(), 0);
    director().resume();
    frames(5);
    EXPECT_EQ(ticks, 5);
}

// No scene is running here, and the renderer still gets begin and end with the full mapping. The
// frame number counts from zero, so the second frame carries 1.
TEST_F(DirectorTest, FrameInfoCarriesTheFillAndCropMapping) {
    RecordingRenderer renderer;
    director().setRenderer(&renderer);
    director().setFrameSize({1920, 1080});
    director().setDesignResolution(480, 320);
    frames(2);
    const FrameInfo& info = renderer.lastFrame();
    EXPECT_EQ(info.designSize, (Size{480, 320}));
    EXPECT_EQ(info.frameSize, (Size{1920, 1080}));
    EXPECT_FLOAT_EQ(info.scale, 4);
    EXPECT_EQ(info.offset, (Vec2{0, -100}));
    EXPECT_EQ(info.frame, 1u);
}

class TouchLayer : public Layer {
public:
    TouchLayer(std::string name, std::vector<std::string>& journal)
        : _name(std::move(name)), _journal(journal) {
        setTouchEnabled(true);
        setKeypadEnabled(true);
    }
    void touchesBegan(const std::vector<Touch*>& touches) override { _note("began", touches); }
    void touchesMoved(const std::vector<Touch*>& touches) override { _note("moved", touches); }
    void touchesEnded(const std::vector<Touch*>& touches) override { _note("ended", touches); }
    void touchesCancelled(const std::vector<Touch*>& touches) override { _note("cancelled", touches); }
    void keyBackClicked() override { _journal.push_back(_name + ".back"); }

    // References taken during delivery, so a test can look at a touch after the director has
    // dropped it from its live ones.
    std::vector<Ref<Touch>> held;

private:
    // Writes one line per delivery, not per touch: two fingers going down together give "top.began
    // 3 8". Ids come in the order they were delivered.
    void _note(const char* what, const std::vector<Touch*>& touches) {
        std::string line = _name + "." + what;
        for (Touch* touch : touches) {
            line += " " + std::to_string(touch->id());
            held.push_back(Ref<Touch>(touch));
        }
        _journal.push_back(line);
    }
    std::string _name;
    std::vector<std::string>& _journal;
};

// The layers are added in a different order from their z, so the journal shows that z decides who
// hears first. The disabled layer has the highest z and must still hear nothing.
TEST_F(DirectorTest, TouchesGoToEnabledLayersTopMostFirst) {
    auto scene = Scene::create();
    auto bottom = make<TouchLayer>("bottom", journal);
    auto top = make<TouchLayer>("top", journal);
    auto off = make<TouchLayer>("off", journal);
    off->setTouchEnabled(false);
    off->setKeypadEnabled(false);
    scene->addChild(top, 5);
    scene->addChild(bottom, 0);
    scene->addChild(off, 9);
    director().runWithScene(scene);

    const int ids[] = {3, 8};
    const Vec2 start[] = {{10, 10}, {50, 60}};
    const Vec2 moved[] = {{12, 15}, {40, 60}};
    director().handleTouches(TouchPhase::Began, ids, start);
    // Spans of length one: only finger 3 moves, while finger 8 stays live and unreported until
    // both end.
    director().handleTouches(TouchPhase::Moved, std::span(ids, 1), std::span(moved, 1));
    EXPECT_EQ(director().liveTouchCount(), 2u);
    director().handleTouches(TouchPhase::Ended, ids, moved);
    EXPECT_EQ(director().liveTouchCount(), 0u);
    director().keyBack();
    EXPECT_EQ(journal,
              (std::vector<std::string>{"top.began 3 8", "bottom.began 3 8", "top.moved 3", "bottom.moved 3",
                                        "top.ended 3 8", "bottom.ended 3 8", "top.back", "bottom.back"}));
    // The game may keep a touch: it still tells where it went.
    Touch* first = top->held[0].get();
    EXPECT_EQ(first->startLocation(), (Vec2{10, 10}));
    // Finger 3 ends at the place it last moved to, so its previous and current locations are
    // equal. The start location stays where the finger first went down.
    EXPECT_EQ(first->previousLocation(), (Vec2{12, 15}));
    EXPECT_EQ(first->location(), (Vec2{12, 15}));
    // In-view coordinates turn y round within the 320-high window: 15 from the bottom is 305 from
    // the top.
    EXPECT_EQ(first->locationInView(), (Vec2{12, 320 - 15}));
    EXPECT_EQ(first->startLocationInView(), (Vec2{10, 310}));
    director().purge();
}

// Fingers a host plays for a gesture reach gesture layers only; every touch carries the phase
// of the delivery it arrives in.
TEST_F(DirectorTest, PlayedTouchesReachGestureLayersOnlyAndEveryTouchCarriesItsPhase) {
    class PhaseLayer : public TouchLayer {
    public:
        using TouchLayer::TouchLayer;
        // Copies the phase while the delivery is running. The same touch object is used for later
        // deliveries, so reading the phase afterwards would give the latest one.
        void touchesMoved(const std::vector<Touch*>& touches) override {
            for (Touch* touch : touches)
                phases.push_back(touch->phase);
            TouchLayer::touchesMoved(touches);
        }
        std::vector<TouchPhase> phases;
    };
    auto scene = Scene::create();
    auto game = make<PhaseLayer>("game", journal);
    auto gesture = make<TouchLayer>("gesture", journal);
    gesture->setGestureLayer(true);
    scene->addChild(game, 0);
    scene->addChild(gesture, 1);
    director().runWithScene(scene);
    // One real finger and two played ones, whose ids start at 1000 as the journal lines show.
    const int mixed[] = {2, kPlayedTouchIdFirst, kPlayedTouchIdFirst + 1};
    const Vec2 where[] = {{1, 1}, {2, 2}, {3, 3}};
    director().handleTouches(TouchPhase::Began, mixed, where);
    director().handleTouches(TouchPhase::Moved, mixed, where);
    director().handleTouches(TouchPhase::Ended, std::span(mixed + 1, 2), std::span(where + 1, 2));
    director().handleTouches(TouchPhase::Cancelled, std::span(mixed, 1), std::span(where, 1));
    // The list is filtered for each layer, and a layer left with no touches is not called at all:
    // there is no "game.ended" line, since only played fingers ended.
    EXPECT_EQ(journal, (std::vector<std::string>{"gesture.began 2 1000 1001", "game.began 2",
                                                 "gesture.moved 2 1000 1001", "game.moved 2",
                                                 "gesture.ended 1000 1001", "gesture.cancelled 2",
                                                 "game.cancelled 2"}));
    EXPECT_EQ(game->phases, (std::vector<TouchPhase>{TouchPhase::Moved}));
    EXPECT_EQ(game->held.back()->phase, TouchPhase::Cancelled);
    EXPECT_EQ(director().liveTouchCount(), 0u);
    director().purge();
}

// An on-screen back button may hand its tap to the Back key: the key's delivery must not
// pull the touch delivery's list of layers out from under it.
TEST_F(DirectorTest, ALayerMayPressBackWhileItsTouchIsDelivered) {
    class BackButtonLayer : public TouchLayer {
    public:
        using TouchLayer::TouchLayer;
        // Journals first and presses Back second, so "button.ended 4" stands before the key's
        // lines.
        void touchesEnded(const std::vector<Touch*>& touches) override {
            TouchLayer::touchesEnded(touches);
            Director::instance().keyBack();
        }
    };
    auto scene = Scene::create();
    auto middle = make<TouchLayer>("middle", journal);
    middle->setKeypadEnabled(false); // so the Back key's layers are not the touch's layers
    scene->addChild(make<TouchLayer>("bottom", journal), 0);
    scene->addChild(middle, 1);
    scene->addChild(make<BackButtonLayer>("button", journal), 2);
    director().runWithScene(scene);
    const int id = 4;
    const Vec2 where{20, 20};
    director().handleTouches(TouchPhase::Began, std::span(&id, 1), std::span(&where, 1));
    director().handleTouches(TouchPhase::Ended, std::span(&id, 1), std::span(&where, 1));
    // The key's whole delivery is nested in the touch's: after "bottom.back" the touch goes on to
    // the middle layer, which the key skipped. A layer list shared by both deliveries would lose
    // that place.
    EXPECT_EQ(journal, (std::vector<std::string>{"button.began 4", "middle.began 4", "bottom.began 4",
                                                 "button.ended 4", "button.back", "bottom.back",
                                                 "middle.ended 4", "bottom.ended 4"}));
    director().purge();
}

// Each of the two bad calls logs one line. The mismatched one still delivers the pair that is
// complete, id 1 with its position, so one live touch is left to be cancelled.
TEST_F(DirectorTest, UnknownOrMismatchedTouchesAreLoggedAndSkipped) {
    auto scene = Scene::create();
    scene->addChild(make<TouchLayer>("layer", journal));
    director().runWithScene(scene);
    CapturedLog log;
    const int ids[] = {1, 2};
    const Vec2 where[] = {{1, 1}};
    director().handleTouches(TouchPhase::Moved, std::span(ids, 1), std::span(where, 1)); // never began
    director().handleTouches(TouchPhase::Began, ids, where); // one position for two ids
    log.stop();
    const std::vector<std::string>& lines = log.lines;
    EXPECT_EQ(lines.size(), 2u);
    EXPECT_EQ(journal, (std::vector<std::string>{"layer.began 1"}));
    director().cancelAllTouches();
    EXPECT_EQ(journal.back(), "layer.cancelled 1");
    EXPECT_EQ(director().liveTouchCount(), 0u);
    director().purge();
}

// The incoming scene takes input from the moment of the replacement, before any frame of the fade
// has run. The outgoing scene's layer is still there but hears neither the touch nor the key.
TEST_F(DirectorTest, DuringAFadeInputGoesToTheIncomingScene) {
    auto oldScene = Scene::create();
    oldScene->addChild(make<TouchLayer>("old", journal));
    director().runWithScene(oldScene);
    auto newScene = Scene::create();
    newScene->addChild(make<TouchLayer>("new", journal));
    director().replaceScene(newScene, 0.25f);
    const int id = 1;
    const Vec2 where{5, 5};
    director().handleTouches(TouchPhase::Began, std::span(&id, 1), std::span(&where, 1));
    director().keyBack();
    EXPECT_EQ(journal, (std::vector<std::string>{"new.began 1", "new.back"}));
    director().purge();
}

TEST_F(DirectorTest, SameInputsGiveTheSameFrames) {
    // Purges first, so both recordings start from frame zero whatever ran before. The move lasts
    // 42 frames at 1/60; the 50 recorded ones cover it and the rest after it.
    auto record = [] {
        Director::instance().purge();
        RecordingRenderer renderer;
        Director::instance().setRenderer(&renderer);
        auto scene = Scene::create();
        auto node = make<QuadNode>();
        scene->addChild(node);
        Director::instance().runWithScene(scene);
        node->runAction(MoveBy::create(0.7f, {33, 17}));
        std::vector<Vec2> corners;
        for (int i = 0; i < 50; ++i) {
            Director::instance().mainLoop();
            corners.push_back(renderer.draws()[0].quad.corners[2]);
        }
        Director::instance().purge();
        return corners;
    };
    EXPECT_EQ(record(), record());
}

// Purges while paused, with a changed size, design and interval, so that left-over state would
// show in the checks below.
TEST_F(DirectorTest, PurgeEndsTheScenesAndRestoresTheDefaults) {
    director().setFrameSize({800, 600});
    director().setDesignResolution(480, 320);
    director().setAnimationInterval(0.02);
    director().runWithScene(make<JournalScene>("old", journal));
    frames(3);
    director().pause();
    director().purge();
    EXPECT_EQ(journal.back(), "old.destroyed");
    EXPECT_EQ(director().runningScene(), nullptr);
    EXPECT_EQ(director().frameCount(), 0u);
    EXPECT_FALSE(director().isPaused());
    EXPECT_FALSE(director().hasDesignResolution());
    EXPECT_EQ(director().windowSize(), (Size{480, 320}));
    // The action manager is ticked again after a purge.
    auto scene = Scene::create();
    director().runWithScene(scene);
    // The action lasts exactly one default step, so a single frame must carry the scene the whole
    // way to x = 1.
    scene->runAction(MoveBy::create(1.0f / 60.0f, {1, 0}));
    frames(1);
    EXPECT_FLOAT_EQ(scene->position().x, 1);
}

} // namespace
