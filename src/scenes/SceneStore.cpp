// The item store: slots, paging, the description and the purchase.
#include "scenes/SceneStore.h"

#include "bridge/NativeBridge.h"
#include "definitions/Database.h"
#include "definitions/WeaponDef.h"
#include "engine/Log.h"
#include "engine/NotificationCenter.h"
#include "entities/EntityAmbient.h"
#include "entities/EntityJuno.h"
#include "framework/ConstantsApp.h"
#include "framework/TGCloud.h"
#include "framework/TGCloudKeys.h"
#include "framework/TGEvents.h"
#include "framework/TGUtilAssetManager.h"
#include "framework/TGUtilSound.h"
#include "progress/ManagerUnlocks.h"
#include "progress/SaveData.h"
#include "scenes/FrontEndPieces.h"
#include "scenes/SceneFactories.h"

#include <cstdio>

namespace {

// Shows the store's items a page at a time, describes the chosen one and sells it. A slot press
// stores the slot number, and page offset plus slot gives the item from then on.
// _showItemDescription is the centre: it switches between the grid and the description and is run
// again after a purchase attempt to redraw price, tint and ownership. Money is read from TGCloud
// and ownership from ManagerUnlocks each time they are needed, so the scene keeps no copies that
// could go stale. A purchase changes both and then saves.
constexpr const char* kShowAdGroup = "ShowAD";
constexpr const char* kStoreGroup = "SceneStoreSelectors";
constexpr const char* kStoreSelector = "SampleSelector";
constexpr const char* kAnalyticsMessage = "SampleSelector";
// The frame of each item's store picture, by item number.
constexpr int kPictureFrame[] = {1, 1, 2, 1, 1, 3, 1, 1, 2};

TGUtilSound* sound() {
    return TGCloud::instance()->soundManager();
}

TGPoint at(float x, float y) {
    return TGPointMath::makeX(x, y, 0);
}

// The balance is stored as a floating-point number; the cast drops any fraction, so 99.9 counts as
// 99 when compared with a price.
int money() {
    return static_cast<int>(TGCloud::instance()->getNumber(CloudKey::NUMBER_SAVE_CURRENT_MONEY));
}

// Ownership is an unlock level above 0, which is why a purchase raises the level by 1.
bool owned(const WeaponDef* item) {
    return ManagerUnlocks::instance()->getLevelForUnlock(item->unlockID()) > 0;
}

void sendAnalytics(const char* context, const char* action, std::string_view type, bool withType) {
    engine::log("DO SampleSelector");
    // Without a type the key is left out of the message altogether, not sent with an empty value.
    if (withType)
        NativeBridge::instance().send(kAnalyticsMessage, {{"player_id", ConstantsApp::playerID()},
                                                          {"context", context},
                                                          {"action", action},
                                                          {"type", type}});
    else
        NativeBridge::instance().send(
            kAnalyticsMessage,
            {{"player_id", ConstantsApp::playerID()}, {"context", context}, {"action", action}});
}

} // namespace

engine::Ref<engine::Scene> SceneStore::scene() {
    // Done before the scene is built, because initUI() looks its pictures up by asset id and the
    // store may be opened without SceneLoading having run.
    FrontEnd::ensureSheetsRegistered();
    return TGScene::scene<SceneStore>();
}

SceneStore* SceneStore::fromScene(engine::Scene* scene) {
    if (!scene)
        return nullptr;
    // Looks at the direct children only and returns the first store among them; a null scene or
    // one without a store gives null.
    for (const auto& child : scene->children())
        if (auto* store = dynamic_cast<SceneStore*>(child.get()))
            return store;
    return nullptr;
}

SceneStore::~SceneStore() {
    // Named with its class because a destructor does not dispatch to overrides; it takes down both
    // bridge groups and whatever the base class registered.
    SceneStore::removeNotifications();
}

std::string SceneStore::pictureKey(int item) {
    const WeaponDef* definition = Database::instance()->getWeapon(item);
    if (!definition)
        return {};
    // Item 5 has frame 3 in the table, so its key is the asset name followed by "3". An item
    // beyond the table falls back to frame 1, so a new weapon needs an entry only if it uses
    // another frame. An unknown item has already returned an empty key.
    int frame = item >= 0 && item < static_cast<int>(std::size(kPictureFrame)) ? kPictureFrame[item] : 1;
    return std::string(definition->asset()) + std::to_string(frame);
}

