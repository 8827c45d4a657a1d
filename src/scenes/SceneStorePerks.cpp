// The perk store: rows, selection, confirmation, pages, the shopkeeper's eyes and the exits.
#include "scenes/SceneStorePerks.h"

#include "engine/Log.h"
#include "engine/NotificationCenter.h"
#include "entities/EntityPoof.h"
#include "framework/ConstantsApp.h"
#include "framework/TGCloud.h"
#include "framework/TGCloudKeys.h"
#include "framework/TGEvents.h"
#include "framework/TGFormulas.h"
#include "framework/TGUtilSound.h"
#include "progress/ManagerStars.h"
#include "progress/ManagerUnlocks.h"
#include "progress/Perks.h"
#include "progress/SaveData.h"
#include "scenes/FrontEndPieces.h"
#include "scenes/SceneFactories.h"

#include <cstdio>

namespace {

// Sells perks against a star budget that is worked out afresh instead of being stored. generate
// sets the layout factor and the background, then initUI builds the rows, the popup and the
// buttons. After that, touches change _selectedRow or _pageOffset and call the _doUpdate methods
// to bring the screen in line. A row finds its perk through _pageOffset, while _starsAvailable
// decides both the price colours and whether the popup opens, so it must be refreshed before them.
// A purchase raises the perk's level, recomputes the budget, clears the selection and saves.
constexpr engine::Color3 kLineColor{156, 171, 115};
constexpr engine::Color3 kWhite{255, 255, 255};
constexpr engine::Color3 kRed{255, 0, 0};

TGUtilSound* sound() {
    return TGCloud::instance()->soundManager();
}

TGPoint at(float x, float y) {
    return TGPointMath::makeX(x, y, 0);
}

std::string formatInt(int value) {
    // An int of 32 bits needs at most 12 characters here, sign and terminator included, so the
    // text is not cut.
    char text[32];
    std::snprintf(text, sizeof text, "%i", value);
    return text;
}

} // namespace

engine::Ref<engine::Scene> SceneStorePerks::scene() {
    // The sheets are registered before the scene is created, so they are known by the time its
    // batches are set up.
    FrontEnd::ensureSheetsRegistered();
    return TGScene::scene<SceneStorePerks>();
}

SceneStorePerks* SceneStorePerks::fromScene(engine::Scene* scene) {
    if (!scene)
        return nullptr;
    // Searches the direct children and returns the first match; a scene without this store gives
    // null, just as a null scene does, so callers have to test the result.
    for (const auto& child : scene->children())
        if (auto* perks = dynamic_cast<SceneStorePerks*>(child.get()))
            return perks;
    return nullptr;
}

SceneStorePerks::~SceneStorePerks() = default;

std::string SceneStorePerks::_getPerkTitle(std::string_view key) {
    return std::string(Perks::title(key));
}
std::string SceneStorePerks::_getPerkDescLine1(std::string_view key) {
    return std::string(Perks::descLine1(key));
}
std::string SceneStorePerks::_getPerkDescLine2(std::string_view key) {
    return std::string(Perks::descLine2(key));
}
int SceneStorePerks::_getPerkCost(std::string_view key) {
    return Perks::cost(key);
}

std::vector<engine::Ref<TGSpriteBatchDefinition>> SceneStorePerks::spriteBatchFileArray() {
    // The order matters: generate takes the background from spriteBatch(0), and the rest of the
    // scene draws its pictures from spriteBatch(1), the "ui" entry.
    return {TGSpriteBatchDefinition::create(screenFolder(), "", true,
                                            TGSpriteBatchDefinition::PIXEL_FORMAT_RGBA8888, false),
            TGSpriteBatchDefinition::create("ui", "ui", false, 0, false)};
}

std::string_view SceneStorePerks::_perkKeyForRow(int row) const {
    // Rows count from 0 on the current page. With _pageOffset 4, row 2 stands for perk number 6,
    // so the same row means another perk after a page turn.
    return ManagerUnlocks::getPerkForInt(_pageOffset + row);
}

