// Effect puffs: each kind's animation, scale and extras, reuse of one puff for another kind, and the
// pool that hands them out in turn.
#include "EntityFixture.h"

#include "entities/EntityPoofPool.h"
#include "framework/TGUtilAssetManager.h"

#include <functional>
#include <string>

using namespace entitytest;

namespace {

class EntityPoofTest : public EntityFixture {
protected:
    engine::Ref<EntityPoof> puff(POOF_TYPE type, TGSpriteBatch* batch = nullptr) {
        auto p = engine::make<EntityPoof>(batch ? batch : effects(), TGPointMath::makeX(200, 150, 0), type);
        scene->addElement(p, 0);
        return p;
    }
};

} // namespace

TEST_F(EntityPoofTest, AShockPlaysItsThreeFramesThreeTimesWithinSixTenthsOfASecond) {
    TGUtilAssetManager* assets = TGCloud::instance()->assetManager();
    const engine::Rect shock[] = {assets->getScaledRectByAssetId("AssetShock1"),
                                  assets->getScaledRectByAssetId("AssetShock2"),
                                  assets->getScaledRectByAssetId("AssetShock3")};
    auto p = puff(POOF_SHOCK);
    EXPECT_EQ(p->animationName(), "poof_shock");
    EXPECT_FLOAT_EQ(p->sprite()->scaleX(), 1.2f);
    EXPECT_TRUE(p->active());
    std::vector<engine::Rect> shown;
    int lastFrame = 0;
    for (int frame = 1; frame <= framesFor(1.0f); ++frame) {
        frames();
        if (!p->active())
            break;
        lastFrame = frame;
        engine::Rect rect = p->sprite()->textureRect();
        if (shown.empty() || shown.back() != rect)
            shown.push_back(rect);
    }
    std::vector<engine::Rect> expected;
    for (int round = 0; round < 3; ++round)
        expected.insert(expected.end(), std::begin(shock), std::end(shock));
    EXPECT_EQ(shown, expected);
    EXPECT_LE((lastFrame + 1) * frameSeconds(), 0.6f + frameSeconds());
    EXPECT_GE((lastFrame + 1) * frameSeconds(), 0.6f - frameSeconds());
    EXPECT_FALSE(p->sprite()->isVisible()) << "hidden, waiting to be reused";
    frames(10);
    EXPECT_FALSE(p->removeFlag()) << "a puff never removes itself";
}

TEST_F(EntityPoofTest, EachKindTakesItsScaleAndExtrasWhileOthersKeepTheLastAnchor) {
    struct Case {
        POOF_TYPE type;
        const char* animation;
        float scale;
        engine::Vec2 anchor; // after the previous row on the same puff
        float sortOffset;
    };
    // One puff reused down the table: only the fire, the soda and the perk sparkle set the anchor.
    const Case cases[] = {
        {POOF_SMACK, "poof_smack", 1, {0.5f, 0.5f}, 0},
        {POOF_FIRE, "poof_fire", 0.7f, {0.5f, 0.65f}, 0},
        {POOF_POWDER, "poof_powder", 1, {0.5f, 0.65f}, 0},
        {POOF_SODA, "poof_soda", 1.8f, {0.47f, 0.25f}, 20},
        {POOF_DUST, "poof_dust", 1, {0.47f, 0.25f}, 20},
        {POOF_NAV_SPARKLE, "poof_nav_sparkle", 1, {0.5f, 0.5f}, 20},
        {POOF_BUILD_PINK, "poof_build", 1, {0.5f, 0.5f}, 20},
    };
    auto p = puff(POOF_SPAWN);
    p->setScale(1.2f); // as the pool scales its puffs by the scale modifier
    for (const Case& c : cases) {
        SCOPED_TRACE(c.animation);
        p->resetData(effects(), TGPointMath::makeX(120, 80, 0), c.type);
        EXPECT_EQ(p->type(), c.type);
        EXPECT_EQ(p->animationName(), c.animation);
        EXPECT_FLOAT_EQ(p->sprite()->scaleX(), c.scale);
        EXPECT_FLOAT_EQ(p->sprite()->scaleY(), c.scale);
        EXPECT_EQ(p->sprite()->anchorPoint(), c.anchor);
        EXPECT_FLOAT_EQ(p->sortOffset(), c.sortOffset);
        EXPECT_TRUE(p->active());
        EXPECT_TRUE(p->sprite()->isVisible());
        frames(2);
        EXPECT_FLOAT_EQ(p->sprite()->scaleX(), c.scale) << "the element's own scale does not ease it back";
    }
    // The soda anchor by screen: a taller anchor on the larger screens.
    startScene(3, 1280, 720);
    auto big = puff(POOF_SODA);
    EXPECT_EQ(big->sprite()->anchorPoint(), (engine::Vec2{0.47f, 0.18f}));
}