// The order also fixes the batch numbers: generate() draws the background from 0, and initUI()
// takes 1 for the interface and 2 for the items. Moving an entry means changing those indices too.
std::vector<engine::Ref<TGSpriteBatchDefinition>> SceneStore::spriteBatchFileArray() {
    // The item pictures go over the slots and the description, so their sheet comes last.
    return {TGSpriteBatchDefinition::create(screenFolder(), "", true,
                                            TGSpriteBatchDefinition::PIXEL_FORMAT_RGB565, false),
            TGSpriteBatchDefinition::create("ui", "ui", false, 0, false),
            TGSpriteBatchDefinition::create("l1_game", "l1_game", false, 0, false)};
}

void SceneStore::addNotifications() {
    TGScene::addNotifications();
    NativeBridge::instance().registerCallback(
        kShowAdGroup, kShowAdGroup, [](const engine::Dictionary&) { engine::log("Called ShowADNot"); });
}

void SceneStore::removeNotifications() {
    NativeBridge::instance().removeGroup(kShowAdGroup);
    NativeBridge::instance().removeGroup(kStoreGroup);
    TGScene::removeNotifications();
}

void SceneStore::generate() {
    int type = ConstantsApp::graphicsType();
    bool large = type == 3 || type == 4;
    // _k scales the whole layout and _f the description on top of it. On graphics types 3 and 4
    // the pair comes to 1.2 * 0.92 = 1.104 times the base constant, so the description grows less
    // than the clerk and the grid.
    _k = ConstantsApp::androidScaleConstant(false, false, false) * (large ? 1.2f : 1);
    _f = large ? 0.92f : 1;
    // A quarter of the width is the middle of the left half, the line the description is centred
    // on.
    _descriptionX = ConstantsApp::_screenSize.width / 4;
    sound()->playMusic("sounds/music_menu.mp3");
    engine::Size screen = ConstantsApp::_screenSize;
    auto background =
        engine::make<TGElement>(spriteBatch(0), engine::makeRect(0, 0, screen.width, screen.height), true);
    // With y running down from the top, anchor {1, 1} is the top right corner, so the picture
    // placed at (width, 0) fills the screen.
    background->setAnchorPoint({1, 1});
    background->setMovesWithCamera(true);
    background->setPosition(at(screen.width, 0));
    addElement(background, 0);
}

