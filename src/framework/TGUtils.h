// TGUtils: weighted random choice over a dictionary, sheet rectangles scaled to the device, animation
// building from sheet pictures, and small text helpers. Static only.
#pragma once

#include "engine/Types.h"
#include "engine/Value.h"
#include "framework/TGGeometry.h"

#include <string>
#include <string_view>
#include <vector>

class TGSpriteBatch;

class TGUtils {
public:
    TGUtils() = delete;

    // d[type as "%i"] := weight; an existing type keeps its place in the order.
    static void addWeightToDictionary(engine::Dictionary& d, int type, float weight);
    // A type drawn with probability proportional to its weight, keys taken in insertion order;
    // 0 when the dictionary is empty or every weight is 0.
    static int getWeightFromDictionary(const engine::Dictionary& d);

    // Builds the animation name on the batch from the listed sheet pictures, once per batch.
    static void parseAnimation(std::string_view name, const std::vector<std::string>& assetIds,
                               TGSpriteBatch* batch);
    // The same with the pictures prefix + number ("%s%i") for every number of the range.
    static void parseAnimation(std::string_view name, std::string_view prefix, TGRange range,
                               TGSpriteBatch* batch);

    // x, y, width and height × the scale constant.
    static engine::Rect getScaledRect(const engine::Rect& r);
    // Width and height × the scale constant; the origin unchanged.
    static engine::Rect getTileScaledRect(const engine::Rect& r);

    // ASCII letters in upper case; other bytes as they are.
    static std::string stringToUpper(std::string_view text);
};
