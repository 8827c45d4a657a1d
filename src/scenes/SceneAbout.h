// SceneAbout: who made and published the game, links to their pages and the legal pages (each
// behind "Leaving the app?"), the referral button to the publisher's further apps, the version
// line, and the close button back to the main menu. Reports an ad impression when it opens and
// when the player comes back from the referral page.
#pragma once

#include "framework/TGLabel.h"
#include "framework/TGScene.h"
#include "scenes/AlertView.h"

#include <string>
#include <vector>

class SceneAbout : public TGScene {
public:
    // The pages behind the links, by link target (0–4), and the other configuration values.
    enum LinkTarget {
        PRIVACY_POLICY = 0,
        CUSTOMER_SUPPORT = 1,
        TERMS_OF_USE = 2,
        DEVELOPER = 3,
        PUBLISHER = 4
    };
    static const char* pageForTarget(int target);
    static constexpr const char* kTitle = "Gatewarden";
    static constexpr const char* kPublisherAddress = "www.corvane-mobile.example";
    static constexpr const char* kVersionPrefix = "Version ";

    static engine::Ref<engine::Scene> scene();
    ~SceneAbout() override;

    std::string screenFolder() override { return "screen_ui"; }
    bool doesUseUISheet() override { return true; }
    bool allowInput() override { return !_questionOpen && !_leaving; }
    void addNotifications() override;
    void generate() override;
    void initUI() override;
    void onBackKey() override { _onBackButton(); }
    void _onCallQVXLogAppForeground(engine::Dictionary* payload) override;

    void _onBackButton();
    void _onReferralStore();
    void _toPrivacyPolicy();
    void _toCustomerSupport();
    void _toTermsOfUse();
    void _toTallgrove();
    void _toCorvane();
    void _askQuestion();
    void AlertCallback(bool);
    void AlertCallback2(bool);
    void _toURL(const std::string& url);

    bool questionOpen() const { return _questionOpen; }
    bool referralFlag() const { return _referral; }
    int linkTarget() const { return _linkTarget; }
    AlertView* alert() const { return _alert.get(); }
    // Buttons in the order the screen adds them: referral, developer, publisher, privacy, support,
    // terms, close.
    const std::vector<engine::Ref<TGButtonObject>>& buttons() const { return _buttons; }
    const std::vector<engine::Ref<TGLabel>>& labels() const { return _labels; }
    TGLabel* titleLabel() const { return _title.get(); }

private:
    void _link(int target);

    bool _referral = false;
    bool _questionOpen = false;
    bool _leaving = false;
    int _linkTarget = 0;
    engine::Ref<AlertView> _alert;
    engine::Ref<TGLabel> _title;
    std::vector<engine::Ref<TGLabel>> _labels;
    std::vector<engine::Ref<TGButtonObject>> _buttons;
};