bool SceneStorePerks::_isOwned(int row) const {
    // Ownership is a level above 0; there is no separate flag to keep in step.
    return ManagerUnlocks::instance()->getLevelForUnlock(_perkKeyForRow(row)) > 0;
}

int SceneStorePerks::_calculateStarsAvailable() const {
    // Starts from the stars earned and subtracts the cost of the owned perks on both pages, not
    // just the visible one. With 20 stars earned and owned perks costing 5 and 8, 7 are left.
    // Since the sum is redone from the levels, raising a level is the whole payment.
    int available = ManagerStars::instance()->starsEarned();
    ManagerUnlocks* unlocks = ManagerUnlocks::instance();
    for (int number = 0; number < Perks::offeredCount(); ++number) {
        std::string_view key = ManagerUnlocks::getPerkForInt(number);
        if (unlocks->getLevelForUnlock(key) > 0)
            available -= _getPerkCost(key);
    }
    return available;
}

void SceneStorePerks::generate() {
    bool large = ConstantsApp::graphicsType() == 3 || ConstantsApp::graphicsType() == 4;
    float device = ConstantsApp::androidScaleConstant(false, false, false);
    // initUI and the later layout steps read _f, so it has to be set here first. A device factor
    // of 2 gives 2.26 on graphics types 3 and 4, and 2 on the others.
    _f = device * (large ? 1.13f : 1);
    sound()->playMusic("sounds/music_menu.mp3");
    engine::Size screen = ConstantsApp::_screenSize;
    engine::Vec2 c = ConstantsApp::_screenCenter;
    auto background =
        engine::make<TGElement>(spriteBatch(0), engine::makeRect(0, 0, screen.width, screen.height), true);
    background->setAnchorPoint({0.5f, 0.5f});
    background->setMovesWithCamera(true);
    background->setPosition(at(c.x, c.y));
    addElement(background, 0);
}