TEST_F(EntityPoofTest, TheTrapPuffFallsWithASoundAndAnUnknownKindStaysHidden) {
    puff(POOF_TRAP);
    EXPECT_EQ(audio->count("playEffect", "sounds/hm_fall.mp3"), 1u);
    auto p = puff(POOF_SMACK);
    p->resetData(effects(), TGPointMath::makeX(10, 10, 0), static_cast<POOF_TYPE>(16));
    EXPECT_FALSE(p->active());
    EXPECT_FALSE(p->sprite()->isVisible());
    EXPECT_EQ(logsContaining("Poof: unknown type 16"), 1u);
    frames(30);
    EXPECT_FALSE(p->sprite()->isVisible());
}

TEST_F(EntityPoofTest, ThePoolHandsOutItsPuffsInTurnAndTheHundredAndFirstReusesTheFirst) {
    EntityPoofPool pool;
    pool.create(effects(), 1.2f);
    ASSERT_EQ(pool.puffs().size(), EntityPoofPool::kSize);
    for (const auto& p : pool.puffs()) {
        EXPECT_FALSE(p->sprite()->isVisible());
        EXPECT_FLOAT_EQ(p->getScale(), 1.2f);
        scene->addElement(p, 0);
    }
    std::vector<EntityPoof*> handed;
    for (size_t i = 0; i < EntityPoofPool::kSize; ++i)
        handed.push_back(pool.addPoof(POOF_SMACK, TGPointMath::makeX(10.0f * i, 50, 0), {255, 255, 255}));
    for (size_t i = 0; i < handed.size(); ++i)
        EXPECT_EQ(handed[i], pool.puffs()[i].get()) << i;
    EXPECT_EQ(pool.cursor(), 0u);
    frames(3);

    // The 101st, while the first still plays, restarts it with the new kind, place and tint.
    EntityPoof* reused = pool.addPoof(POOF_SPARKLE, TGPointMath::makeX(33, 44, 0), {255, 0, 0});
    EXPECT_EQ(reused, pool.puffs()[0].get());
    EXPECT_EQ(reused->animationName(), "poof_sparkle");
    EXPECT_FLOAT_EQ(reused->position().x, 33);
    EXPECT_EQ(reused->sprite()->color(), (engine::Color3{255, 0, 0}));
    EXPECT_TRUE(reused->active());
    EXPECT_EQ(pool.cursor(), 1u);
    frames();
    EXPECT_EQ(reused->sprite()->color(), (engine::Color3{255, 0, 0})) << "the tint stays";

    // A soda hit is tinted white by the pool and still turns pink.
    EntityPoof* pink = pool.addPoof(POOF_BUILD_PINK, TGPointMath::makeX(1, 2, 0), {255, 255, 255});
    frames();
    EXPECT_EQ(pink->sprite()->color(), (engine::Color3{255, 192, 203}));
    // And its next use starts white again.
    pool.addPoof(POOF_BUILD, TGPointMath::zero(), {255, 255, 255});
    for (size_t i = 0; i < EntityPoofPool::kSize - 2; ++i)
        pool.addPoof(POOF_SMACK, TGPointMath::zero(), {255, 255, 255});
    pool.addPoof(POOF_BUILD, TGPointMath::zero(), {255, 255, 255});
    frames();
    EXPECT_EQ(pink->sprite()->color(), (engine::Color3{255, 255, 255}));
}

