// The scene base under the real director: construction order, the frame loop (removal, pause),
// touch routing to buttons and handleInput, the depth sort, subscriptions and the Back key.
#include "SceneFixture.h"

#include "engine/Actions.h"
#include "engine/headless/HeadlessRenderer.h"
#include "framework/TGButtonObject.h"
#include "framework/TGCloudKeys.h"
#include "framework/TGGeometry.h"
#include "framework/TGLabel.h"
#include "framework/TGUtilInput.h"
#include "framework/TGUtilSound.h"

#include <gmock/gmock.h>

#include <cmath>
#include <functional>
#include <limits>

using engine::Ref;
using ::testing::ElementsAre;

namespace {

// Records what the frame loop does to it.
class ProbeElement : public TGElement {
public:
    ProbeElement(TGSpriteBatch* batch, std::vector<std::string>* journal, std::string name)
        : TGElement(batch, engine::makeRect(0, 0, 16, 16)), _journal(journal), _name(std::move(name)) {}

    void update(float dt) override {
        dts.push_back(dt);
        if (_journal)
            _journal->push_back("step " + _name);
        if (removeAfterStep)
            setRemoveFlag(true);
        TGElement::update(dt);
    }
    void render(TGPoint camera) override {
        ++renders;
        if (_journal)
            _journal->push_back("render " + _name);
        TGElement::render(camera);
    }

    std::vector<float> dts;
    int renders = 0;
    bool removeAfterStep = false;

private:
    std::vector<std::string>* _journal;
    std::string _name;
};

class ProbeScene : public TGScene {
public:
    void earlyInit() override {
        hooks.push_back("earlyInit batches=" + std::to_string(_spriteBatches.size()));
    }
    void generate() override { hooks.push_back("generate batches=" + std::to_string(_spriteBatches.size())); }
    void initUI() override { hooks.push_back("initUI"); }
    void handleInput() override { ++inputs; }
    void update(float dt) override { sceneDts.push_back(dt); }
    void onBackKey() override {
        if (takeBackKey())
            ++backs;
    }

    std::vector<std::string> hooks;
    std::vector<float> sceneDts;
    int inputs = 0;
    int backs = 0;
};

class SheetScene : public ProbeScene {
public:
    std::string screenFolder() override { return "screen_menu"; }
    bool doesUseUISheet() override { return true; }
};

} // namespace

using TGSceneTest = SceneFixture;

TEST_F(TGSceneTest, ConstructionResetsFlagsAndRunsHooksAroundTheSheets) {
    TGCloud::instance()->setBoolean("bool_paused", true);
    TGCloud::instance()->setBoolean("bool_summoning", true);
    auto scene = TGScene::create<ProbeScene>();
    EXPECT_FALSE(TGCloud::instance()->getBoolean("bool_paused"));
    EXPECT_FALSE(TGCloud::instance()->getBoolean("bool_summoning"));
    EXPECT_THAT(scene->hooks, ElementsAre("earlyInit batches=0", "generate batches=1", "initUI"));
    EXPECT_FALSE(scene->entered());
    EXPECT_EQ(scene->camera.x, 240);
    EXPECT_EQ(scene->camera.y, 160);
}

TEST_F(TGSceneTest, SceneWithoutFolderHasOneUntexturedBatch) {
    auto scene = TGScene::create<ProbeScene>();
    ASSERT_EQ(scene->spriteBatches().size(), 1u);
    EXPECT_TRUE(scene->spriteBatch(0)->isEmpty());
    EXPECT_EQ(scene->spriteBatch(0)->texture(), nullptr);
    EXPECT_EQ(scene->spriteBatch(0)->parent(), scene.get());
}

TEST_F(TGSceneTest, ScreenFolderAndUISheetGiveTwoDefinitionsInOrder) {
    auto scene = TGScene::create<SheetScene>();
    auto definitions = scene->spriteBatchFileArray();
    ASSERT_EQ(definitions.size(), 2u);
    EXPECT_EQ(definitions[0]->path(), "images/screen_menu/1x.png");
    EXPECT_EQ(definitions[1]->path(), "images/ui/ui_1x.png");
    EXPECT_EQ(scene->spriteBatches().size(), 2u);
}

TEST_F(TGSceneTest, ElementFlaggingItselfIsRemovedAtItsIndexAfterItsFinalRender) {
    auto scene = runScene<ProbeScene>();
    auto batch = sheet();
    scene->addChild(batch);
    std::vector<std::string> journal;
    auto first = engine::make<ProbeElement>(batch.get(), &journal, "a");
    auto middle = engine::make<ProbeElement>(batch.get(), &journal, "b");
    auto last = engine::make<ProbeElement>(batch.get(), &journal, "c");
    for (const auto& element : {first, middle, last})
        scene->addElement(element, 0);
    middle->removeAfterStep = true;
    journal.clear();

    frames(1);

    EXPECT_THAT(journal, ElementsAre("step c", "render c", "step b", "render b", "step a", "render a"));
    ASSERT_EQ(scene->elements().size(), 2u);
    EXPECT_EQ(scene->elements()[0].get(), first.get());
    EXPECT_EQ(scene->elements()[1].get(), last.get());
    EXPECT_EQ(middle->sprite()->parent(), nullptr);
    frames(1);
    EXPECT_EQ(middle->dts.size(), 1u);
    EXPECT_EQ(first->dts.size(), 2u);
}

