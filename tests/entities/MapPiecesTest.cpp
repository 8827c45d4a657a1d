// The world map's point markers (selected by real touches through the director) and the loading
// curtain that covers a scene switch.
#include "PackFixture.h"

#include "definitions/Database.h"
#include "entities/DisplayLoading.h"
#include "entities/EntityPOI.h"
#include "framework/TGEvents.h"
#include "progress/ManagerUnlocks.h"

#include <string_view>
#include <tuple>
#include <vector>

using engine::Ref;

namespace {

struct Selection {
    int poi;
    engine::Vec2 mouse;
};

} // namespace

class MapPiecesTest : public PackFixture {
protected:
    void SetUp() override {
        PackFixture::SetUp();
        ManagerUnlocks::instance()->resetToInitialLevels();
        engine::NotificationCenter::instance().observe(
            ConstantsEvent::EVENT_POI_SELECT, this, [this](engine::Dictionary* payload) {
                selections.push_back({payload->get(ConstantsEvent::KEY_POI).asInt(),
                                      payload->get(ConstantsEvent::KEY_MOUSE).asPoint()});
            });
    }
    void TearDown() override {
        engine::NotificationCenter::instance().remove(this);
        ManagerUnlocks::instance()->resetToInitialLevels();
        PackFixture::TearDown();
    }

    // A marker for the point at (x, y), locked or open by its prerequisite's level.
    Ref<EntityPOI> marker(PackScene& scene, WORLD_MAP_POI poi, bool locked, float x, float y) {
        std::string_view prerequisite = Database::instance()->getPOI(poi)->unlockPrerequisite();
        if (prerequisite != "no_prerequisite")
            ManagerUnlocks::instance()->setLevelForUnlock(prerequisite, locked ? 0 : 1);
        auto entity = engine::make<EntityPOI>(scene.batch(PackScene::UI), rectOf("AssetMapChallenge1"), poi);
        entity->setAnchorPoint({0.5f, 0.5f});
        entity->setPosition(TGPointMath::makeX(x, y, 0));
        scene.addElement(entity, 0);
        return entity;
    }

    std::vector<Selection> selections;
};

// A finger that comes down on a marker selects it once, however long it stays; a new touch selects
// it again. Outside the 45-unit radius, or dragged onto the marker, nothing happens.
TEST_F(MapPiecesTest, MarkerAnswersEachNewTouchWithinItsRadiusOnce) {
    auto scene = runPackScene();
    auto challenge = marker(*scene, POI_ODDITY_BARN_CH1, false, 200, 150);
    EXPECT_FLOAT_EQ(challenge->getScale(), 0.75f);
    EXPECT_FLOAT_EQ(challenge->radius(), 45);

    touchDown(1, 230, 180); // 42 units away
    frames(10);
    ASSERT_EQ(selections.size(), 1u);
    EXPECT_EQ(selections[0].poi, POI_ODDITY_BARN_CH1);
    EXPECT_EQ(selections[0].mouse, (engine::Vec2{230, 180}));
    touchUp(1, 230, 180);
    frames(1);

    touchDown(2, 210, 160);
    frames(1);
    EXPECT_EQ(selections.size(), 2u) << "a second touch selects again";
    touchUp(2, 210, 160);
    frames(1);

    touchDown(3, 233, 183); // 46 units away
    frames(1);
    touchMove(3, 200, 150); // dragged onto it
    frames(3);
    touchUp(3, 200, 150);
    frames(1);
    EXPECT_EQ(selections.size(), 2u);
}

