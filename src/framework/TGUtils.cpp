// TGUtils: weighted draws, scaled rectangles and text helpers. The animation builders live in
// TGUtilsAnimation.cpp beside the sprite batch they fill.
#include "framework/TGUtils.h"

#include "framework/ConstantsApp.h"
#include "framework/TGFormulas.h"

#include <charconv>
#include <cstdio>

namespace {

int keyAsType(const std::string& key) {
    int type = 0;
    std::from_chars(key.data(), key.data() + key.size(), type);
    return type;
}

} // namespace

void TGUtils::addWeightToDictionary(engine::Dictionary& d, int type, float weight) {
    char key[16];
    std::snprintf(key, sizeof key, "%i", type);
    d.set(key, engine::Value(weight));
}

int TGUtils::getWeightFromDictionary(const engine::Dictionary& d) {
    float sum = 0;
    for (const auto& [key, value] : d)
        sum += value.asFloat();
    double r = TGFormulas::randomDouble() * sum;
    const std::string* lastPositive = nullptr;
    for (const auto& [key, value] : d) {
        float weight = value.asFloat();
        if (r < weight)
            return keyAsType(key);
        r -= weight;
        if (weight > 0)
            lastPositive = &key;
    }
    // Float rounding of the running subtraction can leave r just above the last weight; the draw
    // then belongs to the last candidate that could win, never to "nothing".
    return lastPositive ? keyAsType(*lastPositive) : 0;
}

engine::Rect TGUtils::getScaledRect(const engine::Rect& r) {
    float s = ConstantsApp::scaleConstant();
    return engine::makeRect(r.origin.x * s, r.origin.y * s, r.size.width * s, r.size.height * s);
}

engine::Rect TGUtils::getTileScaledRect(const engine::Rect& r) {
    float s = ConstantsApp::scaleConstant();
    return engine::makeRect(r.origin.x, r.origin.y, r.size.width * s, r.size.height * s);
}

std::string TGUtils::stringToUpper(std::string_view text) {
    std::string upper(text);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return upper;
}
