// SceneAbout: layout, the links behind their question, the referral and its one report.
#include "scenes/SceneAbout.h"

#include "bridge/NativeBridge.h"
#include "bridge/WrapperClass.h"
#include "engine/Log.h"
#include "engine/Services.h"
#include "framework/ConstantsApp.h"
#include "framework/TGCloud.h"
#include "framework/TGEvents.h"
#include "framework/TGUtilAssetManager.h"
#include "scenes/FrontEnd.h"
#include "scenes/SceneFactories.h"

#include <cstdio>

namespace {

// One string serves as the message name, the callback name and the group name, so the destructor
// can remove the callback by it.
constexpr const char* kAdAnalytics = "LogAnalyticsEventWithContextAD";
constexpr engine::Color3 kTextColour{90, 48, 49};
constexpr engine::Color3 kLinkColour{132, 70, 73};

// The moment goes into the log line only; the message sent carries the same three fields each
// time.
void sendImpression(const char* moment) {
    engine::log("LogAnalyticsEventWithContextAD for ad_action %s", moment);
    NativeBridge::instance().send(
        kAdAnalytics, {{"placement", "More_Corvane"}, {"creative", "Main_Button"}, {"type", "Impression"}});
}

// A title takes its fixed colour and its shadow from the options, and the colour argument is
// ignored. Other labels have no shadow and are coloured after they are made.
engine::Ref<TGLabel> makeLabel(const std::string& text, float fontScale, engine::Color3 colour, bool title) {
    auto options = engine::Dictionary::create();
    options->set("anchor", engine::Value(engine::Vec2{0.5f, 0.5f}));
    if (title) {
        options->set("color", ConstantsEvent::colorText({176, 191, 135}));
        options->set("shadow", engine::Value(engine::Vec2{1, 1}));
    }
    auto label = engine::make<TGLabel>(text, FrontEnd::kFont, 0.0f, options.get(), fontScale);
    if (!title)
        label->setLabelColor(colour);
    return label;
}

} // namespace

const char* SceneAbout::pageForTarget(int target) {
    switch (target) {
    case PRIVACY_POLICY:
        return "https://www.corvane-mobile.example/privacy";
    case CUSTOMER_SUPPORT:
        return "https://www.corvane-mobile.example/support/games";
    case TERMS_OF_USE:
        return "https://www.corvane-mobile.example/terms";
    case DEVELOPER:
        return "https://www.tallgrove-studio.example/";
    // PUBLISHER ends here, as does a number outside the enum, so the result is never null.
    default:
        return "https://www.corvane-mobile.example/";
    }
}

engine::Ref<engine::Scene> SceneAbout::scene() {
    return TGScene::scene<SceneAbout>();
}

SceneAbout::~SceneAbout() {
    // Pairs with the registration in addNotifications, so the callback does not outlive the scene.
    NativeBridge::instance().removeGroup(kAdAnalytics);
}

void SceneAbout::addNotifications() {
    TGScene::addNotifications();
    NativeBridge::instance().registerCallback(kAdAnalytics, kAdAnalytics, [](const engine::Dictionary&) {
        engine::log("Called LogAnalyticsEventWithContextAD");
    });
}

// Clears the referral and question state, so the screen starts with no impression pending and
// input not held back by a question.
void SceneAbout::generate() {
    _referral = false;
    engine::Ref<TGElement> background = FrontEnd::addScreenPicture(*this);
    background->setColorToR(255, 255, 255);
    _questionOpen = false;
    _linkTarget = 0;
}

