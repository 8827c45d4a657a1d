// Wave arrow and wave banner.
#include "entities/EntityWaveArrow.h"

#include "engine/NotificationCenter.h"
#include "engine/Value.h"
#include "framework/ConstantsApp.h"
#include "framework/TGCloud.h"
#include "framework/TGCloudKeys.h"
#include "framework/TGEvents.h"

#include <cstdio>

// Runs two short-lived HUD notices on the element's life timer: an arrow that blinks by switching
// its opacity and a banner that carries a wave number. Each update takes the base step first and
// then its own timing, and doDeath ends a notice by raising the remove flag. A banner that has
// left the scene can be reused: canShowAgain has to be true before showAgain resets its place,
// slide flags, number and life.
EntityWaveArrow::EntityWaveArrow(TGSpriteBatch* batch, engine::Rect sheetRect)
    : TGElement(batch, sheetRect, true) {
    setAnchorPoint({0.5f, 0});
    setMovesWithCamera(true);
    setLifeTimer(4);
    // The element base's destructor removes every observation of this object.
    engine::NotificationCenter::instance().observe(ConstantsEvent::EVENT_CHANGE_QUADRANT, this,
                                                   [this](engine::Dictionary*) { doDeath(); });
}

void EntityWaveArrow::update(float dt) {
    TGElement::update(dt);
    _blinkTimer -= dt;
    // Any opacity other than 0 counts as shown and goes to 0 next. The timer restarts at 0.5
    // without carrying the overshoot over, so a long frame still makes a single switch.
    if (_blinkTimer < 0) {
        _blinkTimer = 0.5f;
        setOpacity(getOpacity() == 0 ? 255 : 0);
    }
}

void EntityWaveArrow::doDeath() {
    setRemoveFlag(true);
}

DisplayWaveIndicator::DisplayWaveIndicator(TGSpriteBatch* batch, engine::Rect sheetRect, int wave,
                                           float scale)
    : TGElement(batch, sheetRect, true), _bannerScale(scale) {
    float s = ConstantsApp::scaleConstant();
    setAnchorPoint({0.5f, 0.5f});
    setScale(scale);
    _placeAtStart();

    engine::Size bounds = currentBounds().size;
    auto options = engine::Dictionary::create();
    options->set("offset", engine::Vec2{0.005f * bounds.width / s, 0.22f * bounds.height / s});
    options->set("color", ConstantsEvent::colorText({255, 255, 255}));
    options->set("shadow", engine::Vec2{1, 1});
    char text[16];
    std::snprintf(text, sizeof text, "%i", wave);
    _label = engine::make<TGLabel>(text, "fonts/hmITC.fnt", 0.0f, options.get(), 0.5f * scale);
    _label->setLabelAnchor({0.6f, 0.5f});
    _secondaryNode = engine::make<engine::Node>();
    _secondaryNode->addChild(engine::Ref<engine::Node>(_label->secondaryNode()));
    setLifeTimer(3);
}

void DisplayWaveIndicator::_placeAtStart() {
    setPosition(
        TGPointMath::makeX(ConstantsApp::_screenCenter.x, 0.2f * ConstantsApp::_screenSize.height, 0));
}

// The remove flag alone is not enough: the sprite and the secondary node must both be without a
// parent, or a banner still in the scene would be taken. The scale has to match exactly because
// showAgain keeps the label built at 0.5 · scale.
bool DisplayWaveIndicator::canShowAgain(float scale) const {
    return removeFlag() && scale == _bannerScale && _label && !(_sprite && _sprite->parent()) &&
           !(_secondaryNode && _secondaryNode->parent());
}

void DisplayWaveIndicator::showAgain(int wave) {
    // The numbers a new banner and its label would have taken, so later elements keep theirs.
    _serialNumber = ConstantsApp::INFINITE_COUNTER();
    ConstantsApp::INFINITE_COUNTER();
    _placeAtStart();
    _sliding = false;
    _slidingIn = false;
    _leaving = false;
    setRemoveFlag(false);
    char text[16];
    std::snprintf(text, sizeof text, "%i", wave);
    _label->setLabelText(text);
    // doDeath detaches the label's container, so it is put back here; the parent check avoids
    // adding it twice after an end that left it attached.
    if (_secondaryNode && !_label->secondaryNode()->parent())
        _secondaryNode->addChild(engine::Ref<engine::Node>(_label->secondaryNode()));
    setLifeTimer(3);
}

void DisplayWaveIndicator::update(float dt) {
    TGElement::update(dt);
    if (removeFlag())
        return;
    // Checked before the slide, so a summon that starts in the last second removes the banner
    // without starting one.
    if (TGCloud::instance()->getBoolean(CloudKey::BOOL_SUMMONING)) {
        doDeath();
        return;
    }
    // Started once: restarting a finished slide would announce its arrival every frame.
    if (!_leaving && lifeTimer() < 1) {
        _leaving = true;
        _startSlide(false);
    }
}

void DisplayWaveIndicator::doDeath() {
    if (engine::Node* container = _label ? _label->secondaryNode() : nullptr)
        container->removeFromParent(true);
    setRemoveFlag(true);
}