void SceneStore::initUI() {
    float s = ConstantsApp::scaleConstant();
    float k = _k;
    float f = _f;
    float skf = s * k * f;
    engine::Size screen = ConstantsApp::_screenSize;
    TGSpriteBatch* ui = spriteBatch(1);
    TGSpriteBatch* items = spriteBatch(2);
    TGUtilAssetManager* assets = TGCloud::instance()->assetManager();

    float clerkX = screen.width - 395 * s * k;
    auto glow = engine::make<EntityLightGlow>(ui, assets->getScaledRectByAssetId("AssetLightGlow1"));
    glow->setAnchorPoint({0.5f, 0.5f});
    glow->setMovesWithCamera(true);
    glow->setPosition(at(clerkX, 65 * s * k));
    glow->setScale(2 * k);
    addElement(glow, 0);
    auto clerk = engine::make<EntityJuno>(ui, assets->getScaledRectByAssetId("AssetShopJuno1"));
    clerk->setAnchorPoint({0.5f, 0});
    clerk->setMovesWithCamera(true);
    clerk->setPosition(at(clerkX, screen.height));
    clerk->setScale(k);
    addElement(clerk, 0);

    float gridX = screen.width - 130 * s * k;
    float gridY = 130 * s * k;
    for (int i = 0; i < kPageSize; ++i) {
        // Slots run left to right, three to a row, around the middle of the grid. Slot 5 has
        // column 5 % 3 - 1 = 1 and row 5 / 3 - 1 = 0, so it lies 65 scaled units right of the
        // centre on the middle row.
        TGPoint where = at(gridX + static_cast<float>(i % 3 - 1) * 65 * s * k,
                           gridY + static_cast<float>(i / 3 - 1) * 66 * s * k);
        // Kept as the slot's home, because _updateSelectToggles shifts the picture by the offset
        // of the item it shows.
        _slotPositions[i] = where;
        _slotBackings[i] =
            FrontEnd::addPicture(this, ui, "AssetUIWeaponSelectBacking1", where, {0.5f, 0.5f}, true);
        _slotBackings[i]->setScale(k);
        _slotBackings[i]->setSortOffset(500);
        // The picture of item 0 only fills the place for now; the right ones come with the first
        // _updateSelectToggles at the end of this method.
        _slotPictures[i] = FrontEnd::addPicture(this, items, pictureKey(0), where, {0.5f, 0.5f}, true);
        // The button captures the slot number and not the item, so the same button serves each
        // page; _selectItem adds the page offset at the time of the press.
        _slotButtons[i] = FrontEnd::addButton(
            this, ui, "AssetShopItemOverlay1", where, {0.5f, 0.5f}, [this, i] { _selectItem(i); }, k);
    }
    _previousButton = FrontEnd::addButton(
        this, ui, "AssetShopButtonPrevious1", at(gridX - 108 * s * k, gridY), {0.5f, 0.5f},
        [this] { _buttonSelectPagePrevious(); }, k);
    _nextButton = FrontEnd::addButton(
        this, ui, "AssetShopButtonNext1", at(gridX + 108 * s * k, gridY), {0.5f, 0.5f},
        [this] { _buttonSelectPageNext(); }, k);

    auto panel = FrontEnd::addPicture(this, ui, "AssetShopMoney1", at(gridX, 22 * s * k), {0.5f, 0.5f}, true);
    panel->setScale(k);
    auto options = engine::Dictionary::create();
    options->set("shadow", engine::Value(engine::Vec2{1, 1}));
    options->set("anchor", engine::Value(engine::Vec2{0.5f, 0.5f}));
    _money = engine::make<TGDisplayValue>(CloudKey::NUMBER_SAVE_CURRENT_MONEY, FrontEnd::kFont, 0,
                                          options.get(), 0.25f * k);
    // _money is held as a more general element, hence the casts; they rely on the TGDisplayValue
    // made just above.
    static_cast<TGDisplayValue*>(_money.get())->setFormatString("%i");
    static_cast<TGDisplayValue*>(_money.get())->refresh();
    _money->setMovesWithCamera(true);
    _money->setPosition(at(gridX + 8 * s * k, 22 * s * k));
    addElement(_money, 0);

    float exitY = screen.height - 22 * s * k;
    _leaveButton = FrontEnd::addButton(
        this, ui, "AssetShopButtonLeave1", at(gridX - 70 * s * k, exitY), {0.5f, 0.5f},
        [this] { _onBackButton(); }, k);
    _upgradesButton = FrontEnd::addButton(
        this, ui, "AssetShopButtonUpgrades1", at(gridX + 70 * s * k, exitY), {0.5f, 0.5f},
        [this] { _onButtonUpgradeShop(); }, k);

    // The description: a tall panel over the clerk's half, its foot 10 units above the bottom.
    _popup = FrontEnd::addPicture(this, ui, "AssetShopPopup1", at(_descriptionX, screen.height - 10 * skf),
                                  {0.5f, 0}, true);
    _popup->setScale(k * f);
    _closeButton = FrontEnd::addButton(
        this, ui, "AssetShopClose1", at(_descriptionX + 92 * skf, 32 * skf), {0.5f, 0.5f},
        [this] { _buttonDescriptionClose(); }, k * f);
    _coinIcon = FrontEnd::addPicture(this, ui, "AssetShopIconCoin1", at(_descriptionX - 22 * skf, 246 * skf),
                                     {0.5f, 0.5f}, true);
    _coinIcon->setScale(k * f);
    _buyButton = FrontEnd::addButton(
        this, ui, "AssetShopButtonBuy1", at(_descriptionX, 280 * skf), {0.5f, 0.5f},
        [this] { _onBuyButton(); }, k * f);
    _bigPicture =
        FrontEnd::addPicture(this, items, pictureKey(0), at(_descriptionX, 110 * skf), {0.5f, 0.5f}, true);
    // Remembers the spot as the picture's home. _showItemDescription adds an item's offset to this
    // and not to the current position, so offsets do not pile up from one item to the next.
    _bigPicture->setPosAsInitial();

    _pageOffset = 0;
    FrontEnd::showButton(_previousButton.get(), false);
    _descriptionShown = true;
    // Has to come after the grid, the exit buttons and the description parts have been made, since
    // it uses them without checking for null. It hides the description and fills the slots for the
    // first page.
    _showItemDescription(false);
    _slideInTimer = 0.25f;
    // This group is registered here and not in addNotifications(), but removeNotifications() takes
    // it down along with the advert group.
    NativeBridge::instance().registerCallback(kStoreSelector, kStoreGroup, [](const engine::Dictionary&) {
        engine::log("Called SceneStoreSelectors");
    });
}

