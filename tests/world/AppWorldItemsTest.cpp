// Items in the battle through the player's touches: filling the item bar (preset, automatic or on
// the item-choice screen), pressing a slot and dragging its item onto a tile, the builder that
// builds it, the drops that build nothing, and the remove prompt.
#include "BattleFixture.h"

#include "definitions/QuadrantDef.h"
#include "engine/NotificationCenter.h"
#include "framework/TGEvents.h"
#include "framework/TGUtilAssetManager.h"
#include "progress/ManagerUnlocks.h"

#include <algorithm>

namespace {

// Fresh progress owns the fence, the orb and the cushions; these add items 3, 4 and 5.
void unlockUpTo(int count) {
    const char* more[] = {"unlock_item_tiger_trap", "unlock_item_sneezing_powder",
                          "unlock_item_crystal_flashlight"};
    for (int i = 3; i < count; ++i)
        ManagerUnlocks::instance()->modifyLevelForUnlock(more[i - 3], 1);
}

} // namespace

class BattleItems : public BattleFixture {
protected:
    void SetUp() override {
        BattleFixture::SetUp();
        ManagerUnlocks::instance()->resetToInitialLevels();
    }
    void TearDown() override {
        ManagerUnlocks::instance()->resetToInitialLevels();
        BattleFixture::TearDown();
    }

    QuadrantDef* quadrant() const { return Database::instance()->getQuadrant(world->currentQuadrant()); }
    TileDef* tile(int lane, int index) const { return quadrant()->getTileWithLaneAndIndex(lane, index); }

    engine::Vec2 slotOnScreen(int slot) const {
        TGPoint p = world->slotButtons()[static_cast<size_t>(slot)]->element()->position();
        return {p.x, p.y};
    }

    // Presses the slot and drags its item to the screen point, one frame per step, then lets go.
    void dragSlotTo(int slot, engine::Vec2 to) {
        engine::Vec2 from = slotOnScreen(slot);
        touchDown(1, from.x, from.y);
        frames(1);
        touchMove(1, (from.x + to.x) / 2, (from.y + to.y) / 2);
        frames(1);
        touchMove(1, to.x, to.y);
        frames(1);
        touchUp(1, to.x, to.y);
        frames(1);
    }
    void dragSlotToTile(int slot, TileDef* target) { dragSlotTo(slot, screenOf(target->position())); }

    int busyBuilders() const { return world->tobin()->active() + world->nessa()->active(); }

    bool anyTileTaken() const {
        for (const auto& lane : quadrant()->getLanes())
            for (const auto& t : lane->getTiles())
                if (t->reserved() || t->occupied())
                    return true;
        return false;
    }

    // A press and a hold over one frame, as a finger taps: the items see the touch in their step.
    void holdTap(engine::Vec2 p) {
        touchDown(1, p.x, p.y);
        frames(1);
        touchUp(1, p.x, p.y);
        frames(1);
    }
};

struct UnlockedCase {
    int unlocked;
    int state;
    std::vector<int> slots;
};

class BattleItemChoice : public BattleItems, public ::testing::WithParamInterface<UnlockedCase> {};

