// DisplayHealth: the bar's refresh and its clamping.
#include "entities/DisplayHealth.h"

#include "engine/Log.h"
#include "framework/TGCloud.h"

#include <algorithm>

DisplayHealth::DisplayHealth(TGSpriteBatch* batch, engine::Rect sheetRect, std::string key, float max)
    : TGElement(batch, sheetRect, true), _max(max), _key(std::move(key)) {
    if (!(_max > 0))
        engine::log("DisplayHealth: maximum %f for %s; the bar stays empty", _max, _key.c_str());
    // Shown from the start: a bar made while the number is 0 must not look full until it changes.
    refresh();
}

void DisplayHealth::update(float dt) {
    TGElement::update(dt);
    float stored = TGCloud::instance()->getNumber(_entry);
    if (stored != _shownValue)
        refresh();
}

void DisplayHealth::refresh() {
    _shownValue = TGCloud::instance()->getNumber(_entry);
    float fraction = _max > 0 ? _shownValue / _max : 0.0f;
    // A damaged store may hold a value that is not a number: an empty bar, not a NaN scale.
    _fraction = fraction >= 0 ? std::min(fraction, 1.0f) : 0.0f;
    setScaleX(_fraction);
}
