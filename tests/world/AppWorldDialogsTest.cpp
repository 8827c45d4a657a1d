// Conversations in the battle: the dialog box's layout for one to three screen lines at both
// scale constants, the taps and Back keys that read the intro and the outro, and the tutorial,
// played from its first line to the item choice with the player's own taps, swipes and drags.
#include "BattleFixture.h"

#include "definitions/Conversations.h"
#include "definitions/Database.h"
#include "definitions/QuadrantDef.h"
#include "definitions/WeaponDef.h"
#include "framework/ConstantsApp.h"
#include "framework/TGUtilAssetManager.h"
#include "progress/ManagerUnlocks.h"

#include <set>

using BattleDialogs = BattleFixture;

namespace {

// The point whose intro and outro have at least the given numbers of lines.
int poiWithConversations(size_t intro, size_t outro) {
    for (int poi = 4; poi < WORLD_MAP_POI_COUNT; ++poi)
        if (Conversations::introLinesForPOI(poi).size() >= intro &&
            Conversations::outroLinesForPOI(poi).size() >= outro)
            return poi;
    return -1;
}

} // namespace

TEST_F(BattleDialogs, TheBoxFitsOneToThreeScreenLinesAtBothScaleConstants) {
    struct Screen {
        int graphicsType;
        float width, height, scaleConstant;
    };
    for (const Screen& screen : {Screen{2, 480, 320, 1}, Screen{3, 1280, 720, 2}}) {
        SCOPED_TRACE(screen.width);
        std::set<size_t> seen;
        for (int poi = 4; poi < WORLD_MAP_POI_COUNT && seen.size() < 3; ++poi) {
            TearDown();
            SetUp();
            configureScreen(screen.graphicsType, screen.width, screen.height);
            setNumber(CloudKey::NUMBER_GAME_SCALE_MOD, Database::scaleModForScreenWidth(screen.width));
            ASSERT_FLOAT_EQ(ConstantsApp::scaleConstant(), screen.scaleConstant);
            start(poi);
            frames(31);
            while (world->gameState() == AppWorld::STATE_INTRO && !world->dialogQueue().empty()) {
                // Slid up into place.
                frames(60);
                const DialogDef& line = *world->dialogQueue().front();
                size_t n = line.splittedDialog().size();
                seen.insert(n);
                float s = screen.scaleConstant;
                float m = number(CloudKey::NUMBER_GAME_SCALE_MOD);
                float X = 115 * s * m;
                float Yc = screen.height - 75 * s * m;
                float L = (s == 2 ? 15.75f : 15.0f) * s * m;
                float first = Yc - (static_cast<float>(n) - 1) * 0.5f * L;
                ASSERT_EQ(world->dialogLabels().size(), n);
                for (size_t i = 0; i < n; ++i) {
                    const TGLabel* label = world->dialogLabels()[i].get();
                    EXPECT_NEAR(label->position().x, X + 60 * s * m, 1e-3f);
                    EXPECT_NEAR(label->position().y, first + static_cast<float>(i) * L, 1e-3f)
                        << "line " << i;
                    std::string upper = line.splittedDialog()[i];
                    for (char& c : upper)
                        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
                    EXPECT_EQ(label->mainLabel()->string(), upper);
                }
                // Top, one tile per screen line, bottom, portrait.
                const auto& box = world->dialogBoxElements();
                ASSERT_EQ(box.size(), n + 3);
                float top = std::round(first - 0.5f * L);
                EXPECT_NEAR(box[0]->position().y, top, 1e-3f);
                for (size_t i = 0; i <= n; ++i)
                    EXPECT_NEAR(box[1 + i]->position().y,
                                top - 0.55f * s * m + static_cast<float>(i) * (16 - 0.55f) * s * m, 1e-3f);
                EXPECT_NEAR(box[n + 2]->position().x, X, 1e-3f);
                EXPECT_NEAR(box[n + 2]->position().y, Yc, 1e-3f);
                for (const auto& piece : box)
                    EXPECT_FLOAT_EQ(piece->getScale(), m);
                tapScreen(screen.width / 2, screen.height / 2);
            }
        }
        EXPECT_EQ(seen, (std::set<size_t>{1, 2, 3}));
    }
}

