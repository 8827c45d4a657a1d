// The scene base under the real director: construction order, the frame loop (removal, pause),
// touch routing to buttons and handleInput, the depth sort, subscriptions and the Back key.
#include "SceneFixture.h"

#include "engine/Actions.h"
#include "engine/headless/HeadlessRenderer.h"
#include "framework/TGButtonObject.h"
#include "framework/TGCloudKeys.h"
#include "framework/TGGeometry.h"
#include "framework/TGUtilInput.h"
#include "framework/TGUtilSound.h"

#include <gmock/gmock.h>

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