// Offsets are in points from the screen centre, times s for the screen and a for the larger
// pictures of graphics types 3 and up: 100 points with s = 2 and a = 1.12 become 224. Plain labels
// are gathered in _labels and added at the end, while each button is added and stored as it is
// made. The order of the button calls is therefore the order that buttons() promises; a new button
// in between shifts the indices after it.
void SceneAbout::initUI() {
    float s = ConstantsApp::scaleConstant();
    float a = ConstantsApp::graphicsType() >= 3 ? 1.12f : 1.0f;
    // Added at the left edge and subtracted at the right, so the two corner buttons shift by the
    // same amount in opposite directions; the centred pieces don't use it.
    float m = ConstantsApp::_modXPixel;
    float w = ConstantsApp::_screenSize.width;
    engine::Vec2 c = ConstantsApp::_screenCenter;
    TGSpriteBatch* ui = spriteBatch(1);
    TGUtilAssetManager* assets = TGCloud::instance()->assetManager();

    auto at = [](TGElement* element, float x, float y) { element->setPosition(TGPointMath::makeX(x, y, 0)); };
    auto picture = [&](const char* asset, float scale) {
        auto element = engine::make<TGElement>(ui, assets->getScaledRectByAssetId(asset), true);
        element->setAnchorPoint({0.5f, 0.5f});
        element->setScale(scale);
        return element;
    };
    auto button = [&](engine::Ref<TGElement> element, void (SceneAbout::*action)()) {
        // The selector copies action, because the press comes long after this lambda's arguments
        // are gone. It also holds a plain this, so it is valid only as long as the scene.
        auto made =
            engine::make<TGButtonObject>(element, this, TGSelector([this, action] { (this->*action)(); }));
        addUIElement(made, 0);
        _buttons.push_back(made);
        return made;
    };

    _title = makeLabel(kTitle, 0.32f * a, kTextColour, true);
    at(_title.get(), c.x, c.y - 129 * s * a);
    addElement(_title, 0);

    auto created = makeLabel("Created By", 0.28f * a, kTextColour, false);
    at(created.get(), c.x, c.y - 85 * s * a);
    _labels.push_back(created);
    auto logo = picture("AssetLogoCorvaneKLX1", a);
    // A caption and its picture share a base offset: here the caption is at -85 and the logo 35
    // points below it, at -50. The developer and publisher pairs below work the same way.
    at(logo.get(), c.x + 15 * s * a, c.y - 85 * s * a + 35 * s * a);
    addElement(logo, 0);

    auto referral = picture("AssetUICorvaneButton1", a);
    at(referral.get(), 50 * s * a + m, 30 * s * a);
    button(referral, &SceneAbout::_onReferralStore);
    sendImpression("On Load");

    auto developed = makeLabel("Developed By", 0.28f * a, kTextColour, false);
    at(developed.get(), c.x - 90 * s * a, c.y - 10 * s * a);
    _labels.push_back(developed);
    auto developer = picture("AssetLogoTallgrove1", a);
    at(developer.get(), c.x - 90 * s * a, c.y - 10 * s * a + 35 * s * a);
    button(developer, &SceneAbout::_toTallgrove);

    auto published = makeLabel("Published By", 0.28f * a, kTextColour, false);
    at(published.get(), c.x + 90 * s * a, c.y - 10 * s * a);
    _labels.push_back(published);
    auto publisher = picture("AssetLogoCorvaneMobile1", 0.9f * a);
    at(publisher.get(), c.x + 90 * s * a - 3 * s * a, c.y - 10 * s * a + 40 * s * a);
    button(publisher, &SceneAbout::_toCorvane);

    auto visit = makeLabel("Visit us at:", 0.2f * a, kTextColour, false);
    at(visit.get(), c.x, c.y + 68 * s * a);
    _labels.push_back(visit);
    auto address = makeLabel(kPublisherAddress, 0.26f * a, kTextColour, false);
    at(address.get(), c.x, c.y + 78 * s * a);
    _labels.push_back(address);

    struct Link {
        const char* caption;
        float dx;
        void (SceneAbout::*action)();
    };
    // The three links stand in one row, 122 points apart around the centre. Their buttons wrap
    // labels instead of sheet pictures, so the text itself is what the player presses.
    for (const Link& link : {Link{"Privacy Policy", -122, &SceneAbout::_toPrivacyPolicy},
                             Link{"Customer Support", 0, &SceneAbout::_toCustomerSupport},
                             Link{"Terms of Use", 122, &SceneAbout::_toTermsOfUse}}) {
        auto label = makeLabel(link.caption, 0.2f * a, kLinkColour, false);
        at(label.get(), c.x + link.dx * s * a, c.y + 93 * s * a);
        button(label, link.action);
    }

    char version[128];
    // snprintf cuts a long version string to 127 characters and the closing null, so the buffer
    // can't overflow.
    std::snprintf(version, sizeof version, "%s%s", kVersionPrefix,
                  engine::Services::host().packageVersion().c_str());
    auto versionLabel = makeLabel(version, 0.18f * a, kTextColour, false);
    at(versionLabel.get(), c.x, c.y + 107 * s * a);
    _labels.push_back(versionLabel);

    auto close = engine::make<TGElement>(ui, assets->getScaledRectByAssetId("AssetShopClose1"), true);
    // The anchor puts a corner of the picture, not its centre, at the position near the screen's
    // right edge.
    close->setAnchorPoint({1, 1});
    at(close.get(), w - 2 * s * a - m, 2 * s * a);
    button(close, &SceneAbout::_onBackButton);

    for (const auto& label : _labels)
        addElement(label, 0);
}

