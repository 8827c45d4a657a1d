// The summoned characters' shows on the real pack, stepped by the director as a battle steps them
// during a summon (the scene hands in dt 0; the shows keep summon time), and their props.
#include "PackFixture.h"

#include "entities/EntitySummon.h"

#include "engine/NotificationCenter.h"
#include "framework/TGEvents.h"
#include "framework/TGFormulas.h"

#include <cmath>
#include <functional>
#include <string_view>
#include <vector>

namespace {

struct EventLog {
    int screenClears = 0;
    std::vector<int> damages;
    int gnomes = 0;
    int poofs = 0;
    int colorChanges = 0;
    int frame = 0;
    std::vector<int> poofFrames;
};

class EntitySummonTest : public PackFixture {
protected:
    void SetUp() override {
        PackFixture::SetUp();
        auto text = engine::Services::files().readFile(TGSpriteBatchDefinition::dataPath("summon"));
        ASSERT_TRUE(text) << "the placeholder pack has no summon sheet";
        TGCloud::instance()->assetManager()->addImageAssetsFromSheetText(*text);
        TGFormulas::fixSeed(11);
        scene = runPackScene();
        summonBatch = batchOf("summon");
        // On the running scene, as the battle's summon batch is: its sprites' actions run.
        scene->addChild(summonBatch);
        TGCloud::instance()->setBoolean(CloudKey::BOOL_SUMMONING, true);
        auto& centre = engine::NotificationCenter::instance();
        centre.observe(ConstantsEvent::EVENT_SPAWN_SCREEN_CLEAR, this, [this](engine::Dictionary* payload) {
            ++events.screenClears;
            events.damages.push_back(payload ? payload->get(ConstantsEvent::KEY_DAMAGE).asInt() : -1);
        });
        centre.observe(ConstantsEvent::EVENT_SPAWN_SUMMON_GNOME, this,
                       [this](engine::Dictionary*) { ++events.gnomes; });
        centre.observe(ConstantsEvent::EVENT_SPAWN_SUMMON_POOF, this, [this](engine::Dictionary*) {
            ++events.poofs;
            events.poofFrames.push_back(events.frame);
        });
        centre.observe(ConstantsEvent::EVENT_SPAWN_SCREEN_COLOR_CHANGE, this,
                       [this](engine::Dictionary*) { ++events.colorChanges; });
    }
    void TearDown() override {
        engine::NotificationCenter::instance().remove(this);
        scene = nullptr;
        summonBatch = nullptr;
        PackFixture::TearDown();
    }

    // Frames until the element asks to go (or the limit), counted in events.frame.
    int runUntilRemoved(TGElement& element, int limit) {
        while (!element.removeFlag() && events.frame < limit) {
            ++events.frame;
            frames(1);
        }
        return events.frame;
    }

    bool logContains(std::string_view text) const {
        for (const auto& line : logLines)
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }

    engine::Ref<PackScene> scene;
    engine::Ref<TGSpriteBatch> summonBatch;
    EventLog events;
};

using Maker = std::function<engine::Ref<EntitySummonBase>(TGSpriteBatch*)>;
template <typename T>
Maker maker() {
    return [](TGSpriteBatch* batch) { return engine::make<T>(batch); };
}

struct ShowCase {
    const char* name;
    Maker make;
    // Real seconds of the show at 60 frames a second, from its tweens and animations.
    float seconds;
};

} // namespace

