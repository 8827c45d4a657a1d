// The item store through a player's touches: buying with exactly the price, not enough money, an
// owned item's page, the second page, the store-complete messages, saving, and leaving once.
#include "FrontEndFixture.h"

#include "bridge/NativeBridge.h"
#include "definitions/Database.h"
#include "definitions/WeaponDef.h"
#include "engine/SettingsStore.h"
#include "framework/TGUtilAssetManager.h"
#include "scenes/SceneStore.h"
#include "scenes/SceneWorldMap.h"

#include <gtest/gtest.h>

namespace {

class SceneStoreTest : public FrontEndFixture {
protected:
    SceneStore* openStore(float coins) {
        // The money has to be in place before the scene is built, because the scene opens with
        // this amount.
        setNumber(CloudKey::NUMBER_SAVE_CURRENT_MONEY, coins);
        open(SceneStore::scene());
        store = running<SceneStore>();
        return store;
    }

    // Items are numbered 0 to 14, and this number is not the slot: the second page shows item 9 in
    // slot 0.
    static const WeaponDef* item(int number) { return Database::instance()->getWeapon(number); }
    static int level(int number) {
        // The level is kept under the item's unlock ID, with 1 for owned and 0 for not owned.
        return ManagerUnlocks::instance()->getLevelForUnlock(item(number)->unlockID());
    }
    static void own(int number) {
        ManagerUnlocks::instance()->setLevelForUnlock(item(number)->unlockID(), 1);
    }

    // The texts of the open description, one entry a line.
    std::vector<std::string> texts() const {
        std::vector<std::string> lines;
        for (const auto& label : store->texts())
            lines.push_back(label->mainLabel()->string());
        return lines;
    }
    // Looks for a label whose whole text equals the line; a part of a longer text does not count.
    bool says(const std::string& line) const {
        auto lines = texts();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    // Takes the slot on the current page. Slots of the first page match the item numbers, so item
    // 3 is slot 3 there.
    void pressSlot(int slot) { pressButton(store->slotButtons()[slot].get()); }

    std::vector<engine::RecordingHost::Message> analytics() const {
        // The store's analytics travel under this message name, so advertising messages are left
        // out.
        return host->messagesNamed("SampleSelector");
    }

    SceneStore* store = nullptr;
};

TEST_F(SceneStoreTest, ExactlyThePriceBuysTheItemSavesAndShowsItUnlocked) {
    const int tigerTrap = 3;
    ASSERT_EQ(level(tigerTrap), 0);
    // Money is stored as a float while costs are whole numbers, hence the conversion.
    openStore(static_cast<float>(item(tigerTrap)->cost()));
    pressSlot(tigerTrap);
    ASSERT_TRUE(store->isDescriptionShown());
    EXPECT_TRUE(says(std::to_string(item(tigerTrap)->cost())));
    // Having exactly the price is enough; the test with one coin less covers the other side of the
    // limit.
    EXPECT_TRUE(store->buyButton()->isActive());
    pressButton(store->buyButton());
    EXPECT_FLOAT_EQ(number(CloudKey::NUMBER_SAVE_CURRENT_MONEY), 0);
    EXPECT_EQ(level(tigerTrap), 1);
    // The page now shows the item as owned: no price, coin or buy button.
    EXPECT_TRUE(says("Unlocked!"));
    EXPECT_FALSE(shown(store->coinIcon()));
    EXPECT_FALSE(shown(store->buyButton()->element()));
    // Being hidden and being inactive are separate states, so both are checked; a hidden button
    // that stayed active could still be pressed.
    EXPECT_FALSE(store->buyButton()->isActive());
    // Saved: the stored level and money are what a later start reads.
    EXPECT_EQ(engine::Services::settings().getInt(std::string(item(tigerTrap)->unlockID())), 1);
    // One purchase starts one save.
    EXPECT_EQ(logCount("START SAVE"), 1u);
    // One message 14, named after the item.
    auto sent = analytics();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].jsonParameters,
              "{\"player_id\":\"\",\"context\":\"store\",\"action\":\"start\",\"type\":\"" +
                  std::string(item(tigerTrap)->itemName()) + "\"}");
    // The money shown follows.
    frames(1);
    // The money label is refreshed as frames run, so one frame has to pass before it shows the new
    // amount.
    EXPECT_EQ(store->moneyLabel()->mainLabel()->string(), "0");
}