void SceneStore::_updateSelectToggles() {
    float s = ConstantsApp::scaleConstant();
    for (int i = 0; i < kPageSize; ++i) {
        int item = _pageOffset + i;
        // An item number past the last weapon is not looked up at all. Such a slot gets null, its
        // button goes inactive and its picture is hidden, which is how a partly filled page is
        // shown.
        const WeaponDef* definition =
            item < ConstantsApp::WEAPON_ENUM_COUNT() ? Database::instance()->getWeapon(item) : nullptr;
        _slotButtons[i]->setButtonAsActive(definition != nullptr);
        // An empty slot shows only its overlay.
        _slotPictures[i]->setVisible(definition != nullptr);
        if (!definition)
            continue;
        FrontEnd::showPicture(_slotPictures[i].get(), pictureKey(item));
        TGPoint offset = definition->offSet();
        // The position is worked out from the slot's home each time, so paging back and forth does
        // not move the pictures.
        _slotPictures[i]->setPosition(
            at(_slotPositions[i].x + offset.x * s, _slotPositions[i].y + offset.y * s));
        _slotPictures[i]->setScale(definition->defaultScale() * _f);
    }
}

void SceneStore::_buttonSelectPageNext() {
    sound()->playEffect("sounds/button.mp3");
    // Set, not added to: the store has two pages, and a repeated press stays on the second. A
    // third page would need a step here and a test before the next button is hidden.
    _pageOffset = kPageSize;
    FrontEnd::showButton(_nextButton.get(), false);
    FrontEnd::showButton(_previousButton.get(), true);
    _updateSelectToggles();
}

void SceneStore::_buttonSelectPagePrevious() {
    _doSelectPagePrevious();
}

void SceneStore::_doSelectPagePrevious() {
    sound()->playEffect("sounds/button.mp3");
    // From the second page this gives 0 and hides the previous button; the lower bound keeps a
    // further call on the first page from going negative.
    _pageOffset = std::max(0, _pageOffset - kPageSize);
    if (_pageOffset == 0)
        FrontEnd::showButton(_previousButton.get(), false);
    FrontEnd::showButton(_nextButton.get(), true);
    _updateSelectToggles();
}

void SceneStore::_selectItem(int slot) {
    int item = _pageOffset + slot;
    // Refuses slots outside the page and places past the last weapon before the selection changes,
    // so _selectedSlot keeps pointing at the last valid choice.
    if (slot < 0 || slot >= kPageSize || item >= ConstantsApp::WEAPON_ENUM_COUNT())
        return;
    sound()->playEffect("sounds/hm_whoosh.mp3");
    _selectedSlot = slot;
    _showItemDescription(true);
}

void SceneStore::_removeText() {
    // The labels are flagged for removal, and then the list is emptied so that the next
    // description starts its own.
    for (const auto& label : _texts)
        label->setRemoveFlag(true);
    _texts.clear();
}

void SceneStore::_addText(const std::string& text, float lineStep, float size, float x, float y) {
    auto lines = FrontEnd::addLines(this, text, lineStep, size, x, y);
    _texts.insert(_texts.end(), lines.begin(), lines.end());
}

void SceneStore::_showItemDescription(bool shown) {
    _descriptionShown = shown;
    // Activation and opacity are set separately: a part at opacity 0 is only unseen, so the
    // buttons are also made inactive to keep them from taking presses while hidden.
    _closeButton->setButtonAsActive(shown);
    _buyButton->setButtonAsActive(shown);
    FrontEnd::showButton(_leaveButton.get(), !shown);
    FrontEnd::showButton(_upgradesButton.get(), !shown);
    uint8_t opacity = shown ? 255 : 0;
    for (TGElement* part :
         {_popup.get(), _closeButton->element(), _coinIcon.get(), _buyButton->element(), _bigPicture.get()})
        part->setOpacity(opacity);
    // Runs for hiding and showing alike, because the redraw after a purchase comes here with the
    // old lines still up and would write over them.
    _removeText();
    if (!shown) {
        _updateSelectToggles();
        return;
    }
    int item = _pageOffset + _selectedSlot;
    const WeaponDef* definition = Database::instance()->getWeapon(item);
    if (!definition)
        return;
    float s = ConstantsApp::scaleConstant();
    float skf = s * _k * _f;
    float f = _f;
    FrontEnd::showPicture(_bigPicture.get(), pictureKey(item));
    TGPoint home = _bigPicture->getInitialPos();
    TGPoint offset = definition->offSet();
    _bigPicture->setPosition(at(home.x + offset.x, home.y + offset.y));
    _bigPicture->setScale(definition->defaultScale() * f);

    _addText(std::string(definition->itemName()), 17 * f * s, 0.25f * f, _descriptionX, 40 * skf);
    _addText(std::string(definition->itemDescription()), 13 * f * s, 0.2f * f, _descriptionX, 172 * skf);
    bool isOwned = owned(definition);
    if (isOwned) {
        _addText("Unlocked!", 0, 0.2f * f, _descriptionX, 246 * skf);
    } else {
        char price[32];
        std::snprintf(price, sizeof price, "%i", definition->cost());
        _addText(price, 0, 0.26f * f, _descriptionX + 5 * skf, 246 * skf);
    }
    bool affordable = definition->cost() <= money();
    // The button works only if the item is affordable and not yet owned. Too dear an item leaves
    // it visible but darkened to 150 of 255; an owned one hides it together with the coin.
    _buyButton->setButtonAsActive(affordable && !isOwned);
    uint8_t tint = affordable ? 255 : 150;
    _buyButton->element()->setColorToR(tint, tint, tint);
    // Set to true or false on each showing, so that opening an owned item does not leave the
    // button hidden for the next one.
    _buyButton->element()->setVisible(!isOwned);
    _coinIcon->setVisible(!isOwned);
}