// Every show ends by itself with one screen clear of damage 100 and its remove flag, in about the
// time its tweens and animations take; the frames after it post nothing more.
TEST_F(EntitySummonTest, EveryShowEndsWithExactlyOneScreenClearOfDamage100) {
    const ShowCase cases[] = {
        {"titan", maker<EntitySummonGnomeTitan>(), 1 + 2},
        {"fighter", maker<EntitySummonBrockFistwell>(), 1 + 1 + 1.2f + 0.8f},
        // Walks: 2.5·cx at 500·s per summon second, twice, then cy·2 up; then 1.2 s + 0.4 s.
        {"mom and pop", maker<EntitySummonMomAndPop>(), -1},
        {"bear", maker<EntitySummonTheUrsagon>(), 1 + 0.4f + 0.5f + 0.5f + 0.6f},
        {"infant", maker<EntitySummonAeonTot>(), 2 + 1.2f + 2 + 2},
    };
    for (const ShowCase& c : cases) {
        SCOPED_TRACE(c.name);
        events = {};
        logLines.clear();
        engine::Ref<EntitySummonBase> character = c.make(summonBatch.get());
        scene->addElement(character, 0);
        int frame = runUntilRemoved(*character, 2000);
        EXPECT_TRUE(character->removeFlag());
        EXPECT_EQ(character->state(), EntitySummonBase::STATE_END);
        EXPECT_EQ(events.screenClears, 1);
        EXPECT_EQ(events.damages, std::vector<int>{100});
        if (c.seconds > 0)
            EXPECT_NEAR(frame / 60.0f, c.seconds, 0.25f);
        // The scene drops it at the end of the frame; until then further steps post nothing.
        for (int i = 0; i < 30; ++i)
            character->update(0);
        EXPECT_EQ(events.screenClears, 1);
        EXPECT_FALSE(logContains("stalled"));
    }
}

// Mom and pop post the curtain's colour change once, as they come up together.
TEST_F(EntitySummonTest, MomAndPopChangeTheCurtainColourOnce) {
    auto pair = engine::make<EntitySummonMomAndPop>(summonBatch.get());
    scene->addElement(pair, 0);
    runUntilRemoved(*pair, 2000);
    EXPECT_EQ(events.colorChanges, 1);
    EXPECT_EQ(events.screenClears, 1);
}

// A titan whose main animation never reports its end, as a picture run that fails to play.
class StuckTitan : public EntitySummonGnomeTitan {
public:
    using EntitySummonGnomeTitan::EntitySummonGnomeTitan;
    void onAnimationComplete() override {}
};

// A show whose final animation never completes would freeze the battle for good; it ends after
// its summon-time limit with the one screen clear.
TEST_F(EntitySummonTest, AStalledShowStillEndsOnce) {
    auto titan = engine::make<StuckTitan>(summonBatch.get());
    scene->addElement(titan, 0);
    const int limitFrames = static_cast<int>(EntitySummonBase::kShowLimit / EntitySummonBase::forcedDT());
    runUntilRemoved(*titan, limitFrames + 10);
    EXPECT_TRUE(titan->removeFlag());
    EXPECT_EQ(events.screenClears, 1);
    EXPECT_EQ(events.damages, std::vector<int>{100});
    EXPECT_NEAR(events.frame, limitFrames, 2);
    EXPECT_TRUE(logContains("Summon show stalled in state 5"));
}

// Paused, a show stands still: no summon time, no tween, no end.
TEST_F(EntitySummonTest, PauseFreezesTheShow) {
    auto titan = engine::make<EntitySummonGnomeTitan>(summonBatch.get());
    scene->addElement(titan, 0);
    frames(5);
    TGCloud::instance()->setBoolean(CloudKey::BOOL_PAUSED, true);
    frames(600);
    EXPECT_EQ(titan->state(), 4);
    EXPECT_EQ(events.screenClears, 0);
    TGCloud::instance()->setBoolean(CloudKey::BOOL_PAUSED, false);
    engine::NotificationCenter::instance().post(ConstantsEvent::EVENT_RESUME_GAME);
    runUntilRemoved(*titan, 2000);
    EXPECT_EQ(events.screenClears, 1);
}

// The titan asks for a gnome every 0.1 s of summon time during its 2 s main animation: at 50
// frames a second that is 20; the gnomes made for them all vanish when the screen clears.
TEST_F(EntitySummonTest, TitanRequestsAGnomeEveryTenthOfASummonSecond) {
    engine::Director::instance().setAnimationInterval(1.0 / 50);
    std::vector<engine::Ref<EntitySummonGnome>> gnomes;
    engine::NotificationCenter::instance().observe(
        ConstantsEvent::EVENT_SPAWN_SUMMON_GNOME, &gnomes, [this, &gnomes](engine::Dictionary*) {
            auto gnome = engine::make<EntitySummonGnome>(summonBatch.get());
            scene->addElement(gnome, 0);
            gnomes.push_back(gnome);
        });
    auto titan = engine::make<EntitySummonGnomeTitan>(summonBatch.get());
    scene->addElement(titan, 0);
    runUntilRemoved(*titan, 2000);
    engine::NotificationCenter::instance().remove(&gnomes);
    EXPECT_GE(events.gnomes, 19);
    EXPECT_LE(events.gnomes, 21);
    ASSERT_EQ(gnomes.size(), static_cast<size_t>(events.gnomes));
    // A gnome lives 3 s of summon time (150 frames), longer than the last ones have flown.
    for (const auto& gnome : gnomes)
        EXPECT_TRUE(gnome->removeFlag());
}

