// Summon meter and summon icon.
#include "entities/EntitySummonTimer.h"

#include "definitions/ConstantsGame.h"
#include "framework/TGCloud.h"
#include "framework/TGCloudEntries.h"
#include "framework/TGCloudKeys.h"
#include "framework/TGUtilSound.h"
#include "framework/TGUtils.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>

namespace {

// "summon_0" is the full meter (picture 9), "summon_8" the nearly empty one (picture 1).
constexpr int kSteps = 8;
const std::array<std::string, kSteps + 1> kStepNames = {"summon_0", "summon_1", "summon_2",
                                                        "summon_3", "summon_4", "summon_5",
                                                        "summon_6", "summon_7", "summon_8"};
constexpr const char* kChargePictures = "AssetUISummonCharge";
constexpr float kStepDuration = 0.2f;

const std::string kReadySound = "sounds/hm_summon_ready.mp3";

constexpr uint8_t kGrey = 100;

} // namespace

EntitySummonIcon::EntitySummonIcon(TGSpriteBatch* batch, engine::Rect sheetRect)
    : TGElement(batch, sheetRect, true) {
    doUseAction();
}

void EntitySummonIcon::setState(int state) {
    if (state == _state)
        return;
    _state = state;
    if (state >= STATE_READY && state <= STATE_USED)
        setColorToR(kGrey, kGrey, kGrey);
}

void EntitySummonIcon::update(float dt) {
    TGElement::update(dt);
    if (_state != STATE_READY)
        return;
    _pulseAngle += 150 * dt;
    _brightness = 77 * std::sin(_pulseAngle * std::numbers::pi_v<float> / 180.0f) + 77;
    auto grey = static_cast<uint8_t>(_brightness + kGrey);
    setColorToR(grey, grey, grey);
}

EntitySummonTimer::EntitySummonTimer(TGSpriteBatch* batch, engine::Rect sheetRect) {
    // Built here rather than in the base constructor, so that initAnimations is this class's.
    construct(batch, sheetRect);
}

void EntitySummonTimer::initAnimations(TGSpriteBatch* batch) {
    for (int step = 0; step <= kSteps; ++step) {
        TGUtils::parseAnimation(kStepNames[step], kChargePictures,
                                TGPointMath::TGMakeRange(kSteps + 1 - step, 1), batch);
        // Built now: the charge shows its next step in the middle of a fight.
        prepareAnimation(kStepNames[step], kStepDuration, -1);
    }
}

void EntitySummonTimer::update(float) {
    updateDisplay();
}

bool EntitySummonTimer::ready() const {
    return TGCloud::instance()->getNumber(CloudEntry::NUMBER_GAME_TIME_SUMMON) <= 0;
}

void EntitySummonTimer::doCooldown(float seconds) {
    TGCloud::instance()->setNumber(CloudKey::NUMBER_GAME_TIME_SUMMON, seconds == 0 ? 0.01f : seconds);
    _fullCharge = ConstantsGame::summonCooldownTime();
    if (_symbol)
        _symbol->doUseAction();
}

void EntitySummonTimer::doCooldownCompleteAndFlash(bool) {
    TGCloud::instance()->setNumber(CloudKey::NUMBER_GAME_TIME_SUMMON, 0);
    TGCloud::instance()->soundManager()->playEffect(kReadySound);
    _showStep(0);
    if (_symbol)
        _symbol->doReadyAction();
}

void EntitySummonTimer::updateDisplay() {
    float remaining = TGCloud::instance()->getNumber(CloudEntry::NUMBER_GAME_TIME_SUMMON);
    if (!(remaining > 0))
        return;
    // A meter whose charge was stored without doCooldown (or a remaining time above the full
    // charge) still shows one of its eight steps.
    float full = _fullCharge > 0 ? _fullCharge : ConstantsGame::summonCooldownTime();
    int step = static_cast<int>(std::ceil(remaining / full * kSteps));
    _showStep(std::clamp(step, 1, kSteps));
}

void EntitySummonTimer::_showStep(int step) {
    // The full meter is restarted on every flash; a charging step only when it changes, so a
    // frame of the charge allocates nothing.
    if (step == _shownStep && step != 0)
        return;
    _shownStep = step;
    runAnimation(kStepNames[step], kStepDuration, -1);
}
