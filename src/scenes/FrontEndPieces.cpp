/*
 * Builds the pictures, buttons, labels and split texts of a screen, adds each to the caller's
 * scene and hands back a reference for later changes. Pictures find their rectangles by asset id
 * in the asset manager held by TGCloud, so ensureSheetsRegistered has to run before them when no
 * earlier scene filled it. Motion runs over events: slideFrom ties an element to the slide-in and
 * slide-out, slideInDue tells a scene when to post the first, and leaveOnce posts the second
 * before it replaces the scene. Timers and leaving flags belong to the caller and come in by
 * reference.
 */
#include "scenes/FrontEndPieces.h"

#include "engine/Log.h"
#include "engine/NotificationCenter.h"
#include "engine/Services.h"
#include "framework/ConstantsApp.h"
#include "framework/TGCloud.h"
#include "framework/TGEvents.h"
#include "framework/TGSpriteBatchDefinition.h"
#include "framework/TGUtilAssetManager.h"
#include "framework/TGUtilSound.h"

namespace FrontEnd {

namespace {

TGUtilAssetManager* assets() {
    return TGCloud::instance()->assetManager();
}

// The colour travels as text, so kTextColor becomes "{176,191,135}", while shadow and anchor are
// passed as vectors.
engine::Ref<engine::Dictionary> labelOptions(engine::Color3 color) {
    auto options = engine::Dictionary::create();
    options->set("color", engine::Value("{" + std::to_string(color.r) + "," + std::to_string(color.g) + "," +
                                        std::to_string(color.b) + "}"));
    options->set("shadow", engine::Value(engine::Vec2{1, 1}));
    options->set("anchor", engine::Value(engine::Vec2{0.5f, 0.5f}));
    return options;
}

} // namespace

void ensureSheetsRegistered() {
    TGUtilAssetManager* manager = assets();
    // One registered name counts as done, so repeated calls add nothing.
    if (!manager->getNameList().empty())
        return;
    // The loading scene's order.
    for (const char* sheet :
         {"effects", "l1_game", "l2_game", "l3_game", "l4_game", "l5_game", "ui", "hud", "summon"}) {
        std::string path = TGSpriteBatchDefinition::dataPath(sheet);
        auto text = engine::Services::files().readFile(path);
        if (!text) {
            // A missing definition costs only its own sheet; the loop goes on with the rest.
            engine::log("No sheet definition %s", path.c_str());
            continue;
        }
        manager->addImageAssetsFromSheetText(*text);
    }
}

engine::Ref<TGElement> addPicture(TGScene* scene, TGSpriteBatch* batch, std::string_view assetId, TGPoint at,
                                  engine::Vec2 anchor, bool onScreen) {
    auto element = engine::make<TGElement>(batch, assets()->getScaledRectByAssetId(assetId), true);
    element->setAnchorPoint(anchor);
    element->setMovesWithCamera(onScreen);
    element->setPosition(at);
    scene->addElement(element, 0);
    return element;
}

void showPicture(TGElement* element, std::string_view assetId) {
    element->setTextureRect(assets()->getScaledRectByAssetId(assetId));
}

engine::Ref<TGButtonObject> addButton(TGScene* scene, TGSpriteBatch* batch, std::string_view assetId,
                                      TGPoint at, engine::Vec2 anchor, TGSelector callback, float scale) {
    auto button = scene->addButtonAtX(at.x, at.y, batch, std::string(assetId), std::move(callback), anchor);
    button->element()->setScale(scale);
    // The margin is one point in scaled units on each side: with s = 2, a 40 × 30 picture gets the
    // rectangle (-2, -2, 44, 34). The scale has to be set before the bounds are read.
    float s = ConstantsApp::scaleConstant();
    engine::Size size = button->element()->currentBounds().size;
    button->setHitRect(engine::makeRect(-s, -s, size.width + 2 * s, size.height + 2 * s));
    return button;
}

engine::Ref<TGLabel> addLabel(TGScene* scene, const std::string& text, float scale, engine::Color3 color,
                              TGPoint at) {
    auto label = engine::make<TGLabel>(text, kFont, 0, labelOptions(color).get(), scale);
    label->setMovesWithCamera(true);
    label->setPosition(at);
    scene->addElement(label, 0);
    return label;
}

std::vector<engine::Ref<TGLabel>> addLines(TGScene* scene, std::string_view text, float lineStep, float scale,
                                           float x, float y) {
    std::vector<engine::Ref<TGLabel>> lines;
    size_t start = 0;
    // The <= keeps an empty last line: "a;" gives "a" and an empty label, and an empty text still
    // gives one empty label.
    while (start <= text.size()) {
        size_t end = text.find(';', start);
        if (end == std::string_view::npos)
            end = text.size();
        float lineY = y + lineStep * static_cast<float>(lines.size());
        lines.push_back(addLabel(scene, std::string(text.substr(start, end - start)), scale, kTextColor,
                                 TGPointMath::makeX(x, lineY, 0)));
        start = end + 1;
    }
    return lines;
}

void slideFrom(TGElement* element, TGPoint offset) {
    element->setSlideOffset(offset, true, ConstantsEvent::EVENT_SLIDE_IN, ConstantsEvent::EVENT_SLIDE_OUT);
}

// With timer 0.25 and dt 0.1 the timer goes 0.15, 0.05, -0.05, and the third call answers true.
// Later calls stop at the first test, and so does a timer that starts at 0.
bool slideInDue(float& timer, float dt) {
    if (timer <= 0)
        return false;
    timer -= dt;
    return timer <= 0;
}

void showButton(TGButtonObject* button, bool shown) {
    button->setButtonAsActive(shown);
    button->element()->setVisible(shown);
}

void leaveOnce(bool& leaving, const SceneFactory& next) {
    if (leaving)
        return;
    leaving = true;
    TGUtilSound* sound = TGCloud::instance()->soundManager();
    sound->playEffect("sounds/button.mp3");
    sound->playEffect("sounds/screen_switch.mp3");
    engine::NotificationCenter::instance().post(ConstantsEvent::EVENT_SLIDE_OUT);
    SceneFactories::replaceWith(next);
}

} // namespace FrontEnd