namespace {

// An element whose step runs a function: put before or after a pool in the scene's order, it
// starts puffs after or before the scene has stepped the pool in that frame.
class StepHook : public TGElement {
public:
    explicit StepHook(std::function<void()> step) : _step(std::move(step)) {}
    void update(float) override { _step(); }

private:
    std::function<void()> _step;
};

// What a puff shows: whether, where, which picture, in which colour and size.
void expectSameShow(const EntityPoofPool& one, const EntityPoofPool& other, const char* when) {
    for (size_t i = 0; i < one.puffs().size(); ++i) {
        const engine::Sprite& a = *one.puffs()[i]->sprite();
        const engine::Sprite& b = *other.puffs()[i]->sprite();
        ASSERT_EQ(a.isVisible(), b.isVisible()) << when << ", puff " << i;
        if (!a.isVisible())
            continue; // a resting puff's hidden picture is placed when it starts again
        ASSERT_EQ(a.position(), b.position()) << when << ", puff " << i;
        ASSERT_EQ(a.textureRect(), b.textureRect()) << when << ", puff " << i;
        ASSERT_EQ(a.color(), b.color()) << when << ", puff " << i;
        ASSERT_EQ(a.scaleX(), b.scaleX()) << when << ", puff " << i;
    }
}

} // namespace

// The pool stepped as one element against the same pool's puffs added one by one: puffs started
// before and after the scene stepped the pool in a frame and between frames, while the camera
// pans and the game pauses for a while, show the same in every frame and after every start.
TEST_F(EntityPoofTest, APoolSteppedAsOneElementShowsWhatItsPuffsSteppedOneByOneShow) {
    EntityPoofPool single, whole;
    single.create(effects(), 1.2f, 8);
    whole.create(effects(), 1.2f, 8);
    int frame = 0;
    auto start = [&](int type, TGPoint at) {
        single.addPoof(type, at, {255, 255, 255});
        whole.addPoof(type, at, {255, 255, 255});
    };
    // Stepped after both pools: its starts come once they were placed for the frame.
    scene->addElement(engine::make<StepHook>([&] {
                          if (frame % 20 == 3)
                              start(POOF_SHOCK, TGPointMath::makeX(30.0f * frame, 100, 0));
                      }),
                      0);
    for (const auto& puff : single.puffs())
        scene->addElement(puff, 0);
    scene->addElement(engine::Ref<TGElement>(whole.sceneElement()), 0);
    EXPECT_EQ(whole.sceneElement(), whole.sceneElement());
    // Stepped before both: its starts are placed in the same frame.
    scene->addElement(engine::make<StepHook>([&] {
                          if (frame % 25 == 1)
                              start(POOF_BUILD_PINK, TGPointMath::makeX(200, 20.0f * frame, 0));
                      }),
                      0);
    expectSameShow(single, whole, "added");

    for (frame = 0; frame < framesFor(4); ++frame) {
        scene->camera = TGPointMath::makeX(scene->camera.x + 3, scene->camera.y - 2, 0);
        TGCloud::instance()->setBoolean(CloudKey::BOOL_PAUSED, frame >= 60 && frame < 90);
        frames();
        expectSameShow(single, whole, ("frame " + std::to_string(frame)).c_str());
        if (frame % 30 == 0) {
            start(POOF_SMACK, TGPointMath::makeX(5.0f * frame, 60, 0));
            expectSameShow(single, whole, ("started after frame " + std::to_string(frame)).c_str());
        }
    }
}