// A flying gnome starts around the centre, heads upwards, and goes after 3 s of summon time.
TEST_F(EntitySummonTest, AGnomeFliesUpwardsForThreeSummonSeconds) {
    const float s = ConstantsApp::scaleConstant();
    for (int i = 0; i < 20; ++i) {
        auto gnome = engine::make<EntitySummonGnome>(summonBatch.get());
        TGPoint start = gnome->position();
        EXPECT_LE(std::abs(start.x - ConstantsApp::_screenCenter.x), 100 * s);
        EXPECT_LE(std::abs(start.y - (ConstantsApp::_screenCenter.y + 50 * s)), 50 * s);
        EXPECT_LE(gnome->velocity().y, 0.001f) << "a gnome never heads downwards";
        step(*gnome, 149, 0);
        EXPECT_FALSE(gnome->removeFlag());
        step(*gnome, 2, 0);
        EXPECT_TRUE(gnome->removeFlag());
    }
}

// The bear posts exactly eight summon puffs, all in the frame it lands; each puff plays once.
TEST_F(EntitySummonTest, TheBearPostsEightPuffsInTheFrameItLands) {
    std::vector<engine::Ref<EntitySummonPoof>> puffs;
    engine::NotificationCenter::instance().observe(
        ConstantsEvent::EVENT_SPAWN_SUMMON_POOF, &puffs, [this, &puffs](engine::Dictionary*) {
            auto puff = engine::make<EntitySummonPoof>(summonBatch.get());
            scene->addElement(puff, 0);
            puffs.push_back(puff);
        });
    auto bear = engine::make<EntitySummonTheUrsagon>(summonBatch.get());
    scene->addElement(bear, 0);
    runUntilRemoved(*bear, 2000);
    engine::NotificationCenter::instance().remove(&puffs);
    EXPECT_EQ(events.poofs, 8);
    ASSERT_EQ(events.poofFrames.size(), 8u);
    EXPECT_EQ(events.poofFrames.front(), events.poofFrames.back());
    EXPECT_NEAR(events.poofFrames.front() / 60.0f, 1.0f, 0.1f) << "the landing ends the 1 s drop";
    for (const auto& puff : puffs)
        EXPECT_TRUE(puff->removeFlag()) << "0.6 s of puff is over before the show";
    EXPECT_EQ(plays("sounds/hm_explosion.mp3"), 1u);
}

// The curtain fades towards 255 by a rounded-down 15 % a step, so it never passes 249; out, it
// fades to 0 and goes.
TEST_F(EntitySummonTest, TheCurtainSettlesAt249AndFadesOut) {
    auto curtain = engine::make<EntitySummonBG>(summonBatch.get());
    EXPECT_EQ(curtain->currentOpacity(), 0);
    int highest = 0;
    for (int i = 0; i < 300; ++i) {
        curtain->update(0);
        highest = std::max<int>(highest, curtain->currentOpacity());
    }
    EXPECT_EQ(highest, 249);
    EXPECT_EQ(curtain->currentOpacity(), 249);
    curtain->doOut();
    EXPECT_TRUE(logContains("set state out"));
    // The summon is over once the curtain leaves: it fades on the frame's own time.
    TGCloud::instance()->setBoolean(CloudKey::BOOL_SUMMONING, false);
    step(*curtain, 1, 0);
    EXPECT_EQ(curtain->currentOpacity(), 249) << "no time, no fade";
    int frame = 0;
    while (!curtain->removeFlag() && frame < 300) {
        curtain->update(kFrame);
        ++frame;
    }
    EXPECT_TRUE(curtain->removeFlag());
    EXPECT_EQ(curtain->currentOpacity(), 0);
}