bool SceneStore::_testBuyAtIndex(int item) const {
    const WeaponDef* definition = item >= 0 && item < ConstantsApp::WEAPON_ENUM_COUNT()
                                      ? Database::instance()->getWeapon(item)
                                      : nullptr;
    if (!definition)
        return false;
    // A price equal to the balance can still be paid. An item already owned is refused, which
    // stops a second purchase from charging again.
    return definition->cost() <= money() && !owned(definition);
}

void SceneStore::_onBuyButton() {
    if (!_descriptionShown)
        return;
    int item = _pageOffset + _selectedSlot;
    if (_testBuyAtIndex(item))
        _doBuyAtIndex(item);
    else
        sound()->playEffect("sounds/button.mp3");
    // Redraws in either case: after a sale the price gives way to "Unlocked!", the coin and buy
    // button go, and the tint follows the new balance.
    _showItemDescription(true);
}

void SceneStore::_doBuyAtIndex(int item) {
    // Checked again here although _onBuyButton has just done so, so a direct call cannot overdraw
    // the balance or sell an item twice.
    if (!_testBuyAtIndex(item))
        return;
    const WeaponDef* definition = Database::instance()->getWeapon(item);
    // With 500 in hand and a cost of 120, this adds -120 and leaves 380.
    TGCloud::instance()->modifyNumber(CloudKey::NUMBER_SAVE_CURRENT_MONEY,
                                      -static_cast<float>(definition->cost()));
    sound()->playEffect("sounds/coin.mp3");
    sound()->playEffect("sounds/hm_unlock.mp3");
    sendAnalytics("store", "start", definition->itemName(), true);
    ManagerUnlocks* unlocks = ManagerUnlocks::instance();
    unlocks->modifyLevelForUnlock(definition->unlockID(), 1);
    // Asked after the new unlock is recorded, so the purchase that fills the collection is the one
    // that reports it. The game counts as complete only if unlock_hall_of_echoes is also at level
    // 1.
    if (unlocks->ownsEveryStoreItem()) {
        sendAnalytics("store", "complete", {}, false);
        if (unlocks->getLevelForUnlock("unlock_hall_of_echoes") == 1)
            sendAnalytics("game", "complete", {}, false);
    }
    // Last, so that the payment and the unlock go into the same save; saving between them could
    // store one without the other.
    SaveData::doSaveData();
}

void SceneStore::_buttonDescriptionClose() {
    if (!_descriptionShown)
        return;
    sound()->playEffect("sounds/button.mp3");
    _showItemDescription(false);
}

void SceneStore::_leave(bool toPerks) {
    // Both ways out share the _leaving flag through this call, so a press on one is known to the
    // other.
    FrontEnd::leaveOnce(_leaving, toPerks ? SceneFactories::perkStore : SceneFactories::worldMap);
}

void SceneStore::_onBackButton() {
    _leave(false);
}

void SceneStore::_onButtonUpgradeShop() {
    _leave(true);
}

void SceneStore::onBackKey() {
    // The guard is tested first, so while it is still running takeBackKey is not even called and
    // the key press is ignored.
    if (_backGuard > 0 || !takeBackKey(0))
        return;
    _onBackButton();
}

void SceneStore::update(float dt) {
    if (_backGuard > 0)
        _backGuard -= dt;
    // Counts down the quarter second set in initUI() and posts the slide-in event on the frame for
    // which slideInDue returns true.
    if (FrontEnd::slideInDue(_slideInTimer, dt))
        engine::NotificationCenter::instance().post(ConstantsEvent::EVENT_SLIDE_IN);
    TGCloud* store = TGCloud::instance();
    // Clears a pause left over from another scene before the base class update runs.
    if (store->getBoolean(CloudKey::BOOL_PAUSED))
        store->setBoolean(CloudKey::BOOL_PAUSED, false);
    TGScene::update(dt);
}