TEST_F(BattleDialogs, TheIntroTakesATapOrBackPerLineAndTheOutroHoldsTheResultsBack) {
    const int poi = poiWithConversations(2, 2);
    ASSERT_GE(poi, 0);
    const size_t intro = Conversations::introLinesForPOI(poi).size();
    const size_t outro = Conversations::outroLinesForPOI(poi).size();
    start(poi);
    frames(31);
    ASSERT_EQ(world->gameState(), AppWorld::STATE_INTRO);
    ASSERT_EQ(world->dialogQueueSize(), intro);
    // Back reads a line as a tap does.
    engine::Director::instance().keyBack();
    EXPECT_EQ(world->dialogQueueSize(), intro - 1);
    for (size_t i = 1; i + 1 < intro; ++i)
        tapScreen(240, 160);
    EXPECT_EQ(world->gameState(), AppWorld::STATE_INTRO) << "the last line is still to be read";
    EXPECT_FALSE(world->dialogLabels().empty());
    tapScreen(240, 160);
    EXPECT_EQ(world->gameState(), AppWorld::STATE_FIGHT);
    EXPECT_TRUE(world->dialogLabels().empty());
    EXPECT_TRUE(world->dialogBoxElements().empty());

    // Won: the outro's lines are read one tap each; the results follow 0.05 s after the last.
    setNumber(CloudKey::NUMBER_GAME_WAVE, static_cast<float>(world->waves().size()) - 1);
    for (int i = 0; i < framesFor(400) && world->gameState() == AppWorld::STATE_FIGHT; ++i)
        frames(1);
    ASSERT_EQ(world->gameState(), AppWorld::STATE_FIGHT_OVER);
    EXPECT_EQ(world->dialogQueueSize(), outro);
    for (size_t i = 0; i + 1 < outro; ++i)
        tapScreen(240, 160);
    frames(framesFor(2));
    EXPECT_EQ(world->gameState(), AppWorld::STATE_FIGHT_OVER) << "the last outro line holds the results";
    engine::Director::instance().keyBack();
    EXPECT_EQ(world->dialogQueueSize(), 0u);
    EXPECT_TRUE(world->dialogLabels().empty());
    frames(2);
    EXPECT_EQ(world->gameState(), AppWorld::STATE_FIGHT_OVER);
    frames(2);
    EXPECT_EQ(world->gameState(), AppWorld::STATE_RESULT);
}

TEST_F(BattleDialogs, ADefeatQueuesNoOutroAndTapsInItsEndShowNothing) {
    startFight(4);
    setNumber(CloudKey::NUMBER_GAME_HEALTH, 0);
    frames(1);
    ASSERT_EQ(world->gameState(), AppWorld::STATE_FIGHT_OVER);
    tapScreen(240, 160);
    engine::Director::instance().keyBack();
    EXPECT_TRUE(world->dialogLabels().empty());
    EXPECT_TRUE(world->dialogBoxElements().empty());
    for (int i = 0; i < framesFor(6) && world->gameState() == AppWorld::STATE_FIGHT_OVER; ++i)
        frames(1);
    EXPECT_EQ(world->gameState(), AppWorld::STATE_RESULT) << "nothing holds the results back";
}

class BattleTutorial : public BattleFixture {
protected:
    void SetUp() override {
        BattleFixture::SetUp();
        ManagerUnlocks::instance()->resetToInitialLevels();
        setFlag(CloudKey::BOOL_TUTORIAL_COMPLETED, false);
    }
    void TearDown() override {
        ManagerUnlocks::instance()->resetToInitialLevels();
        BattleFixture::TearDown();
    }
    size_t lines() const { return world->dialogQueueSize(); }
    int step() const { return world->tutorialStep(); }

    // What each slot's icon shows on screen: the item whose icon picture it is, -1 for nothing
    // (hidden, or fully transparent), -2 for a picture that is no item's icon.
    std::vector<int> slotsShown() const {
        std::vector<int> shown;
        for (const auto& icon : world->slotIcons()) {
            int seen = icon->sprite()->isVisible() && icon->getOpacity() > 0 ? -2 : -1;
            engine::Rect picture = icon->sprite()->textureRect();
            for (int weapon = 0; seen == -2 && weapon < ConstantsApp::WEAPON_ENUM_COUNT(); ++weapon) {
                engine::Rect rect = TGCloud::instance()->assetManager()->getScaledRectByAssetId(
                    std::string(Database::instance()->getWeapon(weapon)->icon()));
                if (rect.origin.x == picture.origin.x && rect.origin.y == picture.origin.y &&
                    rect.size.width == picture.size.width && rect.size.height == picture.size.height)
                    seen = weapon;
            }
            shown.push_back(seen);
        }
        return shown;
    }
};