TEST_F(SceneStoreTest, OneCoinShortBuysNothing) {
    const int tigerTrap = 3;
    openStore(static_cast<float>(item(tigerTrap)->cost() - 1));
    pressSlot(tigerTrap);
    EXPECT_FALSE(store->buyButton()->isActive());
    // Too little money leaves the button visible but darkened to 150. This differs from an owned
    // item, where the button is hidden.
    EXPECT_TRUE(shown(store->buyButton()->element()));
    EXPECT_EQ(store->buyButton()->element()->color().r, 150);
    // Pressing the inactive button must leave money, level, messages and saves as they were.
    pressButton(store->buyButton());
    EXPECT_FLOAT_EQ(number(CloudKey::NUMBER_SAVE_CURRENT_MONEY),
                    static_cast<float>(item(tigerTrap)->cost() - 1));
    EXPECT_EQ(level(tigerTrap), 0);
    EXPECT_TRUE(analytics().empty());
    EXPECT_EQ(logCount("START SAVE"), 0u);
}

TEST_F(SceneStoreTest, AnOwnedItemsPageCannotBeBoughtAgain) {
    const int fence = 0;
    // The fence is owned from the start, without a call to own().
    ASSERT_EQ(level(fence), 1);
    // Ample money, so a refusal can come only from the item being owned.
    openStore(100000);
    pressSlot(fence);
    EXPECT_TRUE(says("Unlocked!"));
    EXPECT_FALSE(says(std::to_string(item(fence)->cost())));
    EXPECT_FALSE(shown(store->coinIcon()));
    EXPECT_FALSE(shown(store->buyButton()->element()));
    pressButton(store->buyButton());
    EXPECT_FLOAT_EQ(number(CloudKey::NUMBER_SAVE_CURRENT_MONEY), 100000);
    EXPECT_EQ(level(fence), 1);
    // The exits come back when the description closes.
    EXPECT_FALSE(store->leaveButton()->isActive());
    // While a description is open the exits are inactive, so closing it is the way back to them.
    pressButton(store->closeButton());
    EXPECT_FALSE(store->isDescriptionShown());
    EXPECT_TRUE(store->leaveButton()->isActive());
    // The description's labels are removed on closing, not merely hidden.
    EXPECT_TRUE(store->texts().empty());
}

TEST_F(SceneStoreTest, TheSecondPageHoldsItemsNineToFourteen) {
    openStore(0);
    EXPECT_FALSE(store->previousButton()->isActive());
    pressButton(store->nextButton());
    // The offset is the number of the first item shown: nine items fill the first page and the
    // remaining six start at 9.
    EXPECT_EQ(store->pageOffset(), 9);
    EXPECT_FALSE(store->nextButton()->isActive());
    EXPECT_TRUE(store->previousButton()->isActive());
    auto lookOf = [](int number) {
        return TGCloud::instance()->assetManager()->getScaledRectByAssetId(SceneStore::pictureKey(number));
    };
    for (int slot = 0; slot < SceneStore::kPageSize; ++slot) {
        SCOPED_TRACE(slot);
        // Items 9 to 14 take slots 0 to 5; slots 6 and up stay empty.
        bool filled = slot < 6;
        EXPECT_EQ(store->slotButtons()[slot]->isActive(), filled);
        EXPECT_EQ(shown(store->slotPictures()[slot].get()), filled);
        if (filled) {
            engine::Rect rect = store->slotPictures()[slot]->sprite()->textureRect();
            // The position in the sheet tells which picture is shown, so comparing the origin is
            // enough to identify the item.
            EXPECT_TRUE(rect.origin == lookOf(9 + slot).origin);
            EXPECT_FLOAT_EQ(store->slotPictures()[slot]->getScale(), item(9 + slot)->defaultScale());
        }
    }
    // The description of the first slot is item 9's; an empty slot opens nothing.
    pressSlot(0);
    EXPECT_TRUE(says("Pixel"));
    pressButton(store->closeButton());
    // Slot 7 would be item 16, which does not exist.
    pressSlot(7);
    EXPECT_FALSE(store->isDescriptionShown());
    pressButton(store->previousButton());
    EXPECT_EQ(store->pageOffset(), 0);
    // Slot 8 lies beyond the six filled slots of the second page, so its being active again shows
    // that the first page was restored in full.
    EXPECT_TRUE(store->slotButtons()[8]->isActive());
    EXPECT_FALSE(store->previousButton()->isActive());
}

