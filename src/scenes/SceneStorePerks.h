// SceneStorePerks: the perk shop. Two pages of four permanent upgrades bought with stars; a touched
// row is selected, and an affordable perk not owned yet asks for confirmation. Stars are never
// taken from the star counts: an owned perk's cost counts against the stars earned.
#pragma once

#include "engine/Object.h"
#include "engine/Scene.h"
#include "framework/TGButtonObject.h"
#include "framework/TGLabel.h"
#include "framework/TGScene.h"

#include <array>
#include <string>
#include <vector>

// Holds the parts of one perk row together and declares the scene that shows and sells the perks.
// The scene builds its row records once in initUI and rewrites their contents on page turns and
// purchases, so a record belongs to a place on the screen and not to a perk. Button handlers
// change the selection or the page, then the _doUpdate methods carry that state to the labels and
// pictures. Those methods need initUI to have run.
class PerkButtonData : public engine::Object {
public:
    PerkButtonData(engine::Ref<TGLabel> title, engine::Ref<TGLabel> descLine1, engine::Ref<TGLabel> descLine2,
                   engine::Ref<TGLabel> cost, engine::Ref<TGElement> icon, engine::Ref<TGElement> backing)
        : _title(std::move(title)), _descLine1(std::move(descLine1)), _descLine2(std::move(descLine2)),
          _cost(std::move(cost)), _icon(std::move(icon)), _backing(std::move(backing)) {}

    TGLabel* title() const { return _title.get(); }
    TGLabel* descLine1() const { return _descLine1.get(); }
    TGLabel* descLine2() const { return _descLine2.get(); }
    TGLabel* cost() const { return _cost.get(); }
    TGElement* icon() const { return _icon.get(); }
    TGElement* backing() const { return _backing.get(); }
    // Read from the icon itself, so it follows the current layout; a purchase puts one of its
    // sparkles near this point.
    TGPoint iconPos() const { return _icon->position(); }

private:
    // These references keep the parts alive as long as the record exists, which the plain pointers
    // returned above rely on.
    engine::Ref<TGLabel> _title;
    engine::Ref<TGLabel> _descLine1;
    engine::Ref<TGLabel> _descLine2;
    engine::Ref<TGLabel> _cost;
    engine::Ref<TGElement> _icon;
    engine::Ref<TGElement> _backing;
};

class SceneStorePerks : public TGScene {
public:
    // Sets the number of rows and also the step of a page turn. Changing it calls for a matching
    // handler table in initUI.
    static constexpr int kRows = 4;

    static engine::Ref<engine::Scene> scene();
    static SceneStorePerks* fromScene(engine::Scene* scene);

    SceneStorePerks() = default;
    ~SceneStorePerks() override;

    std::vector<engine::Ref<TGSpriteBatchDefinition>> spriteBatchFileArray() override;
    std::string screenFolder() override { return "screen_shop_perks"; }
    bool doesUseUISheet() override { return true; }
    // Has to run before initUI, which reads the layout factor computed here.
    void generate() override;
    void initUI() override;
    void update(float dt) override;
    void onBackKey() override;

    // The store's answers per perk key: an empty text or 0 for any other key.
    static std::string _getPerkTitle(std::string_view key);
    static std::string _getPerkDescLine1(std::string_view key);
    static std::string _getPerkDescLine2(std::string_view key);
    static int _getPerkCost(std::string_view key);

    // Wrappers without arguments, as a button callback carries no row number; initUI binds one to
    // each row.
    void _onButtonSelect1() { _onButtonSelect(0); }
    void _onButtonSelect2() { _onButtonSelect(1); }
    void _onButtonSelect3() { _onButtonSelect(2); }
    void _onButtonSelect4() { _onButtonSelect(3); }
    void _onButtonSelect(int row);
    // Checks the offer again with a freshly computed budget and does nothing if it no longer
    // holds, so a direct call cannot buy without a shown confirmation.
    void _onButtonAccept();
    void _onButtonDeny();
    void _onButtonDeselect();
    void _onButtonPageNext();
    void _onButtonPagePrevious();
    void _onButtonLeave();
    void _onButtonItemShop();

