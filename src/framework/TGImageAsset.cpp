// Reading and writing the six items of a sheet picture.
#include "framework/TGImageAsset.h"

#include "framework/TGStringParser.h"

#include <cmath>
#include <limits>

namespace {

// floor(value) as an int, saturating: a cell size read from INT_MAX becomes 2^31 as a float.
int wholeCells(float value) {
    double floored = std::floor(static_cast<double>(value));
    // Written as a negated comparison so that NaN, which fails every ordering test, also ends here
    // instead of reaching the cast.
    if (!(floored > std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    if (floored >= 2147483647.0)
        return std::numeric_limits<int>::max();
    return static_cast<int>(floored);
}

} // namespace

bool TGImageAsset::loadFromDict(const engine::Dictionary& d) {
    using Kind = engine::Value::Kind;
    bool whole = true;
    auto item = [&](const char* name, Kind kind) -> const engine::Value& {
        const engine::Value& value = d.get(name);
        // A wrong kind only clears the flag; reading goes on, so the remaining fields are still
        // filled when the result is false.
        whole = whole && value.kind() == kind;
        return value;
    };
    assetId = item("assetid", Kind::String).asString();
    rect = item("rect", Kind::Rect).asRect();
    tilePoint = item("point", Kind::Point).asPoint();
    tiled = item("istiled", Kind::Bool).asBool();
    // INT_MAX is not representable as a float and becomes 2^31; wholeCells turns it back into
    // INT_MAX on saving.
    float width = static_cast<float>(item("tilesizex", Kind::Int).asInt());
    float height = static_cast<float>(item("tilesizey", Kind::Int).asInt());
    tileSize = {width, height};
    return whole;
}

void TGImageAsset::saveData(TGStringParser& parser) {
    parser.addDataTypeString(assetId, "assetid");
    parser.addDataTypeRectangle(rect, "rect");
    parser.addDataTypeTGPoint(TGPointMath::makeFromCGPoint(tilePoint), "point");
    parser.addDataTypeBool(tiled, "istiled");
    // Cell sizes are floats in memory but integers in the file, so 31.7 is saved as 31. The names
    // must match those loadFromDict asks for.
    parser.addDataTypeInt(wholeCells(tileSize.x), "tilesizex");
    parser.addDataTypeInt(wholeCells(tileSize.y), "tilesizey");
}