void SceneStorePerks::initUI() {
    float s = ConstantsApp::scaleConstant();
    // Distances are multiplied by sf, whereas pictures get _f alone through setScale. With s = 2
    // and _f = 1.13, an offset of 60 becomes 135.6.
    float sf = s * _f;
    engine::Size screen = ConstantsApp::_screenSize;
    engine::Vec2 c = ConstantsApp::_screenCenter;
    // This margin is added on the left side and subtracted on the right, which keeps the eyes and
    // the star counter equally clear of both edges.
    float left = ConstantsApp::_modXPixel;
    TGSpriteBatch* ui = spriteBatch(1);

    _title = FrontEnd::addLabel(this, "PERMANENT UPGRADES", 0.18f, FrontEnd::kTextColor, at(c.x, 16 * sf));
    _starIcon = FrontEnd::addPicture(this, ui, "AssetShopPerkStars1",
                                     at(screen.width - left - 62 * sf, 20 * sf), {0.5f, 0.5f}, true);
    _starIcon->setScale(_f);
    _starCounter =
        FrontEnd::addLabel(this, "0", 0.3f, FrontEnd::kTextColor, at(screen.width - left - 32 * sf, 20 * sf));
    _eyes =
        FrontEnd::addPicture(this, ui, "AssetShopAmbroseEyes1", at(left + 58 * sf, c.y), {0.5f, 0.5f}, true);
    _eyes->setScale(_f);
    _eyesPicture = "AssetShopAmbroseEyes1";

    float exitY = screen.height - 18 * sf;
    _leave = FrontEnd::addButton(
        this, ui, "AssetShopButtonLeave1", at(c.x - 60 * sf, exitY), {0.5f, 0.5f},
        [this] { _onButtonLeave(); }, _f);
    _itemShop = FrontEnd::addButton(
        this, ui, "AssetShopButtonItems1", at(c.x + 60 * sf, exitY), {0.5f, 0.5f},
        [this] { _onButtonItemShop(); }, _f);

    // The confirmation lies over the rows: its buttons are offered touches first.
    float popupY = 145 * sf;
    _yes = FrontEnd::addButton(
        this, ui, "AssetConfirmYes1", at(c.x - 45 * sf, popupY + 25 * sf), {0.5f, 0.5f},
        [this] { _onButtonAccept(); }, _f);
    _no = FrontEnd::addButton(
        this, ui, "AssetConfirmNo1", at(c.x + 45 * sf, popupY + 25 * sf), {0.5f, 0.5f},
        [this] { _onButtonDeny(); }, _f);
    // The index in this table is the row number, so the order must match the rows built in the
    // loop below.
    const TGSelector handlers[kRows] = {[this] { _onButtonSelect1(); }, [this] { _onButtonSelect2(); },
                                        [this] { _onButtonSelect3(); }, [this] { _onButtonSelect4(); }};
    // The row centres fall at 62, 112, 162 and 212 times sf. The popup is centred at 145, between
    // the second and third rows, which is why texts of those rows may have to give way to it.
    for (int row = 0; row < kRows; ++row)
        _addPerkButtonAtY(row, (62 + 50 * static_cast<float>(row)) * sf, handlers[row]);

    _confirmation =
        FrontEnd::addPicture(this, ui, "AssetShopPerkConfirm1", at(c.x, popupY), {0.5f, 0.5f}, true);
    _confirmation->setScale(_f);
    // Drawn over the rows, its buttons over it.
    _confirmation->sprite()->setLocalZOrder(1);
    for (TGButtonObject* button : {_yes.get(), _no.get()})
        button->element()->sprite()->setLocalZOrder(2);
    _unlockLabel = FrontEnd::addLabel(this, "Unlock", 0.17f, FrontEnd::kTextColor, at(c.x, popupY - 32 * sf));
    _question = FrontEnd::addLabel(this, "Item?", 0.17f, FrontEnd::kTextColor, at(c.x, popupY - 12 * sf));
    _previous = FrontEnd::addButton(
        this, ui, "AssetShopButtonPrevious1", at(c.x - 150 * sf, 137 * sf), {0.5f, 0.5f},
        [this] { _onButtonPagePrevious(); }, _f);
    _next = FrontEnd::addButton(
        this, ui, "AssetShopButtonNext1", at(c.x + 150 * sf, 137 * sf), {0.5f, 0.5f},
        [this] { _onButtonPageNext(); }, _f);

    // The budget comes first because the price colours and the counter read it. The updates also
    // need the rows, labels and popup made above, as they use them without a null check.
    _starsAvailable = _calculateStarsAvailable();
    _doUpdatePerks();
    _doUpdateStarCount();
    _doUpdatePageButtons();
    // No row is selected yet, so this hides the popup and switches off its Yes and No buttons,
    // which were built visible above.
    _doUpdateConfirmation();
    _slideInTimer = 0.25f;
}