    // Computes the budget without storing it; the caller must assign the result to _starsAvailable
    // for the screen to use it.
    int _calculateStarsAvailable() const;
    void _doUpdatePerks();
    // Prints the stored _starsAvailable, so that has to be refreshed first.
    void _doUpdateStarCount();
    void _doUpdateConfirmation();
    void _doUpdateAmbrose();
    void _doUpdatePageButtons();

    // Read-only state for tests and tools.
    int pageOffset() const { return _pageOffset; }
    int selectedRow() const { return _selectedRow; }
    int starsAvailable() const { return _starsAvailable; }
    bool isConfirmationShown() const { return _confirmationShown; }
    const std::array<engine::Ref<PerkButtonData>, kRows>& rows() const { return _rows; }
    const std::array<engine::Ref<TGButtonObject>, kRows>& rowButtons() const { return _rowButtons; }
    TGButtonObject* yesButton() const { return _yes.get(); }
    TGButtonObject* noButton() const { return _no.get(); }
    TGButtonObject* nextButton() const { return _next.get(); }
    TGButtonObject* previousButton() const { return _previous.get(); }
    TGButtonObject* leaveButton() const { return _leave.get(); }
    TGButtonObject* itemShopButton() const { return _itemShop.get(); }
    TGElement* confirmation() const { return _confirmation.get(); }
    TGLabel* questionLabel() const { return _question.get(); }
    TGLabel* unlockLabel() const { return _unlockLabel.get(); }
    TGLabel* starCounter() const { return _starCounter.get(); }
    TGLabel* titleLabel() const { return _title.get(); }
    TGElement* eyes() const { return _eyes.get(); }
    const std::string& eyesPicture() const { return _eyesPicture; }
    float layoutFactor() const { return _f; }

private:
    void _addPerkButtonAtY(int row, float y, TGSelector handler);
    // Changes the picture and its remembered name together, which keeps eyesPicture() true to what
    // is shown.
    void _showEyes(const std::string& picture);
    void _exit(bool toItems);
    std::string_view _perkKeyForRow(int row) const;
    bool _isOwned(int row) const;

    // Number of the perk in the top row. It moves in steps of kRows, so with eight perks it is 0
    // or 4.
    int _pageOffset = 0;
    // A row on the current page, 0 to 3, or -1 for none. It is not a perk number.
    int _selectedRow = -1;
    // Copy of the last computed budget, refreshed by initUI and after each purchase.
    int _starsAvailable = 0;
    bool _confirmationShown = true; // hidden by initUI
    // Empty until initUI fills it; the index is the row number, shared with _rowButtons.
    std::array<engine::Ref<PerkButtonData>, kRows> _rows;
    std::array<engine::Ref<TGButtonObject>, kRows> _rowButtons;
    engine::Ref<TGElement> _confirmation;
    engine::Ref<TGButtonObject> _yes;
    engine::Ref<TGButtonObject> _no;
    engine::Ref<TGLabel> _unlockLabel;
    engine::Ref<TGLabel> _question;
    engine::Ref<TGLabel> _starCounter;
    engine::Ref<TGLabel> _title;
    engine::Ref<TGElement> _starIcon;
    engine::Ref<TGElement> _eyes;
    std::string _eyesPicture;
    engine::Ref<TGButtonObject> _next;
    engine::Ref<TGButtonObject> _previous;
    engine::Ref<TGButtonObject> _leave;
    engine::Ref<TGButtonObject> _itemShop;
    // Seconds until the eyes next change, so the first blink comes about one second after the
    // start.
    float _blinkTimer = 1;
    bool _eyesOpen = true;
    float _slideInTimer = 0.25f;
    // Seconds during which the back key is still ignored; update counts it down.
    float _backGuard = 0.5f;
    float _f = 1;
    bool _leaving = false;
};