TEST_F(TGSceneTest, PausedOrSummoningFramesStepWithZeroAndStillRender) {
    for (const char* flag : {"bool_paused", "bool_summoning"}) {
        SCOPED_TRACE(flag);
        auto scene = runScene<ProbeScene>();
        auto batch = sheet();
        scene->addChild(batch);
        auto element = engine::make<ProbeElement>(batch.get(), nullptr, "e");
        scene->addElement(element, 0);
        int rendersBefore = element->renders;
        element->sprite()->runAction(engine::DelayTime::create(10));
        TGCloud::instance()->setBoolean(flag, true);
        scene->camera.x += 10;
        frames(3);
        EXPECT_THAT(element->dts, ElementsAre(0.0f, 0.0f, 0.0f));
        // Time stops for both, but only a pause stops the animations; a summon plays on.
        bool paused = std::string(flag) == "bool_paused";
        EXPECT_EQ(engine::Director::instance().actionManager().isTargetPaused(element->sprite()), paused);
        EXPECT_THAT(scene->sceneDts, ElementsAre(0.0f, 0.0f, 0.0f));
        EXPECT_EQ(element->renders, rendersBefore + 3);
        // The camera moved while paused: positions still follow it.
        EXPECT_FLOAT_EQ(element->sprite()->position().x, -10);
        TGCloud::instance()->setBoolean(flag, false);
        frames(1);
        EXPECT_FLOAT_EQ(element->dts.back(), 1.0f / 60.0f);
    }
}

// The scene lends its elements the frame's reading of the pause flag; what an element's step does
// to the value store meanwhile must still be seen by the elements stepped after it.
TEST_F(TGSceneTest, ElementsSeeThePauseFlagAsTheValueStoreHoldsItWhenTheyStep) {
    class HookElement : public ProbeElement {
    public:
        using ProbeElement::ProbeElement;
        void update(float dt) override {
            if (hook)
                hook();
            ProbeElement::update(dt);
        }
        std::function<void()> hook;
    };
    struct Case {
        const char* name;
        std::function<void(std::vector<engine::Ref<HookElement>>&)> hook;
        bool laterPaused;
    };
    const Case cases[] = {
        {"nothing changes", [](auto&) {}, true},
        // The key leaves the store and comes back elsewhere: the place read for the frame is stale.
        {"the key moves",
         [](auto&) {
             TGCloud::instance()->removeObject(CloudKey::BOOL_PAUSED);
             TGCloud::instance()->setBoolean(CloudKey::BOOL_SOUND_MUTED, false);
             TGCloud::instance()->setBoolean(CloudKey::BOOL_PAUSED, true);
         },
         true},
        // The game resumes: the sprites are resumed and the elements after must not pause again.
        {"the game resumes",
         [](auto& elements) {
             TGCloud::instance()->setBoolean(CloudKey::BOOL_PAUSED, false);
             for (auto& element : elements)
                 element->sprite()->resumeSchedulerAndActions();
         },
         false},
    };
    auto& actions = engine::Director::instance().actionManager();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto scene = runScene<ProbeScene>();
        auto batch = sheet();
        scene->addChild(batch);
        std::vector<engine::Ref<HookElement>> elements;
        for (const char* name : {"a", "b", "c"}) {
            elements.push_back(engine::make<HookElement>(batch.get(), nullptr, name));
            scene->addElement(elements.back(), 0);
            elements.back()->sprite()->runAction(engine::DelayTime::create(10));
        }
        TGCloud::instance()->setBoolean(CloudKey::BOOL_PAUSED, true);
        // Elements step from the last: c's step changes the store before b and a step.
        elements[2]->hook = [&] {
            elements[2]->hook = nullptr;
            c.hook(elements);
        };
        frames(1);
        EXPECT_EQ(actions.isTargetPaused(elements[0]->sprite()), c.laterPaused);
        EXPECT_EQ(actions.isTargetPaused(elements[1]->sprite()), c.laterPaused);
        TGCloud::instance()->setBoolean(CloudKey::BOOL_PAUSED, false);
        engine::Director::instance().purge();
    }
}

TEST_F(TGSceneTest, ElementsAddedDuringTheLoopAreSteppedFromTheNextFrame) {
    auto scene = runScene<ProbeScene>();
    auto batch = sheet();
    scene->addChild(batch);
    auto spawned = engine::make<ProbeElement>(batch.get(), nullptr, "spawned");
    engine::NotificationCenter::instance().observe(
        "event_spawn_test", this, [&](engine::Dictionary*) { scene->addElement(spawned, 0); });
    class Spawner : public TGElement {
    public:
        using TGElement::TGElement;
        void update(float dt) override {
            if (!fired)
                engine::NotificationCenter::instance().post("event_spawn_test");
            fired = true;
            TGElement::update(dt);
        }
        bool fired = false;
    };
    scene->addElement(engine::make<Spawner>(batch.get(), engine::makeRect(0, 0, 8, 8)), 0);
    frames(1);
    EXPECT_EQ(scene->elements().size(), 2u);
    EXPECT_TRUE(spawned->dts.empty());
    frames(1);
    EXPECT_EQ(spawned->dts.size(), 1u);
    engine::NotificationCenter::instance().remove(this);
}

