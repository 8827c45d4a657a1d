// SceneStore: the item shop. Two pages of nine slots over the item table; a touched slot opens the
// item's description with its price (or "Unlocked!") and a buy button. Coins are taken only when
// the item is granted in the same step, and the progress is saved after every purchase.
#pragma once

#include "engine/Scene.h"
#include "framework/TGButtonObject.h"
#include "framework/TGLabel.h"
#include "framework/TGScene.h"

#include <array>
#include <vector>

class SceneStore : public TGScene {
public:
    static constexpr int kPageSize = 9;

    static engine::Ref<engine::Scene> scene();
    static SceneStore* fromScene(engine::Scene* scene);

    SceneStore() = default;
    ~SceneStore() override;

    std::vector<engine::Ref<TGSpriteBatchDefinition>> spriteBatchFileArray() override;
    std::string screenFolder() override { return "screen_shop"; }
    bool doesUseUISheet() override { return true; }
    void addNotifications() override;
    void removeNotifications() override;
    void generate() override;
    void initUI() override;
    void update(float dt) override;
    void onBackKey() override;

    // The item picture of an item number: its asset and frame ("%s%i").
    static std::string pictureKey(int item);

    void _selectItem(int slot);
    void _buttonSelectPageNext();
    void _buttonSelectPagePrevious();
    void _onBuyButton();
    void _buttonDescriptionClose();
    void _onBackButton();
    void _onButtonUpgradeShop();

    void _updateSelectToggles();
    void _showItemDescription(bool shown);
    bool _testBuyAtIndex(int item) const;
    void _doBuyAtIndex(int item);
    void _doSelectPagePrevious();
    void _removeText();
    void _addText(const std::string& text, float lineStep, float size, float x, float y);

    // Read-only state for tests and tools.
    int pageOffset() const { return _pageOffset; }
    int selectedSlot() const { return _selectedSlot; }
    bool isDescriptionShown() const { return _descriptionShown; }
    const std::array<engine::Ref<TGButtonObject>, kPageSize>& slotButtons() const { return _slotButtons; }
    const std::array<engine::Ref<TGElement>, kPageSize>& slotPictures() const { return _slotPictures; }
    const std::vector<engine::Ref<TGLabel>>& texts() const { return _texts; }
    TGElement* popup() const { return _popup.get(); }
    TGElement* coinIcon() const { return _coinIcon.get(); }
    TGElement* bigPicture() const { return _bigPicture.get(); }
    TGButtonObject* buyButton() const { return _buyButton.get(); }
    TGButtonObject* closeButton() const { return _closeButton.get(); }
    TGButtonObject* leaveButton() const { return _leaveButton.get(); }
    TGButtonObject* upgradesButton() const { return _upgradesButton.get(); }
    TGButtonObject* nextButton() const { return _nextButton.get(); }
    TGButtonObject* previousButton() const { return _previousButton.get(); }
    TGLabel* moneyLabel() const { return _money.get(); }
    float descriptionX() const { return _descriptionX; }
    // The layout factors: k for distances, f for the description and the item pictures.
    float layoutK() const { return _k; }
    float layoutF() const { return _f; }

private:
    void _leave(bool toPerks);

    int _pageOffset = 0;
    int _selectedSlot = 0;
    bool _descriptionShown = false;
    std::array<engine::Ref<TGElement>, kPageSize> _slotBackings;
    std::array<engine::Ref<TGElement>, kPageSize> _slotPictures;
    std::array<engine::Ref<TGButtonObject>, kPageSize> _slotButtons;
    std::array<TGPoint, kPageSize> _slotPositions{};
    engine::Ref<TGElement> _popup;
    engine::Ref<TGElement> _coinIcon;
    engine::Ref<TGElement> _bigPicture;
    engine::Ref<TGButtonObject> _closeButton;
    engine::Ref<TGButtonObject> _buyButton;
    engine::Ref<TGButtonObject> _leaveButton;
    engine::Ref<TGButtonObject> _upgradesButton;
    engine::Ref<TGButtonObject> _nextButton;
    engine::Ref<TGButtonObject> _previousButton;
    engine::Ref<TGLabel> _money;
    std::vector<engine::Ref<TGLabel>> _texts;
    float _descriptionX = 0;
    float _k = 1;
    float _f = 1;
    float _backGuard = 0.5f;
    float _slideInTimer = 0.25f;
    bool _leaving = false;
};