// Acts only on the first return after a referral press. The flag is cleared before the report, so
// one press gives at most one "On Exit Referral", and other returns to the foreground are ignored.
void SceneAbout::_onCallQVXLogAppForeground(engine::Dictionary* payload) {
    if (!_referral)
        return;
    _referral = false;
    sendImpression("On Exit Referral");
    TGScene::_onCallQVXLogAppForeground(payload);
}

void SceneAbout::_onBackButton() {
    // Once: a second press in the fade would open a second menu.
    if (_leaving)
        return;
    // This also makes allowInput false for the rest of the fade. The test above is still needed,
    // because onBackKey calls this method directly.
    _leaving = true;
    FrontEnd::playEffect(FrontEnd::kButtonSound);
    SceneFactories::replaceWith(SceneFactories::mainMenu);
    FrontEnd::playEffect(FrontEnd::kSwitchSound);
}

void SceneAbout::_onReferralStore() {
    // Set before the call that opens the referral, so the flag is already there when the app
    // returns to the foreground.
    _referral = true;
    FrontEnd::playEffect(FrontEnd::kButtonSound);
    WrapperClass::getShared()->onClickCorvane();
}

// All five link buttons come through here. The target is stored first because the page is looked
// up only when the player confirms, and a press during an open question is dropped so that it
// can't change the target under it.
void SceneAbout::_link(int target) {
    if (_questionOpen)
        return;
    _linkTarget = target;
    _askQuestion();
}

void SceneAbout::_toPrivacyPolicy() {
    _link(PRIVACY_POLICY);
}
void SceneAbout::_toCustomerSupport() {
    _link(CUSTOMER_SUPPORT);
}
void SceneAbout::_toTermsOfUse() {
    _link(TERMS_OF_USE);
}
void SceneAbout::_toTallgrove() {
    _link(DEVELOPER);
}
void SceneAbout::_toCorvane() {
    _link(PUBLISHER);
}

void SceneAbout::_askQuestion() {
    // Makes allowInput false until one of the two callbacks clears it; both have to do so, or the
    // screen would stay deaf. The scene keeps the alert in _alert for as long as the question is
    // open.
    _questionOpen = true;
    _alert = AlertView::show(
        this, "", "Leaving the app?", "Confirm", "Cancel", [this] { AlertCallback(true); },
        [this] { AlertCallback2(true); }, true);
}

// Confirm: opens the page for the stored target, then frees the screen for input and lets go of
// the alert. The player stays on this scene, so another link can be chosen afterwards.
void SceneAbout::AlertCallback(bool) {
    _toURL(pageForTarget(_linkTarget));
    _questionOpen = false;
    _alert = nullptr;
}

// Cancel: the same clean-up without opening a page. _linkTarget keeps its old value, which the
// next _link overwrites.
void SceneAbout::AlertCallback2(bool) {
    _questionOpen = false;
    _alert = nullptr;
}

void SceneAbout::_toURL(const std::string& url) {
    engine::Services::host().openURL(url);
}