TEST_F(TGSceneTest, TouchTakenByOneButtonReachesNoOtherButStillReachesHandleInput) {
    auto scene = runScene<ProbeScene>();
    auto batch = sheet();
    scene->addChild(batch);
    int firstCalls = 0, secondCalls = 0;
    auto makeButton = [&](int* calls) {
        auto element = engine::make<TGElement>(batch.get(), engine::makeRect(0, 0, 40, 40));
        element->setPosition(TGPointMath::makeX(100, 100, 0));
        auto button = engine::make<TGButtonObject>(element, scene.get(), [calls] { ++*calls; });
        scene->addUIElement(button, 0);
        return button;
    };
    makeButton(&firstCalls);
    makeButton(&secondCalls);

    tap(1, 110, 110);

    EXPECT_EQ(firstCalls, 1);
    EXPECT_EQ(secondCalls, 0);
    EXPECT_EQ(scene->inputs, 2);
    // Ended trackers are dropped after the event that ended them.
    EXPECT_TRUE(TGCloud::instance()->inputManager()->trackers().empty());
}

TEST_F(TGSceneTest, TouchesBeforeEntryReachNeitherButtonsNorHandleInputAndAreNotCleaned) {
    auto scene = TGScene::create<ProbeScene>();
    auto batch = sheet();
    scene->addChild(batch);
    int calls = 0;
    auto element = engine::make<TGElement>(batch.get(), engine::makeRect(0, 0, 40, 40));
    scene->addUIElement(engine::make<TGButtonObject>(element, scene.get(), [&] { ++calls; }), 0);
    auto touch = engine::make<engine::Touch>(1, design(10, 10));
    std::vector<engine::Touch*> touches{touch.get()};
    scene->touchesBegan(touches);
    scene->touchesEnded(touches);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(scene->inputs, 0);
    auto* input = TGCloud::instance()->inputManager();
    ASSERT_EQ(input->trackers().size(), 1u);
    EXPECT_EQ(input->trackers()[0].second->phase, TGInputTracker::PHASE_ENDED);

    scene->onEnterTransitionDidFinish();
    auto next = engine::make<engine::Touch>(2, design(100, 100));
    std::vector<engine::Touch*> nextTouches{next.get()};
    scene->touchesBegan(nextTouches);
    EXPECT_EQ(scene->inputs, 1);
    ASSERT_EQ(input->trackers().size(), 1u);
    EXPECT_EQ(input->trackers()[0].first.get(), next.get());
}

TEST_F(TGSceneTest, IncomingSceneTakesTouchesOnceItsFadeHasFinished) {
    runScene<ProbeScene>();
    auto incoming = TGScene::create<ProbeScene>();
    auto wrapper = engine::make<engine::Scene>();
    wrapper->addChild(incoming);
    engine::Director::instance().replaceScene(wrapper, 0.5f);
    frames(1);
    ASSERT_FALSE(incoming->entered());
    tap(1, 10, 10);
    EXPECT_EQ(incoming->inputs, 0);
    frames(40);
    ASSERT_TRUE(incoming->entered());
    tap(2, 10, 10);
    EXPECT_EQ(incoming->inputs, 2);
}

TEST_F(TGSceneTest, DepthSortReordersOnlySpritesWhoseDepthChanged) {
    auto scene = runScene<ProbeScene>();
    auto batch = sheet();
    batch->setSortResolution(1000);
    batch->setSortExtent(320);
    scene->addChild(batch);
    std::vector<Ref<TGElement>> elements;
    for (float y : {300.0f, 10.0f, 160.0f}) {
        auto element = engine::make<TGElement>(batch.get(), engine::makeRect(0, 0, 8, 8));
        element->setPosition(TGPointMath::makeX(0, y, 0));
        scene->addElement(element, 0);
        elements.push_back(element);
    }
    frames(1);
    EXPECT_EQ(elements[0]->sprite()->localZOrder(), 937);
    EXPECT_EQ(elements[1]->sprite()->localZOrder(), 31);
    EXPECT_EQ(elements[2]->sprite()->localZOrder(), 500);
    EXPECT_EQ(batch->children().front(), elements[1]->sprite());
    EXPECT_EQ(batch->children().back(), elements[0]->sprite());
    uint64_t reorders = scene->depthSortReorders();
    EXPECT_EQ(reorders, 3u);

    frames(5);
    EXPECT_EQ(scene->depthSortReorders(), reorders);

    elements[1]->setPosition(TGPointMath::makeX(0, 319, 0));
    frames(1);
    EXPECT_EQ(scene->depthSortReorders(), reorders + 1);
    EXPECT_EQ(batch->children().back(), elements[1]->sprite());
}

