// A fight paused through its pause button, with the game's own creatures on the map: nothing on
// the map moves, turns, scales or changes picture while the menu is up, and the resume button
// sets it going again.
#include "BattleFixture.h"

#include "engine/ActionManager.h"
#include "engine/Director.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// What a player sees of an element: where its picture is, which picture, how it is turned and
// scaled, and in what order it is drawn. (Colour is left out: a tint eases on while paused.)
struct Seen {
    const TGElement* element;
    TGPoint position;
    engine::Vec2 at;
    engine::Rect picture;
    float rotation, scaleX, scaleY;
    int z;
    bool visible;

    static Seen of(const TGElement& element) {
        const engine::Sprite& sprite = *element.sprite();
        return {&element,          element.position(), sprite.position(), sprite.textureRect(),
                sprite.rotation(), sprite.scaleX(),    sprite.scaleY(),   sprite.localZOrder(),
                sprite.isVisible()};
    }
    bool same(const Seen& other) const {
        const auto bits = [](const auto& a, const auto& b) { return std::memcmp(&a, &b, sizeof a) == 0; };
        return bits(position, other.position) && bits(at, other.at) && bits(picture, other.picture) &&
               bits(rotation, other.rotation) && bits(scaleX, other.scaleX) && bits(scaleY, other.scaleY) &&
               z == other.z && visible == other.visible;
    }
};

std::vector<Seen> seen(const AppWorld& world) {
    std::vector<Seen> all;
    for (const auto& element : world.elements())
        if (element->sprite())
            all.push_back(Seen::of(*element));
    return all;
}

class BattlePause : public BattleFixture {
protected:
    void SetUp() override {
        BattleFixture::SetUp();
        AppWorld::setEnemyFactory(nullptr);
    }
};

TEST_F(BattlePause, APausedFightStandsStillAndTheResumeButtonSetsItGoingAgain) {
    startFight(4);
    settleCamera();
    for (int i = 0; i < 60 * 30 && world->enemies().size() < 4; ++i)
        frames(1);
    ASSERT_GE(world->enemies().size(), 4u) << "creatures on the map";
    ASSERT_FALSE(world->ambientLife().empty()) << "ambient life drifting";
    auto& actions = engine::Director::instance().actionManager();

    tapButton(world->pauseButton());
    ASSERT_TRUE(flag(CloudKey::BOOL_PAUSED));
    // The first paused frame brings up the menu; from then on nothing may move.
    frames(1);
    const std::vector<Seen> before = seen(*world);
    frames(90);
    const std::vector<Seen> after = seen(*world);
    ASSERT_EQ(after.size(), before.size()) << "nothing entered or left";
    for (size_t i = 0; i < before.size(); ++i) {
        ASSERT_EQ(after[i].element, before[i].element);
        EXPECT_TRUE(after[i].same(before[i])) << "element " << i << " moved while paused";
    }
    // Every animation on the map stands, whether its element hears the pause or is stepped into
    // it. (The HUD's summon meter shows one picture per step and is not stepped into it.)
    int animated = 0;
    for (const auto& element : world->elements()) {
        engine::Sprite* sprite = element->sprite();
        if (element->batch() != world->spriteBatch(1) || actions.numberOfRunningActionsInTarget(sprite) == 0)
            continue;
        ++animated;
        EXPECT_TRUE(actions.isTargetPaused(sprite)) << "element " << element->serialNumber();
    }
    EXPECT_GT(animated, 0);

    ASSERT_FALSE(world->pauseButtons().empty());
    tapButton(world->pauseButtons()[0].get());
    ASSERT_FALSE(flag(CloudKey::BOOL_PAUSED));
    frames(30);
    int moving = 0;
    for (const auto& creature : world->enemies()) {
        EXPECT_FALSE(actions.isTargetPaused(creature->sprite())) << "a creature's animation goes on";
        for (const Seen& was : before)
            if (was.element == creature.get() && !Seen::of(*creature).same(was))
                ++moving;
    }
    EXPECT_GT(moving, 0) << "the creatures walk on";
}

} // namespace