TEST_F(BattleTutorial, EachStepWaitsForWhatItTeaches) {
    const size_t total = Conversations::tutorialLines().size();
    ASSERT_EQ(total, 14u);
    start(0);
    frames(31);
    ASSERT_EQ(world->gameState(), AppWorld::STATE_TUTORIAL);
    EXPECT_EQ(step(), 0);
    EXPECT_EQ(lines(), total);
    const std::vector<int> empty(5, -1);
    EXPECT_EQ(slotsShown(), empty) << "no slot holds an item yet";
    EXPECT_TRUE(flag(CloudKey::BOOL_COOLDOWN_HOLD));

    // Step 0: a tap pans to the upper right quadrant.
    tapScreen(240, 160);
    EXPECT_EQ(step(), 1);
    EXPECT_EQ(lines(), total - 1);
    settleCamera();
    EXPECT_EQ(world->currentQuadrant(), QUADRANT_UPPER_RIGHT);

    // Step 1: taps do nothing; a swipe to a neighbouring quadrant moves on.
    tapScreen(240, 160);
    frames(5);
    EXPECT_EQ(step(), 1);
    EXPECT_EQ(lines(), total - 1);
    drag(300, 160, 60, 0, 10);
    EXPECT_EQ(step(), 2);
    EXPECT_EQ(lines(), total - 2);
    settleCamera();

    // Step 2: a tap shows the magnifying glass; step 3 waits for a zoom.
    EXPECT_FALSE(world->zoomButton()->isActive());
    tapScreen(240, 160);
    EXPECT_EQ(step(), 3);
    EXPECT_EQ(lines(), total - 3);
    EXPECT_TRUE(world->zoomButton()->isActive());
    tapScreen(240, 160);
    EXPECT_EQ(step(), 3);
    tapButton(world->zoomButton());
    EXPECT_EQ(step(), 5);
    EXPECT_EQ(lines(), total - 4);
    frames(60);
    ASSERT_FLOAT_EQ(world->zoomScale(), AppWorld::kZoomOverview);

    // Step 5: zooming back in (a tap on the overview) moves on; line 5 stays.
    tapScreen(100, 100);
    EXPECT_EQ(step(), 6);
    EXPECT_EQ(lines(), total - 4);
    settleCamera();

    // Step 6: four taps, and only then slot 0 holds the first unlocked item.
    for (int i = 0; i < 3; ++i)
        tapScreen(240, 160);
    EXPECT_EQ(step(), 6);
    EXPECT_EQ(world->itemSlots()[0], -1);
    tapScreen(240, 160);
    EXPECT_EQ(step(), 7);
    EXPECT_EQ(lines(), 6u);
    EXPECT_EQ(world->itemSlots()[0], WEAPON_FENCE);
    EXPECT_EQ(world->gameState(), AppWorld::STATE_TUTORIAL);

    // Step 7: pressing the slot is the tap; step 8 waits until the dragged item is built.
    frames(30);
    EXPECT_EQ(slotsShown(), (std::vector<int>{WEAPON_FENCE, -1, -1, -1, -1})) << "only the slot given";
    QuadrantDef* quadrant = Database::instance()->getQuadrant(world->currentQuadrant());
    TileDef* target = quadrant->getTileWithLaneAndIndex(2, 4);
    TGPoint slot = world->slotButtons()[0]->element()->position();
    engine::Vec2 to = screenOf(target->position());
    touchDown(1, slot.x, slot.y);
    frames(1);
    EXPECT_EQ(step(), 8);
    EXPECT_EQ(lines(), 5u);
    EXPECT_EQ(world->selectedSlot(), 0);
    EXPECT_TRUE(world->isDraggingItem());
    touchMove(1, (slot.x + to.x) / 2, (slot.y + to.y) / 2);
    frames(1);
    touchMove(1, to.x, to.y);
    frames(1);
    touchUp(1, to.x, to.y);
    frames(1);
    ASSERT_TRUE(target->reserved());
    tapScreen(240, 160);
    EXPECT_EQ(step(), 8) << "taps wait for the builder";
    for (int i = 0; i < framesFor(10) && world->weapons().empty(); ++i)
        frames(1);
    ASSERT_EQ(world->weapons().size(), 1u);
    EXPECT_EQ(step(), 9);
    EXPECT_EQ(lines(), 4u);

    // Step 9: the last lines, then the item choice; the item stays for the fight.
    for (int i = 0; i < 3; ++i)
        tapScreen(240, 160);
    EXPECT_EQ(lines(), 1u);
    EXPECT_EQ(world->gameState(), AppWorld::STATE_TUTORIAL);
    EXPECT_FALSE(flag(CloudKey::BOOL_TUTORIAL_COMPLETED));
    tapScreen(240, 160);
    EXPECT_TRUE(flag(CloudKey::BOOL_TUTORIAL_COMPLETED));
    EXPECT_GE(world->gameState(), AppWorld::STATE_ITEM_CHOICE);
    EXPECT_EQ(world->weapons().size(), 1u);
    // A fresh game owns three items: they fill the first slots in item order.
    EXPECT_EQ(slotsShown(), (std::vector<int>{WEAPON_FENCE, WEAPON_ORB, WEAPON_WHOOPIE_CUSHION, -1, -1}));
}