// The depth is floor(zSort / extent x resolution), kept inside the int range: fractions below zero
// go down, exact steps stay, and a depth that is not a number sorts as 0.
TEST_F(TGSceneTest, DepthIsTheFloorOfTheScaledSortValueKeptInsideTheIntRange) {
    class SortedElement : public TGElement {
    public:
        using TGElement::TGElement;
        float zSort() const override { return value; }
        float value = 0;
    };
    struct Case {
        float zSort;
        int depth;
    };
    const Case cases[] = {{32, 100},
                          {32.1f, 100},
                          {-32, -100},
                          {-32.1f, -101},
                          {-0.01f, -1},
                          {0, 0},
                          {1e12f, 2147483520},
                          {-1e12f, -2147483520},
                          {std::numeric_limits<float>::infinity(), 2147483520},
                          {std::numeric_limits<float>::quiet_NaN(), 0}};
    auto scene = runScene<ProbeScene>();
    auto batch = sheet();
    batch->setSortResolution(1000);
    batch->setSortExtent(320);
    scene->addChild(batch);
    for (const Case& c : cases) {
        auto element = engine::make<SortedElement>(batch.get(), engine::makeRect(0, 0, 8, 8));
        element->value = c.zSort;
        scene->addElement(element, 0);
        frames(1);
        EXPECT_EQ(element->sprite()->localZOrder(), c.depth) << c.zSort;
        scene->removeElement(element.get());
    }
}

TEST_F(TGSceneTest, BatchWithoutSortSettingsIsNotDepthSorted) {
    // Front-end sheets keep resolution and extent 0: nothing to divide by, so their sprites keep
    // whatever order they were given.
    auto scene = runScene<ProbeScene>();
    auto batch = sheet();
    scene->addChild(batch);
    auto element = engine::make<TGElement>(batch.get(), engine::makeRect(0, 0, 8, 8));
    element->setPosition(TGPointMath::makeX(0, 200, 0));
    scene->addElement(element, 0);
    batch->reorderChild(element->sprite(), 7);
    frames(2);
    EXPECT_EQ(element->sprite()->localZOrder(), 7);
    EXPECT_EQ(scene->depthSortReorders(), 0u);
}

TEST_F(TGSceneTest, RemovedElementLeavesNoPictureBehindEvenWhileHeldElsewhere) {
    auto scene = runScene<ProbeScene>();
    auto batch = sheet();
    scene->addChild(batch);
    auto kept = engine::make<TGElement>(batch.get(), engine::makeRect(0, 0, 8, 8));
    auto removed = engine::make<TGElement>(batch.get(), engine::makeRect(0, 0, 8, 8));
    scene->addElement(kept, 0);
    scene->addElement(removed, 0);
    scene->removeElement(removed.get());
    ASSERT_EQ(scene->elements().size(), 1u);
    EXPECT_EQ(scene->elements()[0].get(), kept.get());
    EXPECT_EQ(removed->sprite()->parent(), nullptr);
    EXPECT_EQ(batch->children().size(), 1u);
    // An element the scene does not hold is left alone.
    scene->removeElement(removed.get());
    EXPECT_EQ(scene->elements().size(), 1u);
}

TEST_F(TGSceneTest, ElementsOfOtherLayersKeepTheirAddedOrder) {
    class HudElement : public TGElement {
    public:
        using TGElement::TGElement;
        int zLayer() const override { return 5; }
    };
    auto scene = runScene<ProbeScene>();
    auto batch = sheet();
    batch->setSortResolution(1000);
    batch->setSortExtent(320);
    scene->addChild(batch);
    auto hud = engine::make<HudElement>(batch.get(), engine::makeRect(0, 0, 8, 8));
    hud->setPosition(TGPointMath::makeX(0, 200, 0));
    scene->addElement(hud, 0);
    frames(2);
    EXPECT_EQ(hud->sprite()->localZOrder(), 5);
    EXPECT_EQ(scene->depthSortReorders(), 0u);
}

TEST_F(TGSceneTest, LifecycleEventsSendAnalyticsThroughTheBridge) {
    auto scene = runScene<ProbeScene>();
    engine::NotificationCenter::instance().post("event_call_qvx_logapp_background");
    engine::NotificationCenter::instance().post("event_call_qvx_logapp_foreground");
    ASSERT_EQ(host->messages().size(), 2u);
    EXPECT_EQ(host->messages()[0].name, "QVXLogAppBackground");
    EXPECT_EQ(host->messages()[0].jsonParameters, R"({"id":"game_action"})");
    EXPECT_EQ(host->messages()[1].name, "QVXLogAppForeground");
}

TEST_F(TGSceneTest, DestroyedSceneLeavesNoSubscriptionsOrTrackers) {
    auto& centre = engine::NotificationCenter::instance();
    {
        auto scene = runScene<ProbeScene>();
        touchDown(1, 20, 20);
        EXPECT_EQ(centre.observerCount("event_input"), 1u);
        engine::Director::instance().purge();
    }
    EXPECT_EQ(centre.observerCount("event_input"), 0u);
    EXPECT_EQ(centre.observerCount("event_call_qvx_logapp_background"), 0u);
    EXPECT_TRUE(TGCloud::instance()->inputManager()->trackers().empty());
    centre.post("event_call_qvx_logapp_background");
    EXPECT_TRUE(host->messages().empty());
}

TEST_F(TGSceneTest, BackKeyIsIgnoredForHalfASecondAndAfterItWasHandled) {
    auto scene = runScene<ProbeScene>();
    frames(29);
    engine::Director::instance().keyBack();
    EXPECT_EQ(scene->backs, 0);
    frames(1);
    engine::Director::instance().keyBack();
    EXPECT_EQ(scene->backs, 1);
    frames(10);
    engine::Director::instance().keyBack();
    EXPECT_EQ(scene->backs, 1);
}

