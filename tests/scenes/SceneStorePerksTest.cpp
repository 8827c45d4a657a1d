// The perk store through a player's touches: the stars counter, the confirmation and its limits,
// owned perks, the pages, the shopkeeper's eyes and the exits.
#include "FrontEndFixture.h"

#include "progress/Perks.h"
#include "scenes/SceneStore.h"
#include "scenes/SceneStorePerks.h"
#include "scenes/SceneWorldMap.h"

#include <gtest/gtest.h>

namespace {

class SceneStorePerksTest : public FrontEndFixture {
protected:
    void SetUp() override {
        FrontEndFixture::SetUp();
        // Ten stars: three chapters with all three and one challenge.
        for (int poi : {0, 4, 8})
            ManagerStars::instance()->setStarsEarnedForPOI(poi, 3);
        // 3 × 3 + 1 = 10. The counters expected below are this total less the costs of the owned
        // perks.
        ManagerStars::instance()->setStarsEarnedForPOI(1, 1);
    }

    // Perks to be owned from the start are set before this call. The row and text helpers below
    // use the pointer it stores, which is null until then.
    SceneStorePerks* openPerks() {
        open(SceneStorePerks::scene());
        perks = running<SceneStorePerks>();
        return perks;
    }

    static void own(int number) {
        // Level 1 means owned, level 0 not yet bought.
        ManagerUnlocks::instance()->setLevelForUnlock(Perks::rowForNumber(number)->key, 1);
    }
    static int level(int number) {
        return ManagerUnlocks::instance()->getLevelForUnlock(Perks::rowForNumber(number)->key);
    }

    // Takes the row on the current page, 0 to 3, not the perk's number: perk 6 is row 2 of the
    // second page.
    void pressRow(int row) { pressButton(perks->rowButtons()[row].get()); }
    std::string counter() const { return perks->starCounter()->mainLabel()->string(); }
    std::string title(int row) const { return perks->rows()[row]->title()->mainLabel()->string(); }