TEST_F(MapPiecesTest, LockedMarkersPostNothingAndLockedChaptersAreGrey) {
    auto scene = runPackScene();
    auto open = marker(*scene, POI_ODDITY_BARN_MAIN, false, 100, 100);
    auto shut = marker(*scene, POI_ARCADE_MAIN, true, 300, 100);
    auto shutChallenge = marker(*scene, POI_ARCADE_CH1, true, 300, 250);
    EXPECT_TRUE(shut->locked());
    EXPECT_FLOAT_EQ(shut->getScale(), 1.2f);
    EXPECT_EQ(shut->sprite()->color(), (engine::Color3{100, 100, 100}));
    EXPECT_EQ(open->sprite()->color(), (engine::Color3{255, 255, 255}));
    EXPECT_EQ(shutChallenge->sprite()->color(), (engine::Color3{255, 255, 255}));

    for (auto [id, x, y] : {std::tuple{1, 300.0f, 100.0f}, {2, 300.0f, 250.0f}, {3, 100.0f, 100.0f}}) {
        touchDown(id, x, y);
        frames(1);
        touchUp(id, x, y);
        frames(1);
    }
    ASSERT_EQ(selections.size(), 1u);
    EXPECT_EQ(selections[0].poi, POI_ODDITY_BARN_MAIN);
}

class LoadingCurtainTest : public PackFixture {
protected:
    Ref<DisplayLoading> curtain(PackScene& scene, float hold) {
        auto c = engine::make<DisplayLoading>(scene.batch(PackScene::UI), rectOf("AssetLoading1"), hold);
        c->setCallbackIn([this] { ++ins; });
        c->setCallback([this] { ++outs; });
        scene.addElement(c, 15);
        return c;
    }
    int ins = 0;
    int outs = 0;
};

// Hold 5: covers the screen, calls "in" once centred, leaves 5 s later to the left, calls "out".
TEST_F(LoadingCurtainTest, CallsInWhenCentredAndOutAfterItsHold) {
    auto scene = runPackScene();
    auto c = curtain(*scene, 5);
    EXPECT_FLOAT_EQ(c->position().x, 480);
    EXPECT_FLOAT_EQ(c->targetX(), 0);
    EXPECT_FLOAT_EQ(c->position().y, 0) << "a full-screen curtain, centred vertically";
    int frame = 0;
    while (ins == 0 && frame++ < 200)
        frames(1);
    EXPECT_EQ(c->state(), DisplayLoading::STATE_HOLDING);
    EXPECT_LE(c->position().x, 1);
    EXPECT_LT(frame, 40) << "the slide eases in within a fraction of a second";

    frames(295);
    EXPECT_EQ(c->state(), DisplayLoading::STATE_HOLDING);
    frames(10);
    EXPECT_EQ(c->state(), DisplayLoading::STATE_SLIDING_OUT);
    EXPECT_FLOAT_EQ(c->targetX(), -480 - 20);
    frames(60);
    EXPECT_EQ(ins, 1);
    EXPECT_EQ(outs, 1);
    EXPECT_TRUE(scene->elements().empty());
}

// A negative hold keeps the curtain until "event_dismiss_message"; replacing the scene in the "in"
// callback (what the front-end scenes do) leaves a curtain that is still safe to step.
TEST_F(LoadingCurtainTest, NegativeHoldWaitsForTheDismissMessage) {
    auto scene = runPackScene();
    auto c = curtain(*scene, -1);
    frames(600);
    EXPECT_EQ(ins, 1);
    EXPECT_EQ(c->state(), DisplayLoading::STATE_HOLDING);
    engine::NotificationCenter::instance().post(ConstantsEvent::EVENT_DISMISS_MESSAGE);
    frames(1);
    EXPECT_EQ(c->state(), DisplayLoading::STATE_SLIDING_OUT);
    frames(60);
    EXPECT_EQ(outs, 1);
}

// The front-end scenes replace themselves in the "in" callback: the curtain goes with its scene
// (safely, in the middle of its own step) and never slides out.
TEST_F(LoadingCurtainTest, ReplacingTheSceneFromTheInCallbackTakesTheCurtainAlong) {
    auto scene = runPackScene();
    auto c = curtain(*scene, 5);
    c->setCallbackIn([this] {
        ++ins;
        engine::Director::instance().replaceScene(engine::make<engine::Scene>(), 0.25f);
    });
    scene = nullptr;
    c = nullptr;
    frames(420); // 7 s: past the hold of 5 s
    EXPECT_EQ(ins, 1);
    EXPECT_EQ(outs, 0);
    EXPECT_NE(engine::Director::instance().runningScene(), nullptr);
}
