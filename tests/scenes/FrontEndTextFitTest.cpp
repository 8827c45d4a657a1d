// Every text of the world map and the two stores, measured with the real font at 480 x 320 and
// 1280 x 720, lies inside the picture that frames it; the world map's mode popup lies on the screen.
#include "FrontEndFixture.h"

#include "definitions/Database.h"
#include "progress/ManagerUnlocks.h"
#include "progress/Perks.h"
#include "scenes/SceneStore.h"
#include "scenes/SceneStorePerks.h"
#include "scenes/SceneWorldMap.h"

#include <gtest/gtest.h>

namespace {

// Opens the world map, the item store and the perk store at both sizes in kScreens and measures
// their texts against the pictures behind them. SetUp applies the size and its scale; each test
// stores the progress it needs, opens the scene, and then walks through its points, slots or rows
// by selecting or pressing them. Bounds are read after each such step, because the same labels and
// popups are measured again with new contents. All boxes come from currentBounds, so they share
// view coordinates.
struct Screen {
    int type;
    float width;
    float height;
};
constexpr Screen kScreens[] = {{2, 480, 320}, {3, 1280, 720}};

class FrontEndTextFitTest : public FrontEndFixture, public ::testing::WithParamInterface<Screen> {
protected:
    void SetUp() override {
        FrontEndFixture::SetUp();
        const Screen& screen = GetParam();
        configureScreen(screen.type, screen.width, screen.height);
        // The scale is derived from the width, so it is stored again for each size, before a test
        // opens its scene.
        setNumber(CloudKey::NUMBER_GAME_SCALE_MOD, Database::scaleModForScreenWidth(screen.width));
    }

