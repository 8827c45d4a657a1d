// The entities demo as a person uses it: the desktop game started with --entities (offscreen), the
// builders looping through their jobs, and a click of the mouse (through SDL's event queue and the
// event pump) collecting a drop and showing its popup.
#include "TestFiles.h"

#include "engine/Director.h"
#include "entities/EntityBuildTimer.h"
#include "entities/EntityBuilder.h"
#include "entities/EntityDropBase.h"
#include "entities/EntityPopup.h"
#include "framework/ConstantsApp.h"
#include "framework/TGCloud.h"
#include "framework/TGCloudKeys.h"
#include "host/desktop/DesktopGame.h"
#include "host/desktop/SceneEntitiesDemo.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>

namespace {

class EntitiesDemo : public ::testing::Test {
protected:
    void SetUp() override {
        DesktopOptions options;
        options.entities = true;
        options.seed = 3;
        options.mode = DesktopMode::Offscreen;
        options.width = 480;
        options.height = 320;
        options.frames = 1;
        options.dataDir = folder.path().string();
        options.assetsDir = std::string(FENCELINE_BINARY_DIR) + "/assets";
        game = std::make_unique<DesktopGame>(options);
        ASSERT_TRUE(game->start());
        engine::Scene* running = engine::Director::instance().runningScene();
        ASSERT_TRUE(running && !running->children().empty());
        demo = dynamic_cast<SceneEntitiesDemo*>(running->children()[0].get());
        ASSERT_NE(demo, nullptr);
    }
    void TearDown() override { game.reset(); }

    void steps(int count) {
        for (int i = 0; i < count; ++i)
            ASSERT_TRUE(game->step());
    }
    // A mouse button event at the window pixel that shows the world point.
    void click(Uint32 type, const TGPoint& world) {
        SDL_Event event{};
        event.type = type;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.x = static_cast<int>(world.x - demo->camera.x + ConstantsApp::_screenCenter.x);
        event.button.y = static_cast<int>(world.y - demo->camera.y + ConstantsApp::_screenCenter.y);
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    }
    size_t popups() const {
        size_t count = 0;
        for (const auto& element : demo->elements())
            count += dynamic_cast<EntityPopup*>(element.get()) != nullptr;
        return count;
    }

    testfiles::TemporaryFolder folder{"entities-demo"};
    std::unique_ptr<DesktopGame> game;
    SceneEntitiesDemo* demo = nullptr;
};

} // namespace

TEST_F(EntitiesDemo, BothBuildersLoopThroughJobsWithTheirSlotTimers) {
    steps(1);
    ASSERT_EQ(demo->builders().size(), 2u);
    for (const auto& builder : demo->builders())
        EXPECT_TRUE(builder->active());
    for (const auto& timer : demo->buildTimers())
        EXPECT_TRUE(timer->building());
    // A job (walk, 2 s of hammering) is over within 5 s: the slot cools down and the builder returns.
    steps(300);
    for (const auto& timer : demo->buildTimers())
        EXPECT_GT(timer->cooldown(), 0);
}

TEST_F(EntitiesDemo, AClickOnADropCollectsItAndShowsItsPopup) {
    steps(30); // past the drops' first 0.2 s
    ASSERT_EQ(demo->drops().size(), SceneEntitiesDemo::kDropsLying);
    engine::Ref<EntityDropBase> drop = demo->drops().front();
    ASSERT_EQ(popups(), 0u);
    float coins = TGCloud::instance()->getNumber(CloudKey::NUMBER_GAME_COINS_COLLECTED);
    // Drops on the same tile are all collected by one click.
    size_t under = 0;
    for (const auto& other : demo->drops())
        under += TGPointMath::getDistBetweenTGPoints2D(other->position(), drop->position()) <
                 TileElement::radius();

    click(SDL_MOUSEBUTTONDOWN, drop->position());
    steps(1);
    click(SDL_MOUSEBUTTONUP, drop->position());
    steps(1);
    EXPECT_TRUE(drop->removeFlag());
    EXPECT_EQ(popups(), under);
    if (drop->type() == DROP_COIN)
        EXPECT_GT(TGCloud::instance()->getNumber(CloudKey::NUMBER_GAME_COINS_COLLECTED), coins);
    // The demo lays a new drop in its place a little later; the popup rises and goes.
    steps(180);
    EXPECT_EQ(demo->drops().size(), SceneEntitiesDemo::kDropsLying);
    EXPECT_EQ(popups(), 0u);
}