TEST_F(TGSceneTest, PictureButtonTouchAreaIsThePictureGrownByOneDesignPoint) {
    configureScreen(3, 1280, 720);
    auto scene = runScene<ProbeScene>();
    auto batch = sheet();
    scene->addChild(batch);
    int calls = 0;
    auto button = scene->addButtonAtX(100, 100, batch.get(), "", TGSelector([&] { ++calls; }), {0, 1});
    // No asset id: the element takes its own 32 x 32 frame.
    EXPECT_EQ(button->hitRect(), engine::makeRect(-2, -2, 36, 36));
    EXPECT_FLOAT_EQ(button->element()->sortOffset(), 2000);
    EXPECT_EQ(scene->uiElements().size(), 1u);
    tap(1, 98, 98);
    EXPECT_EQ(calls, 1);
    tap(1, 97, 98);
    EXPECT_EQ(calls, 1);
}

TEST_F(TGSceneTest, SceneFramesDriveTheSoundCoolDownsAndPausedFramesTakeNoTime) {
    runScene<ProbeScene>();
    auto* sound = TGCloud::instance()->soundManager();
    sound->registerEffect("sounds/coin.mp3");
    sound->playEffect("sounds/coin.mp3");
    frames(13);
    EXPECT_EQ(sound->coolDown("sounds/coin.mp3"), 0);
    sound->playEffect("sounds/coin.mp3");
    TGCloud::instance()->setBoolean("bool_paused", true);
    frames(30);
    EXPECT_FLOAT_EQ(sound->coolDown("sounds/coin.mp3"), 0.2f);
}

TEST_F(TGSceneTest, ElementsAreDrawnWhereTheCameraShowsThemInDepthOrder) {
    engine::RecordingRenderer renderer;
    engine::Director::instance().setRenderer(&renderer);
    auto scene = runScene<ProbeScene>();
    auto batch = sheet();
    batch->setSortResolution(1000);
    batch->setSortExtent(320);
    scene->addChild(batch);
    auto front = engine::make<TGElement>(batch.get(), engine::makeRect(0, 0, 16, 16));
    front->setPosition(TGPointMath::makeX(100, 200, 0));
    auto back = engine::make<TGElement>(batch.get(), engine::makeRect(16, 0, 16, 16));
    back->setPosition(TGPointMath::makeX(100, 50, 0));
    scene->addElement(front, 0);
    scene->addElement(back, 0);
    scene->camera = TGPointMath::makeX(250, 160, 0);
    frames(1);
    ASSERT_EQ(renderer.draws().size(), 2u);
    // Lower on the screen draws later, in front.
    EXPECT_EQ(renderer.draws()[0].texture, batch->texture());
    auto corners = [](const engine::Quad& quad) {
        float minX = quad.corners[0].x, maxX = minX, minY = quad.corners[0].y, maxY = minY;
        for (const auto& c : quad.corners) {
            minX = std::min(minX, c.x), maxX = std::max(maxX, c.x);
            minY = std::min(minY, c.y), maxY = std::max(maxY, c.y);
        }
        return engine::makeRect(minX, minY, maxX - minX, maxY - minY);
    };
    // World (100, 50) with the camera 10 to the right: the top-left corner at screen (90, 270).
    EXPECT_EQ(corners(renderer.draws()[0].quad), engine::makeRect(90, 254, 16, 16));
    EXPECT_EQ(corners(renderer.draws()[1].quad), engine::makeRect(90, 104, 16, 16));
    engine::Director::instance().setRenderer(nullptr);
}

// What a frame leaves alone when nothing changed must come out as if everything had been placed
// and keyed again: the cases below change one input each through the paths the game uses.
namespace {

// Moves another element from inside its own step, as an event handler would.
class PushingElement : public TGElement {
public:
    using TGElement::TGElement;
    void update(float dt) override {
        TGElement::update(dt);
        if (target)
            target->setPosition(to);
        target = nullptr;
    }
    TGElement* target = nullptr;
    TGPoint to{};
};

// Runs a piece of code once, inside its own step.
class HookElement : public TGElement {
public:
    using TGElement::TGElement;
    void update(float dt) override {
        TGElement::update(dt);
        if (auto run = std::move(hook))
            run();
        hook = nullptr;
    }
    std::function<void()> hook;
};

// The screen position base placement gives a world position with the scene's camera.
engine::Vec2 screenOf(const TGPoint& p, const TGPoint& camera) {
    return {p.x - camera.x + ConstantsApp::_screenCenter.x,
            ConstantsApp::_screenSize.height - (p.y + p.z - camera.y + ConstantsApp::_screenCenter.y)};
}

class SortedSceneTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        scene = runScene<ProbeScene>();
        batch = sheet();
        batch->setSortResolution(1000);
        batch->setSortExtent(320);
        scene->addChild(batch);
    }

    template <typename T = TGElement>
    Ref<T> add(float x, float y) {
        auto element = engine::make<T>(batch.get(), engine::makeRect(0, 0, 8, 8));
        element->setPosition(TGPointMath::makeX(x, y, 0));
        scene->addElement(element, 0);
        return element;
    }
    std::vector<engine::Node*> drawOrder() const {
        std::vector<engine::Node*> order;
        for (const auto& child : batch->children())
            order.push_back(child.get());
        return order;
    }

    Ref<ProbeScene> scene;
    Ref<TGSpriteBatch> batch;
};

} // namespace