    SceneStorePerks* perks = nullptr;
};

TEST_F(SceneStorePerksTest, OwnedPerksCountAgainstTheStarsAndOnlyAffordableOnesAreConfirmed) {
    own(4); // Improved Tools, 4 stars
    openPerks();
    // 10 earned less 4 for the owned perk.
    EXPECT_EQ(counter(), "6");
    pressButton(perks->nextButton());
    // The second page starts at perk 4, so row 2 is perk 6.
    ASSERT_EQ(title(2), "Stronger Fences");
    pressRow(2);
    ASSERT_TRUE(perks->isConfirmationShown());
    EXPECT_EQ(perks->questionLabel()->mainLabel()->string(), "\"Stronger Fences\"?");
    EXPECT_TRUE(perks->yesButton()->isActive());
    pressButton(perks->yesButton());
    EXPECT_EQ(level(6), 1);
    // The perk costs 5, so 6 − 5 = 1. Spent stars are not deducted anywhere; the counter is worked
    // out from what is owned.
    EXPECT_EQ(counter(), "1");
    EXPECT_FALSE(perks->isConfirmationShown());
    EXPECT_EQ(perks->selectedRow(), -1);
    EXPECT_EQ(logCount("START SAVE"), 1u);
    // The settings hold the level under the perk's own key, so the purchase was stored and not
    // just kept in memory.
    EXPECT_EQ(engine::Services::settings().getInt(std::string(Perks::rowForNumber(6)->key)), 1);
    // The earned stars themselves are untouched.
    EXPECT_EQ(ManagerStars::instance()->starsEarned(), 10);
    // The bought row shows its tick and no cost; the next 5-star perk is red and cannot be confirmed.
    EXPECT_EQ(perks->rows()[2]->cost()->mainLabel()->string(), "");
    // Row 3 is perk 7. It costs 5 with 1 star left, so its cost turns red.
    EXPECT_EQ(perks->rows()[3]->cost()->mainLabel()->color().r, 255);
    EXPECT_EQ(perks->rows()[3]->cost()->mainLabel()->color().g, 0);
    pressRow(3);
    // A perk that is too dear can still be selected, but no question follows.
    EXPECT_EQ(perks->selectedRow(), 3);
    EXPECT_FALSE(perks->isConfirmationShown());
    EXPECT_FALSE(perks->yesButton()->isActive());
    // Presses where the button would be, to show that an inactive button buys nothing.
    pressButton(perks->yesButton());
    EXPECT_EQ(level(7), 0);
    EXPECT_EQ(counter(), "1");
    // The refusal sounds once in all, although both the row and the inactive button were pressed.
    EXPECT_EQ(audio->count("playEffect", "sounds/hm_not_enough.mp3"), 1u);
}

TEST_F(SceneStorePerksTest, OwnedPerksNeverAskAndASecondTouchDeselects) {
    own(0);
    openPerks();
    pressRow(0);
    EXPECT_EQ(perks->selectedRow(), 0);
    EXPECT_FALSE(perks->isConfirmationShown());
    // Moves the selection straight from one row to another, without deselecting first.
    pressRow(1);
    EXPECT_TRUE(perks->isConfirmationShown());
    // The shopkeeper's eyes change while a question is open and return to the first picture when
    // it closes.
    EXPECT_EQ(perks->eyesPicture(), "AssetShopAmbroseEyes4");
    pressRow(1);
    EXPECT_EQ(perks->selectedRow(), -1);
    EXPECT_FALSE(perks->isConfirmationShown());
    EXPECT_EQ(perks->eyesPicture(), "AssetShopAmbroseEyes1");
    // No keeps the stars.
    pressRow(2);
    pressButton(perks->noButton());
    EXPECT_FALSE(perks->isConfirmationShown());
    EXPECT_EQ(level(2), 0);
    // The owned perk 0 costs 3, so 10 − 3 = 7 remains, and No has taken nothing.
    EXPECT_EQ(counter(), "7");
}

TEST_F(SceneStorePerksTest, TwoPagesOfFourPerks) {
    openPerks();
    for (int row = 0; row < SceneStorePerks::kRows; ++row)
        EXPECT_EQ(title(row), Perks::rowForNumber(row)->title);
    EXPECT_FALSE(perks->previousButton()->isActive());
    // Makes a selection first, so that the page change has one to clear.
    pressRow(1);
    pressButton(perks->nextButton());
    EXPECT_EQ(perks->pageOffset(), 4);
    EXPECT_EQ(perks->selectedRow(), -1);
    for (int row = 0; row < SceneStorePerks::kRows; ++row)
        EXPECT_EQ(title(row), Perks::rowForNumber(4 + row)->title);
    // No third page: the next button is gone and a press where it was does nothing.
    EXPECT_FALSE(perks->nextButton()->isActive());
    EXPECT_TRUE(perks->previousButton()->isActive());
    pressButton(perks->nextButton());
    EXPECT_EQ(perks->pageOffset(), 4);
    pressButton(perks->previousButton());
    // Still 4 before this press, so one step back reaches the first page.
    EXPECT_EQ(perks->pageOffset(), 0);
    EXPECT_EQ(title(0), Perks::rowForNumber(0)->title);
}

TEST_F(SceneStorePerksTest, TheExitsLeaveOnce) {
    openPerks();
    pressButton(perks->itemShopButton());
    // Pressed after the item shop was chosen: the first exit wins and the map must not appear.
    pressButton(perks->leaveButton());
    EXPECT_NE(waitFor<SceneStore>(), nullptr);
    EXPECT_EQ(running<SceneWorldMap>(), nullptr);
    SceneStore* store = running<SceneStore>();
    frames(40);
    pressButton(store->upgradesButton());
    // The earlier perk store has been left, so the pointer must be set again before it is used.
    perks = waitFor<SceneStorePerks>();
    ASSERT_NE(perks, nullptr);
    // Lets the new scene run before Back; the item store is known to ignore the key in its first
    // half second.
    frames(40);
    backKey();
    EXPECT_NE(waitFor<SceneWorldMap>(), nullptr);
}

} // namespace