TEST_F(SceneStoreTest, TheLastMissingItemSendsTheCompleteMessagesOnce) {
    struct Case {
        int hallOfEchoes;
        std::vector<std::string> expected;
    };
    // The item's name contains a semicolon, which must reach the message unchanged.
    const std::string start = R"({"player_id":"","context":"store","action":"start","type":"Era;Reel"})";
    const std::string storeDone = R"({"player_id":"","context":"store","action":"complete"})";
    const std::string gameDone = R"({"player_id":"","context":"game","action":"complete"})";
    // The game counts as complete only with the hall at level 1. Levels 0 and 2 both give the
    // store message alone, so a check for "at least 1" would fail the last case.
    const Case cases[] = {
        {1, {start, storeDone, gameDone}}, {0, {start, storeDone}}, {2, {start, storeDone}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hallOfEchoes);
        host->clear();
        // The case before bought the last item, so the levels are reset before items 0 to 13 are
        // owned again.
        ManagerUnlocks::instance()->resetToInitialLevels();
        for (int i = 0; i < 14; ++i)
            own(i);
        // Set after the reset, which would otherwise overwrite it.
        ManagerUnlocks::instance()->setLevelForUnlock("unlock_hall_of_echoes", c.hallOfEchoes);
        openStore(100000);
        pressButton(store->nextButton());
        // Slot 5 of the second page is 9 + 5 = 14, the one item still missing.
        pressSlot(5);
        pressButton(store->buyButton());
        // A second press on an item just bought must neither charge again nor repeat the messages;
        // the sums and the list below would show it.
        pressButton(store->buyButton());
        std::vector<std::string> sent;
        for (const auto& message : analytics())
            sent.push_back(message.jsonParameters);
        EXPECT_EQ(sent, c.expected);
        EXPECT_FLOAT_EQ(number(CloudKey::NUMBER_SAVE_CURRENT_MONEY),
                        100000 - static_cast<float>(item(14)->cost()));
    }
}

TEST_F(SceneStoreTest, RegistersItsSelectorsAndLeavesOnceToTheMapOrThePerks) {
    int perks = 0;
    // A plain scene takes the place of the perk store, and the counter shows how often it was
    // asked for.
    SceneFactories::perkStore.set([&perks] {
        ++perks;
        return TGScene::scene<TGScene>();
    });
    openStore(0);
    EXPECT_TRUE(NativeBridge::instance().hasCallback("SampleSelector"));
    EXPECT_TRUE(NativeBridge::instance().hasCallback("ShowAD"));
    // Three exits in a row without a frame between them. The first decides, so one perk store is
    // built and the map never appears.
    pressButton(store->upgradesButton());
    pressButton(store->leaveButton());
    backKey();
    frames(30);
    EXPECT_EQ(perks, 1);
    EXPECT_EQ(running<SceneWorldMap>(), nullptr);
    frames(30);
    // Leaving must also remove the callback, or the bridge would keep one for a scene that is
    // gone.
    EXPECT_FALSE(NativeBridge::instance().hasCallback("SampleSelector"));
}

TEST_F(SceneStoreTest, BackIsIgnoredForHalfASecondThenReturnsToTheMap) {
    setNumber(CloudKey::NUMBER_GAME_POI_ID, 0);
    // Runs the scene directly, so that the frames counted below start from its first one.
    engine::Director::instance().runWithScene(SceneStore::scene());
    store = running<SceneStore>();
    // 20 frames are still inside the locked half second; with the 30 after the first press it is
    // over.
    frames(20);
    backKey();
    frames(30);
    // The store is still there 30 frames later, so the early press was dropped and not merely
    // delayed.
    EXPECT_EQ(running<SceneStore>(), store);
    backKey();
    EXPECT_NE(waitFor<SceneWorldMap>(), nullptr);
}

} // namespace