// The loop steps last to first: an element pushed by one stepped before it is placed in its own
// turn that frame; one pushed after its turn is placed the next frame, as it always was. Both are
// keyed again by the depth pass of that same frame.
TEST_F(SortedSceneTest, AnElementMovedDuringAnotherOnesStepIsKeyedThatFrameAndPlacedInItsTurn) {
    struct Case {
        bool pushedBeforeItsTurn;
    };
    for (Case c : {Case{true}, Case{false}}) {
        SCOPED_TRACE(c.pushedBeforeItsTurn);
        while (!scene->elements().empty())
            scene->removeElementAtIndex(0);
        Ref<TGElement> pushed;
        Ref<PushingElement> pusher;
        if (c.pushedBeforeItsTurn) {
            pushed = add(10, 20);
            pusher = add<PushingElement>(50, 100);
        } else {
            pusher = add<PushingElement>(50, 100);
            pushed = add(10, 20);
        }
        frames(2);
        const engine::Vec2 before = pushed->sprite()->position();

        pusher->target = pushed.get();
        pusher->to = TGPointMath::makeX(30, 300, 0);
        frames(1);
        EXPECT_EQ(pushed->sprite()->localZOrder(), 937);
        EXPECT_EQ(drawOrder().back(), pushed->sprite());
        const engine::Vec2 moved = screenOf(pushed->position(), scene->camera);
        EXPECT_EQ(pushed->sprite()->position(), c.pushedBeforeItsTurn ? moved : before);
        frames(1);
        EXPECT_EQ(pushed->sprite()->position(), moved);
    }
}

// Whatever moves an element's sprite or container node behind its back (a shake, a show's own
// placement) is put back by the next placement, as every frame did before.
TEST_F(SortedSceneTest, ANodeMovedDirectlyIsPutBackByTheNextFrame) {
    auto element = add(40, 60);
    frames(1);
    const engine::Vec2 placed = element->sprite()->position();
    ASSERT_EQ(placed, screenOf(element->position(), scene->camera));

    element->sprite()->setPosition({1, 2});
    frames(1);
    EXPECT_EQ(element->sprite()->position(), placed);

    // Rotation, scale and colour are the element's own business and stay as set.
    element->sprite()->setPosition({3, 4});
    element->sprite()->setRotation(30);
    frames(1);
    EXPECT_EQ(element->sprite()->position(), placed);
    EXPECT_EQ(element->sprite()->rotation(), 30);
}

// The same for a label's container node, whose element has no sprite.
TEST_F(SortedSceneTest, ALabelsContainerMovedDirectlyIsPutBackByTheNextFrame) {
    auto label = engine::make<TGLabel>("Play", "HelveticaNeue-Bold", 12, nullptr);
    label->setPosition(TGPointMath::makeX(40, 60, 0));
    scene->addElement(label, 0);
    frames(1);
    engine::Node* node = label->secondaryNode();
    ASSERT_NE(node, nullptr);
    const engine::Vec2 placed = node->position();
    ASSERT_EQ(placed, screenOf(label->position(), scene->camera));

    node->setPosition({1, 2});
    frames(1);
    EXPECT_EQ(node->position(), placed);
}

// A tween owns the sprite's place while it runs; at its end the element takes the sprite's
// position as its own and is placed from it from then on.
TEST_F(SortedSceneTest, ATweensEndHandsThePlaceBackToTheElement) {
    auto element = add(100, 160);
    frames(1);
    const engine::Vec2 start = element->sprite()->position();
    element->tween(engine::MoveBy::create(0.05f, {20, -30}));
    frames(1);
    EXPECT_TRUE(element->isTweening());
    EXPECT_NE(element->sprite()->position(), start);
    for (int i = 0; i < 10 && element->isTweening(); ++i)
        frames(1);
    ASSERT_FALSE(element->isTweening());
    // The sprite's end, in screen points, is the element's position from then on.
    EXPECT_EQ(element->position().x, start.x + 20);
    EXPECT_EQ(element->position().y, start.y - 30);
    frames(1);
    EXPECT_EQ(element->sprite()->position(), screenOf(element->position(), scene->camera));
    EXPECT_EQ(element->sprite()->localZOrder(), static_cast<int>(std::floor((start.y - 30) / 320 * 1000)));
}

// A pan moves every picture that follows the camera, even though none of the elements moved;
// elements that keep to the screen stay. Turning that off places them at once, also under the
// camera they were last placed with.
TEST_F(SortedSceneTest, ACameraPanPlacesEveryElementThatFollowsTheCamera) {
    const TGPoint start = TGPointMath::makeX(scene->camera.x + 25, scene->camera.y - 40, 0);
    scene->camera = start;
    std::vector<Ref<TGElement>> world;
    for (int i = 0; i < 6; ++i)
        world.push_back(add(20.0f * i, 15.0f * i));
    auto screenFixed = add(200, 100);
    screenFixed->setMovesWithCamera(true);
    frames(2);
    const engine::Vec2 fixedAt = screenFixed->sprite()->position();

    scene->camera = TGPointMath::makeX(start.x - 35, start.y + 45, 0);
    frames(1);
    for (const auto& element : world)
        EXPECT_EQ(element->sprite()->position(), screenOf(element->position(), scene->camera));
    EXPECT_EQ(screenFixed->sprite()->position(), fixedAt);

    scene->camera = start;
    frames(1);
    screenFixed->setMovesWithCamera(false);
    frames(1);
    EXPECT_NE(screenFixed->sprite()->position(), fixedAt);
    EXPECT_EQ(screenFixed->sprite()->position(), screenOf(screenFixed->position(), scene->camera));
    for (const auto& element : world)
        EXPECT_EQ(element->sprite()->position(), screenOf(element->position(), scene->camera));
}

