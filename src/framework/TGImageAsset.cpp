// Reading and writing the six items of a sheet picture.
#include "framework/TGImageAsset.h"

#include "framework/TGStringParser.h"

#include <cmath>

bool TGImageAsset::loadFromDict(const engine::Dictionary& d) {
    using Kind = engine::Value::Kind;
    bool whole = true;
    auto item = [&](const char* name, Kind kind) -> const engine::Value& {
        const engine::Value& value = d.get(name);
        whole = whole && value.kind() == kind;
        return value;
    };
    assetId = item("assetid", Kind::String).asString();
    rect = item("rect", Kind::Rect).asRect();
    tilePoint = item("point", Kind::Point).asPoint();
    tiled = item("istiled", Kind::Bool).asBool();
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
    parser.addDataTypeInt(static_cast<int>(std::floor(tileSize.x)), "tilesizex");
    parser.addDataTypeInt(static_cast<int>(std::floor(tileSize.y)), "tilesizey");
}