// Builds a row from two objects at the same place: a button that takes the touch and a picture
// that is seen. The texts start empty and are filled by _doUpdatePerks.
void SceneStorePerks::_addPerkButtonAtY(int row, float y, TGSelector handler) {
    float sf = ConstantsApp::scaleConstant() * _f;
    float x = ConstantsApp::_screenCenter.x;
    TGSpriteBatch* ui = spriteBatch(1);
    auto button = FrontEnd::addButton(this, ui, "AssetShopPerkBacking1", at(x, y), {0.5f, 0.5f},
                                      std::move(handler), 0.833f * _f);
    button->setCallbackOnDown(true);
    // The button stays invisible; selecting a row swaps the picture of the separate backing below
    // and leaves the button alone.
    button->element()->setOpacity(0);
    _rowButtons[row] = button;
    auto backing = FrontEnd::addPicture(this, ui, "AssetShopPerkBacking1", at(x, y), {0.5f, 0.5f}, true);
    backing->setScale(0.833f * _f);
    auto title = FrontEnd::addLabel(this, "", 0.2f, FrontEnd::kTextColor, at(x - 14 * sf, y - 9 * sf));
    auto line1 = FrontEnd::addLabel(this, "", 0.15f, kLineColor, at(x - 14 * sf, y + 2 * sf));
    auto line2 = FrontEnd::addLabel(this, "", 0.15f, kLineColor, at(x - 14 * sf, y + 11 * sf));
    // The star icon is placed relative to the cost text, so moving this point moves both together.
    TGPoint costAt = at(x + 53 * sf, y + 10 * sf);
    auto cost = FrontEnd::addLabel(this, "", 0.3f, FrontEnd::kTextColor, costAt);
    auto icon = FrontEnd::addPicture(this, ui, "AssetMapStarOn1",
                                     at(costAt.x + 1.5f * sf, costAt.y - 20 * sf), {0.5f, 0.5f}, true);
    icon->setScale(0.833f * _f);
    // The record keeps the parts that change later. The touch button is not among them; it stays
    // in _rowButtons under the same index.
    _rows[row] = engine::make<PerkButtonData>(title, line1, line2, cost, icon, backing);
}

// Refills the four rows in place for the current page, so both branches must set everything the
// other one changes. Text opacity is left to _doUpdateConfirmation.
void SceneStorePerks::_doUpdatePerks() {
    for (int row = 0; row < kRows; ++row) {
        PerkButtonData* data = _rows[row].get();
        std::string_view key = _perkKeyForRow(row);
        data->title()->setLabelText(_getPerkTitle(key));
        data->descLine1()->setLabelText(_getPerkDescLine1(key));
        data->descLine2()->setLabelText(_getPerkDescLine2(key));
        if (!_isOwned(row)) {
            int cost = _getPerkCost(key);
            data->cost()->setLabelText(formatInt(cost));
            // A cost equal to the budget is still affordable: with 7 stars, a perk costing 7 is
            // white and one costing 8 is red. The popup uses the same comparison.
            data->cost()->setLabelColor(cost <= _starsAvailable ? kWhite : kRed);
            FrontEnd::showPicture(data->icon(), "AssetMapStarOn1");
            // The anchor is put back because this row may have shown the check mark, with its
            // shifted anchor, on the other page.
            data->icon()->setAnchorPoint({0.5f, 0.5f});
        } else {
            data->cost()->setLabelText("");
            FrontEnd::showPicture(data->icon(), "AssetShopPerkCheck1");
            data->icon()->setAnchorPoint({0.35f, 0.8f});
        }
    }
}

void SceneStorePerks::_doUpdateStarCount() {
    _starCounter->setLabelText(formatInt(_starsAvailable));
}

void SceneStorePerks::_doUpdatePageButtons() {
    // Offset 0 shows the next button and any other offset shows the previous one. The two are
    // never shown together, which fits a store of two pages.
    bool first = _pageOffset == 0;
    FrontEnd::showButton(_next.get(), first);
    FrontEnd::showButton(_previous.get(), !first);
}