// Equal depths draw in the order their sprites were last re-keyed, in element order within a
// frame; elements whose key was not made again keep their place among them.
TEST_F(SortedSceneTest, EqualDepthsKeepTheirOrderWhenOnlySomeElementsAreKeyedAgain) {
    auto a = add(0, 100);
    auto b = add(0, 200);
    auto c = add(0, 100);
    auto d = add(0, 250);
    frames(1);
    // a and c share a depth; a came first.
    EXPECT_EQ(drawOrder(), (std::vector<engine::Node*>{a->sprite(), c->sprite(), b->sprite(), d->sprite()}));

    // d and b come to a's and c's depth in one frame: in element order, b before d, after the two.
    d->setPosition(TGPointMath::makeX(0, 100, 0));
    b->setPosition(TGPointMath::makeX(5, 100.1f, 0));
    frames(1);
    EXPECT_EQ(drawOrder(), (std::vector<engine::Node*>{a->sprite(), c->sprite(), b->sprite(), d->sprite()}));

    // a leaves and comes back a frame later: it is now the last of the four. c moves within its
    // depth: the same key, so nothing is reordered.
    a->setPosition(TGPointMath::makeX(0, 10, 0));
    c->setPosition(TGPointMath::makeX(9, 100.05f, 0));
    frames(1);
    a->setPosition(TGPointMath::makeX(0, 100, 0));
    const uint64_t reorders = scene->depthSortReorders();
    frames(1);
    EXPECT_EQ(scene->depthSortReorders(), reorders + 1);
    EXPECT_EQ(drawOrder(), (std::vector<engine::Node*>{c->sprite(), b->sprite(), d->sprite(), a->sprite()}));

    // A z set by someone else is put back to the key, which sends that sprite last as well.
    batch->reorderChild(c->sprite(), 5);
    frames(1);
    EXPECT_EQ(c->sprite()->localZOrder(), 312);
    EXPECT_EQ(drawOrder(), (std::vector<engine::Node*>{b->sprite(), d->sprite(), a->sprite(), c->sprite()}));
}

// A sprite's z changed by someone else is put back although its element's key held, however the
// change came: in the same frame as the pass re-keys an element before it in the batch, from
// inside a step, or by the sprite leaving the batch and coming back under another z.
TEST_F(SortedSceneTest, AZChangedElsewhereIsPutBackWhileOtherElementsAreReKeyed) {
    // With the walker re-keyed in the same frame, and in a frame where nothing else moves (the
    // pass then has no key of its own to make).
    enum class How { BetweenFrames, DuringAStep, LeftAndCameBack };
    for (const bool walks : {true, false})
        for (How how : {How::BetweenFrames, How::DuringAStep, How::LeftAndCameBack}) {
            SCOPED_TRACE(::testing::Message() << static_cast<int>(how) << (walks ? " walking" : " still"));
            while (!scene->elements().empty())
                scene->removeElementAtIndex(0);
            auto walker = add(0, 40);
            auto hook = add<HookElement>(0, 200);
            auto still = add(0, 160);
            frames(2);
            ASSERT_EQ(still->sprite()->localZOrder(), 500);

            if (walks)
                walker->setPosition(TGPointMath::makeX(0, 80, 0));
            switch (how) {
            case How::BetweenFrames:
                batch->reorderChild(still->sprite(), 7);
                break;
            case How::DuringAStep:
                // In a step, before the pass: only the z is touched, as a show raising a picture would.
                hook->hook = [&] { batch->reorderChild(still->sprite(), 7); };
                break;
            case How::LeftAndCameBack: {
                engine::Ref<engine::Node> sprite(still->sprite());
                sprite->removeFromParent(false);
                batch->addChild(sprite, 7);
                break;
            }
            }
            frames(1);
            EXPECT_EQ(walker->sprite()->localZOrder(), walks ? 250 : 125);
            EXPECT_EQ(still->sprite()->localZOrder(), 500);
            EXPECT_EQ(drawOrder(),
                      (std::vector<engine::Node*>{walker->sprite(), still->sprite(), hook->sprite()}));
            // Nothing changed since: the next frames leave every z where it is.
            const uint64_t reorders = scene->depthSortReorders();
            frames(2);
            EXPECT_EQ(scene->depthSortReorders(), reorders);
        }
}

// An element that let its picture go (destroyCache) while still in the scene is left out of the
// depth pass from then on, though its key was made; the others are keyed and sorted as before.
TEST_F(SortedSceneTest, AnElementThatLetItsPictureGoIsLeftOutOfTheDepthPass) {
    auto gone = add(0, 100);
    auto walker = add(0, 40);
    frames(1);
    gone->destroyCache();
    walker->setPosition(TGPointMath::makeX(0, 200, 0));
    frames(1);
    EXPECT_EQ(walker->sprite()->localZOrder(), 625);
    EXPECT_EQ(drawOrder(), (std::vector<engine::Node*>{walker->sprite()}));
}