TEST_P(BattleItemChoice, AtMostFiveUnlockedItemsFillTheBarAndMoreOpenTheChoice) {
    const UnlockedCase& c = GetParam();
    unlockUpTo(c.unlocked);
    start(4);
    frames(31);
    EXPECT_EQ(world->gameState(), c.state);
    EXPECT_EQ(world->itemSlots(), c.slots);
    EXPECT_EQ(world->selectToggles().size(), c.state == AppWorld::STATE_ITEM_CHOICE ? 12u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Unlocked, BattleItemChoice,
                         ::testing::Values(UnlockedCase{3, AppWorld::STATE_INTRO, {0, 1, 2, -1, -1}},
                                           UnlockedCase{5, AppWorld::STATE_INTRO, {0, 1, 2, 3, 4}},
                                           UnlockedCase{
                                               6, AppWorld::STATE_ITEM_CHOICE, {-1, -1, -1, -1, -1}}));

TEST_F(BattleItems, AChallengeImposesItsItemsWhateverIsUnlocked) {
    start(7);
    frames(31);
    EXPECT_EQ(world->gameState(), AppWorld::STATE_INTRO);
    EXPECT_EQ(world->itemSlots(), (std::vector<int>{0, 0, 9, 9, 3}));
}

TEST_F(BattleItems, TheChoiceFillsSlotsInOrderAndASixthReplacesTheLastFilled) {
    unlockUpTo(6);
    start(4);
    frames(31);
    ASSERT_EQ(world->gameState(), AppWorld::STATE_ITEM_CHOICE);
    EXPECT_EQ(world->unlockedItems(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_FALSE(world->selectNextButton()->isActive()) << "six items fit on one page";
    for (int cell = 0; cell < 12; ++cell)
        EXPECT_EQ(world->selectToggles()[static_cast<size_t>(cell)]->isActive(), cell < 6) << cell;

    for (int cell = 0; cell < 5; ++cell) {
        EXPECT_FALSE(world->selectDoneButton()->isActive());
        tapButton(world->selectToggles()[static_cast<size_t>(cell)].get());
    }
    EXPECT_EQ(world->itemSlots(), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_TRUE(world->selectDoneButton()->isActive());

    // The sixth goes where the fifth went, which is chosen no more.
    tapButton(world->selectToggles()[5].get());
    EXPECT_EQ(world->itemSlots(), (std::vector<int>{0, 1, 2, 3, 5}));
    EXPECT_FALSE(world->isItemSelected(4));
    EXPECT_TRUE(world->isItemSelected(5));

    // Unchoosing the orb empties its slot, which the next choice fills.
    tapButton(world->selectToggles()[1].get());
    EXPECT_EQ(world->itemSlots(), (std::vector<int>{0, -1, 2, 3, 5}));
    EXPECT_FALSE(world->selectDoneButton()->isActive());
    tapButton(world->selectDoneButton());
    EXPECT_EQ(world->gameState(), AppWorld::STATE_ITEM_CHOICE) << "done needs five";
    // A press on a filled slot of the bar unchooses its item too.
    tapButton(world->slotButtons()[0].get());
    EXPECT_EQ(world->itemSlots(), (std::vector<int>{-1, -1, 2, 3, 5}));
    tapButton(world->selectToggles()[4].get());
    tapButton(world->selectToggles()[0].get());
    EXPECT_EQ(world->itemSlots(), (std::vector<int>{4, 0, 2, 3, 5}));

    tapButton(world->selectDoneButton());
    EXPECT_EQ(world->gameState(), AppWorld::STATE_INTRO);
    frames(1);
    for (const auto& button : world->uiElements())
        EXPECT_FALSE(button->doDelete());
    EXPECT_EQ(logCount("remove _wsElements"), 12u * 3 + 9) << "every piece of the screen left";
}

// What the choice screen shows while the player picks, from the bar as well: each unlocked item's
// own picture, fully opaque, on its cell and nothing on an empty one; the highlight on the toggle
// of a chosen item and the overlay on every other, an item unchosen again included.
TEST_F(BattleItems, TheChoiceShowsEveryItemAndHighlightsOnlyTheChosenOnes) {
    unlockUpTo(6);
    start(4);
    frames(31);
    ASSERT_EQ(world->gameState(), AppWorld::STATE_ITEM_CHOICE);
    TGUtilAssetManager* assets = TGCloud::instance()->assetManager();
    auto shows = [&](const TGElement* element, const std::string& asset) {
        const engine::Rect a = element->sprite()->textureRect(), b = assets->getScaledRectByAssetId(asset);
        return a.origin == b.origin && a.size.width == b.size.width && a.size.height == b.size.height;
    };
    auto expectCells = [&](const std::vector<int>& chosen) {
        SCOPED_TRACE("chosen cells " + ::testing::PrintToString(chosen));
        for (size_t cell = 0; cell < 12; ++cell) {
            const bool isChosen = std::find(chosen.begin(), chosen.end(), int(cell)) != chosen.end();
            EXPECT_TRUE(shows(world->selectToggles()[cell]->element(),
                              isChosen ? "AssetUIWeaponSelectHighlight1" : "AssetUIWeaponSelectOverlay1"))
                << "toggle " << cell;
            const TGElement* icon = world->selectIcons()[cell].get();
            if (cell >= world->unlockedItems().size()) {
                EXPECT_EQ(icon->sprite()->opacity(), 0) << "empty cell " << cell;
                continue;
            }
            const WeaponDef* item = Database::instance()->getWeapon(world->unlockedItems()[cell]);
            EXPECT_TRUE(shows(icon, std::string(item->asset()) + std::to_string(item->frame()))) << cell;
            EXPECT_EQ(icon->sprite()->opacity(), 255) << cell;
        }
    };
    expectCells({});
    tapButton(world->selectToggles()[1].get());
    tapButton(world->selectToggles()[4].get());
    expectCells({1, 4});
    tapButton(world->selectToggles()[1].get());
    expectCells({4});
    // Item 4 went into the second slot: a press on it there unchooses it.
    ASSERT_EQ(world->itemSlots()[1], 4);
    tapButton(world->slotButtons()[1].get());
    expectCells({});
}

TEST_F(BattleItems, ADropReservesTheTileSendsABuilderAndTheItemStandsAfterItsBuildTime) {
    startFight(4);
    settleCamera();
    TileDef* target = tile(2, 4);
    dragSlotToTile(0, target);
    EXPECT_TRUE(target->reserved());
    EXPECT_EQ(busyBuilders(), 1);
    EntityBuildTimer* timer = world->buildTimers()[0].get();
    EXPECT_TRUE(timer->building());
    EXPECT_EQ(world->selectedSlot(), -1);
    EXPECT_FALSE(shown(world->preview()));
    EXPECT_EQ(audio->count("playEffect", "sounds/hm_build_complete.mp3"), 1u);

    // The builder walks from the lane's end and hammers for 2 s before the fence stands.
    frames(framesFor(2));
    EXPECT_TRUE(world->weapons().empty());
    for (int i = 0; i < framesFor(4) && world->weapons().empty(); ++i)
        frames(1);
    ASSERT_EQ(world->weapons().size(), 1u);
    EntityEnemyBase* fence = world->weapons()[0].get();
    EXPECT_EQ(fence->weaponID(), WEAPON_FENCE);
    EXPECT_EQ(fence->tile(), target);
    EXPECT_TRUE(target->occupied());
    EXPECT_FALSE(target->reserved());
    EXPECT_FALSE(timer->ready());
    EXPECT_GT(timer->cooldown(), 0);
    ASSERT_EQ(world->itemsBuilt().size(), 1u);
    EXPECT_EQ(world->itemsBuilt()[0].tile, 4);
    EXPECT_EQ(world->itemsBuilt()[0].lane, 2);

    // While the slot cools down a press selects nothing.
    engine::Vec2 slot = slotOnScreen(0);
    touchDown(1, slot.x, slot.y);
    EXPECT_EQ(world->selectedSlot(), -1);
    EXPECT_FALSE(world->isDraggingItem());
    touchUp(1, slot.x, slot.y);
}

TEST_F(BattleItems, ReleasesOffTheBuildableTilesBuildNothing) {
    startFight(4);
    settleCamera();
    float s = ConstantsApp::scaleConstant();
    float snap = ConstantsApp::previewSnapDistance();
    // A point over the left edge's item bar that still snaps to a free tile.
    engine::Vec2 overBar{-1, -1};
    for (float y = 0; y < ConstantsApp::_screenSize.height && overBar.x < 0; y += 2) {
        engine::Vec2 p{45 * s, y};
        TGPoint w = TGPointMath::makeX(p.x + world->cameraPosition().x - ConstantsApp::_screenCenter.x,
                                       p.y + world->cameraPosition().y - ConstantsApp::_screenCenter.y, 0);
        TileDef* near = quadrant()->getTileClosestToPos(w, true, true, 1);
        if (near && TGPointMath::getDistBetweenTGPoints2D(w, near->position()) < snap)
            overBar = p;
    }
    // Far from every tile: beyond the last tile, outward along the lane.
    TGPoint last = tile(2, 8)->position(), before = tile(2, 7)->position();
    TGPoint beyond =
        TGPointMath::makeX(last.x + 3 * (last.x - before.x), last.y + 3 * (last.y - before.y), 0);
    // Nothing at all: released far from any free tile, or over the item bar.
    for (engine::Vec2 at : {screenOf(beyond), overBar}) {
        ASSERT_GE(at.x, 0);
        dragSlotTo(0, at);
        EXPECT_FALSE(anyTileTaken());
        EXPECT_EQ(busyBuilders(), 0);
        EXPECT_EQ(world->selectedSlot(), -1);
        EXPECT_TRUE(world->buildTimers()[0]->ready());
    }
    // Over the tile at the building and the two entry tiles the item may snap to a neighbour, but
    // never stands where the finger was.
    struct Case {
        int slot;
        TileDef* under;
    };
    for (const Case& c : {Case{0, tile(2, 8)}, Case{1, tile(1, 0)}, Case{2, tile(3, 1)}}) {
        SCOPED_TRACE(c.under->tileIndex());
        dragSlotToTile(c.slot, c.under);
        for (int i = 0; i < framesFor(10) && busyBuilders() > 0; ++i)
            frames(1);
        EXPECT_FALSE(c.under->reserved());
        EXPECT_FALSE(c.under->occupied());
        for (const auto& item : world->weapons())
            EXPECT_TRUE(item->tile()->tileIndex() >= 2 && item->tile()->tileIndex() <= 7);
    }
}

TEST_F(BattleItems, WithBothBuildersAwayASlotPressSelectsNothing) {
    startFight(4);
    settleCamera();
    dragSlotToTile(0, tile(1, 3));
    dragSlotToTile(1, tile(3, 5));
    ASSERT_EQ(busyBuilders(), 2);
    EXPECT_TRUE(world->buildTimers()[2]->ready());
    engine::Vec2 slot = slotOnScreen(2);
    touchDown(1, slot.x, slot.y);
    EXPECT_EQ(world->selectedSlot(), -1);
    EXPECT_FALSE(world->isDraggingItem());
    EXPECT_FALSE(shown(world->slotHighlight()));
    touchUp(1, slot.x, slot.y);
}

TEST_F(BattleItems, AHeldDragIgnoresOtherSlotsAndItsReleaseEndsTheSelection) {
    startFight(4);
    settleCamera();
    engine::Vec2 slot = slotOnScreen(1);
    touchDown(1, slot.x, slot.y);
    EXPECT_EQ(world->selectedSlot(), 1);
    EXPECT_TRUE(world->isDraggingItem());
    EXPECT_TRUE(shown(world->slotHighlight()));
    int visible = 0;
    for (const auto& overlay : world->tileOverlays())
        visible += shown(overlay.get());
    EXPECT_EQ(visible, 30) << "the buildable tiles of the quadrant";
    // Snapping: over a free tile the ghost sits on it, half seen; elsewhere it follows faintly.
    TileDef* target = tile(2, 3);
    engine::Vec2 over = screenOf(target->position());
    touchMove(1, over.x + 3, over.y + 3);
    EXPECT_EQ(world->preview()->position().x, target->position().x);
    EXPECT_EQ(world->preview()->getOpacity(), 200);
    touchMove(1, over.x, over.y - 150);
    EXPECT_EQ(world->preview()->getOpacity(), 100);
    touchUp(1, over.x, over.y - 150);
    EXPECT_EQ(world->selectedSlot(), -1);
    EXPECT_FALSE(shown(world->slotHighlight()));
    visible = 0;
    for (const auto& overlay : world->tileOverlays())
        visible += shown(overlay.get());
    EXPECT_EQ(visible, 0);
    // The next press selects afresh.
    touchDown(1, slot.x, slot.y);
    EXPECT_EQ(world->selectedSlot(), 1);
    touchUp(1, slot.x, slot.y);
}

TEST_F(BattleItems, ADoubleTappedItemIsRemovedByTheCrossAndItsTileFreed) {
    startFight(4);
    settleCamera();
    TileDef* target = tile(2, 4);
    dragSlotToTile(1, target);
    for (int i = 0; i < framesFor(6) && world->weapons().empty(); ++i)
        frames(1);
    ASSERT_EQ(world->weapons().size(), 1u);
    auto* orb = dynamic_cast<EntityWeapon*>(world->weapons()[0].get());
    ASSERT_NE(orb, nullptr);
    engine::Vec2 on = screenOf(orb->position());
    holdTap(on);
    frames(framesFor(0.2f));
    holdTap(on);
    ASSERT_TRUE(world->removeButton()->isActive());
    EXPECT_TRUE(shown(world->removeButton()->element()));
    EXPECT_TRUE(orb->blinking());
    EXPECT_EQ(world->pendingRemoval(), orb);

    tapButton(world->removeButton());
    EXPECT_EQ(audio->count("playEffect", "sounds/hm_remove.mp3"), 1u);
    EXPECT_FALSE(world->removeButton()->isActive());
    frames(1);
    EXPECT_TRUE(world->weapons().empty());
    EXPECT_FALSE(target->occupied());
    EXPECT_FLOAT_EQ(number(CloudKey::NUMBER_SAVE_CURRENT_MONEY), 0) << "no refund";
}

TEST_F(BattleItems, ARemoveRequestOutsideTheFightsCloseViewShowsNothingButClearsOldMarks) {
    auto request = [](EntityWeapon* item) {
        engine::NotificationCenter::instance().post(
            ConstantsEvent::EVENT_SHOW_REMOVE_PROMPT,
            ConstantsEvent::dictForEventShowRemovePrompt(engine::Ref<engine::Object>(item)).get());
    };
    start(4);
    frames(31);
    ASSERT_EQ(world->gameState(), AppWorld::STATE_INTRO);
    QuadrantDef* home = Database::instance()->getQuadrant(0);
    engine::NotificationCenter::instance().post(
        ConstantsEvent::EVENT_SPAWN_WEAPON,
        ConstantsEvent::dictForEventSpawnWeaponofType(
            WEAPON_FENCE, engine::Ref<engine::Object>(home->getTileWithLaneAndIndex(0, 5)))
            .get());
    ASSERT_EQ(world->weapons().size(), 1u);
    auto* fence = dynamic_cast<EntityWeapon*>(world->weapons()[0].get());

    struct Case {
        const char* name;
        std::function<void()> arrange;
    };
    const Case cases[] = {
        {"before the fight", [] {}},
        {"paused",
         [this] {
             tapScreen(ConstantsApp::_screenCenter.x, ConstantsApp::_screenCenter.y);
             settleCamera();
             setFlag(CloudKey::BOOL_PAUSED, true);
         }},
        {"zoomed out",
         [this] {
             setFlag(CloudKey::BOOL_PAUSED, false);
             tapButton(world->zoomButton());
             frames(30);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        fence->doBlink(true);
        request(fence);
        EXPECT_FALSE(fence->blinking()) << "earlier marks are dismissed";
        EXPECT_FALSE(world->removeButton()->isActive());
        EXPECT_FALSE(shown(world->removeButton()->element()));
    }
}

TEST_F(BattleItems, AnItemThatCannotStandFreesItsReservedTile) {
    startFight(4);
    settleCamera();
    TileDef* target = tile(1, 5);
    target->doReserve(true);
    engine::NotificationCenter::instance().post(
        ConstantsEvent::EVENT_SPAWN_WEAPON,
        ConstantsEvent::dictForEventSpawnWeaponofType(WEAPON_MOM_AND_POP, engine::Ref<engine::Object>(target))
            .get());
    EXPECT_TRUE(world->weapons().empty());
    EXPECT_FALSE(target->reserved()) << "a tile nothing will be built on is free again";
    // Without a tile nothing is built anywhere.
    engine::NotificationCenter::instance().post(
        ConstantsEvent::EVENT_SPAWN_WEAPON,
        ConstantsEvent::dictForEventSpawnWeaponofType(WEAPON_FENCE, nullptr).get());
    EXPECT_TRUE(world->weapons().empty());
}