    static void expectInside(const TGLabel* label, const TGElement* frame) {
        engine::Rect text = label->currentBounds();
        engine::Rect box = frame->currentBounds();
        SCOPED_TRACE(label->mainLabel()->string());
        // A label of zero width could satisfy the edge checks without showing anything, so it
        // fails first. Text that exactly touches an edge of the frame passes.
        EXPECT_GT(text.size.width, 0);
        EXPECT_GE(text.origin.x, box.origin.x);
        EXPECT_LE(text.origin.x + text.size.width, box.origin.x + box.size.width);
        EXPECT_GE(text.origin.y, box.origin.y);
        EXPECT_LE(text.origin.y + text.size.height, box.origin.y + box.size.height);
    }
    // Checks position only, for labels that have no picture of their own to fit; it sets no
    // condition on the width.
    static void expectOnScreen(const TGLabel* label) {
        engine::Rect text = label->currentBounds();
        SCOPED_TRACE(label->mainLabel()->string());
        EXPECT_GE(text.origin.x, 0);
        EXPECT_LE(text.origin.x + text.size.width, ConstantsApp::_screenSize.width);
        EXPECT_GE(text.origin.y, 0);
        EXPECT_LE(text.origin.y + text.size.height, ConstantsApp::_screenSize.height);
    }
};

TEST_P(FrontEndTextFitTest, EveryPointsLocationAndTitleFitTheBackplate) {
    open(SceneWorldMap::scene());
    auto* map = running<SceneWorldMap>();
    for (const auto& point : Database::instance()->getPOIs()) {
        // The point is selected by a direct call instead of a press, and no frame runs before the
        // labels are measured, so the call itself has to update both texts.
        map->_doSelectPOI(point->poiID());
        expectInside(map->locationLabel(), map->backplate());
        expectInside(map->missionLabel(), map->backplate());
    }
}

TEST_P(FrontEndTextFitTest, EveryItemsDescriptionFitsThePopup) {
    setNumber(CloudKey::NUMBER_SAVE_CURRENT_MONEY, 0);
    open(SceneStore::scene());
    auto* store = running<SceneStore>();
    expectOnScreen(store->moneyLabel());
    for (int page = 0; page < 2; ++page) {
        for (int slot = 0; slot < SceneStore::kPageSize; ++slot) {
            // A page may have fewer items than slots; the inactive slots are passed over.
            if (!store->slotButtons()[slot]->isActive())
                continue;
            pressButton(store->slotButtons()[slot].get());
            ASSERT_TRUE(store->isDescriptionShown());
            // Without a minimum count, the loop below would pass on an empty list having measured
            // nothing.
            ASSERT_GE(store->texts().size(), 3u);
            for (const auto& text : store->texts())
                expectInside(text.get(), store->popup());
            // The description is closed before the next slot is pressed, so each pass starts from
            // the plain store page.
            pressButton(store->closeButton());
        }
        pressButton(store->nextButton());
    }
}

TEST_P(FrontEndTextFitTest, EveryPerkFitsItsRowAndItsQuestionTheConfirmation) {
    // Five points with 3 stars each make 15 stars after the reset in SetUp. They are awarded
    // before the store is opened.
    for (int poi : {0, 4, 8, 12, 16})
        ManagerStars::instance()->setStarsEarnedForPOI(poi, 3);
    open(SceneStorePerks::scene());
    auto* perks = running<SceneStorePerks>();
    expectOnScreen(perks->titleLabel());
    expectOnScreen(perks->starCounter());
    for (int page = 0; page < 2; ++page) {
        for (int row = 0; row < SceneStorePerks::kRows; ++row) {
            const PerkButtonData* data = perks->rows()[row].get();
            // Each of the four texts needs a width above zero in expectInside, so a perk whose
            // second description line measured zero would fail too.
            for (const TGLabel* label : {data->title(), data->descLine1(), data->descLine2(), data->cost()})
                expectInside(label, data->backing());
            pressButton(perks->rowButtons()[row].get());
            ASSERT_TRUE(perks->isConfirmationShown());
            expectInside(perks->questionLabel(), perks->confirmation());
            expectInside(perks->unlockLabel(), perks->confirmation());
            // Answering no puts the question away before the next row is pressed.
            pressButton(perks->noButton());
        }
        pressButton(perks->nextButton());
    }
}

// The mode popup opened by Go, 95 units from the right edge, lies on the screen with its three
// buttons, and each button on the popup; the cancel button closes it with a tap.
TEST_P(FrontEndTextFitTest, TheModePopupAndItsButtonsLieOnTheScreen) {
    // The unlocks and the chosen point are stored before the map is opened; in this state the
    // press on Go has to open the mode popup, or the test stops at the assertion.
    for (const char* location : {"unlock_oddity_barn", "unlock_arcade"})
        ManagerUnlocks::instance()->setLevelForUnlock(location, 1);
    setNumber(CloudKey::NUMBER_GAME_POI_ID, 0);
    open(SceneWorldMap::scene());
    auto* map = running<SceneWorldMap>();
    pressButton(map->goButton());
    ASSERT_TRUE(map->isModeSelectOpen());
    const engine::Rect screen =
        engine::makeRect(0, 0, ConstantsApp::_screenSize.width, ConstantsApp::_screenSize.height);
    // Takes a plain box instead of an element, so one check serves both the screen and the popup.
    auto expectWithin = [](const TGElement* element, engine::Rect box, const char* what) {
        engine::Rect r = element->currentBounds();
        SCOPED_TRACE(what);
        EXPECT_GT(r.size.width, 0);
        EXPECT_GE(r.minX(), box.minX());
        EXPECT_LE(r.maxX(), box.maxX());
        EXPECT_GE(r.minY(), box.minY());
        EXPECT_LE(r.maxY(), box.maxY());
    };
    const TGElement* popup = map->modePopup();
    expectWithin(popup, screen, "popup");
    // The pairs must all have the same type, a button pointer and a text, for the braces to form
    // one list.
    for (const auto& [button, what] :
         {std::pair{map->modeCancelButton(), "cancel"}, std::pair{map->modeStoryButton(), "story"},
          std::pair{map->modeEndlessButton(), "endless"}}) {
        expectWithin(button->element(), screen, what);
        // The popup is checked apart from the screen, so a failure tells which of the two frames
        // the button leaves.
        expectWithin(button->element(), popup->currentBounds(), what);
    }
    // Cancel comes last because it closes the popup that the checks above measure.
    pressButton(map->modeCancelButton());
    EXPECT_FALSE(map->isModeSelectOpen());
}

INSTANTIATE_TEST_SUITE_P(Screens, FrontEndTextFitTest, ::testing::ValuesIn(kScreens),
                         [](const ::testing::TestParamInfo<Screen>& info) {
                             // Whole numbers keep the decimal point of a float out of the test
                             // name, giving 1280x720.
                             return std::to_string(static_cast<int>(info.param.width)) + "x" +
                                    std::to_string(static_cast<int>(info.param.height));
                         });

} // namespace
