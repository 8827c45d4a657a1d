// DisplayHealth: a bar picture bound to a number of the value store (the building's health), whose
// horizontal scale shows that number as a fraction of a maximum, clamped to an empty or a full bar.
#pragma once

#include "framework/TGCloud.h"
#include "framework/TGElement.h"

#include <string>

class TGSpriteBatch;

class DisplayHealth : public TGElement {
public:
    // Shows the stored number at once; a maximum of 0 or less shows an empty bar (logged).
    DisplayHealth(TGSpriteBatch* batch, engine::Rect sheetRect, std::string key, float max);

    // Element step; refreshes whenever the stored number differs from the one shown.
    void update(float dt) override;
    // Reads the stored number and scales the bar to it.
    void refresh();

    float shownValue() const { return _shownValue; }
    float max() const { return _max; }
    // 0 to 1.
    float fraction() const { return _fraction; }
    const std::string& key() const { return _key; }

private:
    float _shownValue = 0;
    float _max;
    float _fraction = 1;
    std::string _key;
    TGCloudEntry _entry{_key.c_str()}; // the key's entry, read every frame
};