// Keys are made from more than the position: the sort offset, the batch's sort settings, the
// screen's scale (a tile's lift), and for an override whatever it says changed.
TEST_F(SortedSceneTest, EverythingAKeyIsMadeFromMakesItAgain) {
    class Raised : public TGElement {
    public:
        using TGElement::TGElement;
        float zSort() const override { return position().y + raise; }
        void setRaise(float value) {
            raise = value;
            _depthChanged();
        }
        float raise = 0;
    };
    auto plain = add(0, 160);
    auto raised = add<Raised>(0, 160);
    frames(1);
    ASSERT_EQ(plain->sprite()->localZOrder(), 500);
    ASSERT_EQ(raised->sprite()->localZOrder(), 500);

    plain->setSortOffset(32);
    raised->setRaise(-32);
    frames(1);
    EXPECT_EQ(plain->sprite()->localZOrder(), 600);
    EXPECT_EQ(raised->sprite()->localZOrder(), 400);

    batch->setSortResolution(2000);
    frames(1);
    EXPECT_EQ(plain->sprite()->localZOrder(), 1200);
    EXPECT_EQ(raised->sprite()->localZOrder(), 800);
    batch->setSortExtent(0);
    batch->reorderChild(plain->sprite(), 3);
    frames(1);
    EXPECT_EQ(plain->sprite()->localZOrder(), 3);
    batch->setSortExtent(320);
    frames(1);
    EXPECT_EQ(plain->sprite()->localZOrder(), 1200);

    // A batch taking another sorted layer leaves the element's z alone from then on.
    batch->setLayer(4);
    batch->reorderChild(raised->sprite(), 9);
    frames(1);
    EXPECT_EQ(raised->sprite()->localZOrder(), 9);
}

// A change of the screen (another configuration and size) places every element anew.
TEST_F(SortedSceneTest, AnotherScreenPlacesEveryElementAgain) {
    auto element = add(100, 50);
    frames(1);
    ASSERT_EQ(element->sprite()->position(), screenOf(element->position(), scene->camera));
    const engine::Size size = ConstantsApp::_screenSize;
    const engine::Vec2 centre = ConstantsApp::_screenCenter;
    ConstantsApp::_screenSize = {size.width, size.height + 40};
    ConstantsApp::_screenCenter = {centre.x + 10, centre.y + 20};
    frames(1);
    EXPECT_EQ(element->sprite()->position(), screenOf(element->position(), scene->camera));
    ConstantsApp::_screenSize = size;
    ConstantsApp::_screenCenter = centre;
    frames(1);
    EXPECT_EQ(element->sprite()->position(), screenOf(element->position(), scene->camera));
}

// Outside the loop, the element stepped last is the scene's like any other: taken out between
// frames, it goes at once.
TEST_F(SortedSceneTest, AnElementTakenOutBetweenFramesGoesAtOnce) {
    class Counted : public TGElement {
    public:
        Counted(TGSpriteBatch* batch, int* destroyed)
            : TGElement(batch, engine::makeRect(0, 0, 8, 8)), _destroyed(destroyed) {}
        ~Counted() override { ++*_destroyed; }

    private:
        int* _destroyed;
    };
    int destroyed = 0;
    // Stepped last to first: the one at index 0 is the frame's last.
    scene->addElement(engine::make<Counted>(batch.get(), &destroyed), 0);
    auto other = add(0, 10);
    frames(1);
    scene->removeElementAtIndex(0);
    EXPECT_EQ(destroyed, 1);
    ASSERT_EQ(scene->elements().size(), 1u);
    EXPECT_EQ(scene->elements()[0].get(), other.get());
}

// The loop holds no reference of its own on the element it steps; an element that takes itself
// out of the scene (the scene holding its last reference) must still finish its step and render.
TEST_F(SortedSceneTest, AnElementThatRemovesItselfLivesUntilItsStepEnds) {
    class Leaving : public TGElement {
    public:
        Leaving(TGSpriteBatch* batch, TGScene* scene, int* destroyed)
            : TGElement(batch, engine::makeRect(0, 0, 8, 8)), _scene(scene), _destroyed(destroyed) {}
        ~Leaving() override { ++*_destroyed; }
        void update(float dt) override {
            _scene->removeElement(this);
            // Still alive: its own step goes on after the removal.
            setPosition(TGPointMath::makeX(1, 2, 0));
            TGElement::update(dt);
        }

    private:
        TGScene* _scene;
        int* _destroyed;
    };
    int destroyed = 0;
    auto stays = add(0, 10);
    scene->addElement(engine::make<Leaving>(batch.get(), scene.get(), &destroyed), 0);
    scene->addElement(engine::make<Leaving>(batch.get(), scene.get(), &destroyed), 0);
    frames(1);
    EXPECT_EQ(destroyed, 2);
    ASSERT_EQ(scene->elements().size(), 1u);
    EXPECT_EQ(scene->elements()[0].get(), stays.get());
    EXPECT_EQ(batch->children().size(), 1u);
}