// Works out from the selection, the ownership and the budget whether the popup shows, then applies
// the answer to its parts. It must run after a change to any of these, or the Yes button could
// stay active for an outdated choice.
void SceneStorePerks::_doUpdateConfirmation() {
    bool show = false;
    // The test for -1 comes first, so the row lookups are not made without a selection.
    if (_selectedRow >= 0 && !_isOwned(_selectedRow))
        show = _getPerkCost(_perkKeyForRow(_selectedRow)) <= _starsAvailable;
    _confirmationShown = show;
    uint8_t opacity = show ? 255 : 0;
    _confirmation->setOpacity(opacity);
    _unlockLabel->setOpacity(opacity);
    _question->setOpacity(opacity);
    for (TGButtonObject* button : {_yes.get(), _no.get()}) {
        button->element()->setOpacity(opacity);
        // Opacity just hides a button; it is also made inactive so that a hidden Yes or No does
        // not take the touch meant for a row beneath.
        button->setButtonAsActive(show);
    }
    // The rows' texts are drawn above every picture: those under the popup step aside while it shows.
    engine::Rect popup = _confirmation->currentBounds();
    for (const auto& row : _rows) {
        engine::Rect box = row->backing()->currentBounds();
        // The two boxes overlap vertically when each starts before the other ends; merely touching
        // does not count. For a popup from 110 to 180, a row from 142 to 182 is covered and one
        // from 70 to 110 is not.
        bool covered = show && box.origin.y < popup.origin.y + popup.size.height &&
                       popup.origin.y < box.origin.y + box.size.height;
        // Texts outside the popup are set back to 255 on each call, so closing the popup brings
        // the hidden ones back.
        for (TGLabel* label : {row->title(), row->descLine1(), row->descLine2(), row->cost()})
            label->setOpacity(covered ? 0 : 255);
    }
    if (show) {
        char text[128];
        // A title too long for the buffer is cut by snprintf, not written past its end.
        std::snprintf(text, sizeof text, "\"%s\"?", _getPerkTitle(_perkKeyForRow(_selectedRow)).c_str());
        _question->setLabelText(text);
    }
}

void SceneStorePerks::_showEyes(const std::string& picture) {
    _eyesPicture = picture;
    FrontEnd::showPicture(_eyes.get(), picture);
}

void SceneStorePerks::_doUpdateAmbrose() {
    // Rows 0 to 3 give eye pictures 3 to 6, and no selection gives picture 1. Picture 2 is left
    // for the blink in update.
    _showEyes("AssetShopAmbroseEyes" + std::to_string(_selectedRow >= 0 ? _selectedRow + 3 : 1));
}

void SceneStorePerks::_onButtonSelect(int row) {
    if (row < 0 || row >= kRows || _leaving)
        return;
    sound()->playEffect("sounds/hm_build_complete.mp3");
    // Touching the selected row again clears the selection; touching another one moves it there.
    _selectedRow = _selectedRow == row ? -1 : row;
    for (int i = 0; i < kRows; ++i)
        FrontEnd::showPicture(_rows[i]->backing(),
                              i == _selectedRow ? "AssetShopPerkBacking2" : "AssetShopPerkBacking1");
    // Judges the touched row, not _selectedRow, which may just have become -1.
    if (!_isOwned(row) && _getPerkCost(_perkKeyForRow(row)) > _starsAvailable)
        sound()->playEffect("sounds/hm_not_enough.mp3");
    else
        sound()->playEffect("sounds/hm_build_complete.mp3");
    _doUpdateAmbrose();
    _doUpdateConfirmation();
}

void SceneStorePerks::_onButtonAccept() {
    // Only what the confirmation offered: a selected perk not owned and covered by the stars.
    if (!_confirmationShown || _selectedRow < 0 || _isOwned(_selectedRow) ||
        _getPerkCost(_perkKeyForRow(_selectedRow)) > _calculateStarsAvailable())
        return;
    float sf = ConstantsApp::scaleConstant() * _f;
    // From here the order counts: the level is raised first, the budget is recomputed from it, and
    // then the counter and the rows are redrawn with the new budget. Other rows can turn red at
    // this point.
    ManagerUnlocks::instance()->modifyLevelForUnlock(_perkKeyForRow(_selectedRow), 1);
    _starsAvailable = _calculateStarsAvailable();
    _doUpdateStarCount();
    _doUpdatePerks();
    // The icon's position is read while _selectedRow is still valid; _onButtonDeselect below sets
    // it to -1.
    TGPoint iconAt = _rows[_selectedRow]->iconPos();
    TGPoint counterAt = _starCounter->position();
    for (TGPoint where : {at(iconAt.x, iconAt.y + 7 * sf), at(counterAt.x, counterAt.y - 2 * sf)}) {
        auto puff = engine::make<EntityPoof>(spriteBatch(1), where, POOF_NAV_SPARKLE);
        addElement(puff, 0);
    }
    sound()->playEffect("sounds/coin.mp3");
    sound()->playEffect("sounds/hm_unlock.mp3");
    _onButtonDeselect();
    // Saving comes last, after the level has been raised, so the purchase is part of what is
    // saved.
    SaveData::doSaveData();
}

void SceneStorePerks::_onButtonDeny() {
    sound()->playEffect("sounds/button.mp3");
    _onButtonDeselect();
}

// Clears the selection before the updates, since both read it: the popup closes, the eyes go back
// to picture 1, and the backings lose their highlight. Denying, buying and turning a page all end
// up here.
void SceneStorePerks::_onButtonDeselect() {
    _selectedRow = -1;
    _doUpdateConfirmation();
    _doUpdateAmbrose();
    for (const auto& row : _rows)
        FrontEnd::showPicture(row->backing(), "AssetShopPerkBacking1");
}

void SceneStorePerks::_onButtonPageNext() {
    sound()->playEffect("sounds/hm_whoosh.mp3");
    // The upper limit keeps the last row within the perks on offer. With eight perks, 0 becomes 4,
    // and a further call stays at 4.
    _pageOffset = std::min(_pageOffset + kRows, Perks::offeredCount() - kRows);
    // The selection is dropped before the rows are refilled, because the same row number now means
    // a different perk.
    _onButtonDeselect();
    _doUpdatePerks();
    _doUpdatePageButtons();
}

void SceneStorePerks::_onButtonPagePrevious() {
    sound()->playEffect("sounds/hm_whoosh.mp3");
    // Stops at 0, so calling this on the first page leaves the offset unchanged.
    _pageOffset = std::max(_pageOffset - kRows, 0);
    _onButtonDeselect();
    _doUpdatePerks();
    _doUpdatePageButtons();
}

void SceneStorePerks::_exit(bool toItems) {
    // Both exits share _leaving, which also makes _onButtonSelect ignore touches once it is set.
    FrontEnd::leaveOnce(_leaving, toItems ? SceneFactories::itemStore : SceneFactories::worldMap);
}

void SceneStorePerks::_onButtonLeave() {
    _exit(false);
}

void SceneStorePerks::_onButtonItemShop() {
    _exit(true);
}

void SceneStorePerks::onBackKey() {
    // The guard is tested first, so takeBackKey is not called during the opening half second.
    if (_backGuard > 0 || !takeBackKey(0))
        return;
    _onButtonLeave();
}

void SceneStorePerks::update(float dt) {
    if (_backGuard > 0)
        _backGuard -= dt;
    if (FrontEnd::slideInDue(_slideInTimer, dt))
        engine::NotificationCenter::instance().post(ConstantsEvent::EVENT_SLIDE_IN);
    // The eyes alternate between two states on one timer. Picture 2 stays for 0.1 seconds, then
    // _doUpdateAmbrose restores the picture that fits the selection at that moment, not the one
    // shown before the blink.
    _blinkTimer -= dt;
    if (_blinkTimer <= 0) {
        if (_eyesOpen) {
            _showEyes("AssetShopAmbroseEyes2");
            _eyesOpen = false;
            _blinkTimer = 0.1f;
        } else {
            _doUpdateAmbrose();
            _eyesOpen = true;
            // The pause until the next blink is at least 3 seconds plus a random share of 7; a
            // draw of 0.5 gives 6.5.
            _blinkTimer = 3 + static_cast<float>(TGFormulas::randomDouble()) * 7;
        }
    }
    TGScene::update(dt);
}
