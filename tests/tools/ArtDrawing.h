// A picture of the pack drawn with the pack's own painters, as straight RGBA pixels.
#pragma once

#include "Art.h"
#include "Canvas.h"
#include "Manifest.h"
#include "Painter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace arttest {

struct Drawing {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;

    // 0 outside the picture.
    uint8_t alpha(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return 0;
        return rgba[(static_cast<size_t>(y) * width + x) * 4 + 3];
    }
    int opaque() const {
        int n = 0;
        for (size_t i = 3; i < rgba.size(); i += 4)
            n += rgba[i] > 128 ? 1 : 0;
        return n;
    }
    int widthCovered() const {
        int lo = width, hi = -1;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (alpha(x, y) > 8) {
                    lo = std::min(lo, x);
                    hi = std::max(hi, x);
                }
        return hi < lo ? 0 : hi - lo + 1;
    }
    // How opaque the drawn part is, on average.
    double meanAlphaOfDrawn() const {
        long sum = 0, drawn = 0;
        for (size_t i = 3; i < rgba.size(); i += 4)
            if (rgba[i] > 8) {
                sum += rgba[i];
                ++drawn;
            }
        return drawn ? static_cast<double>(sum) / static_cast<double>(drawn) : 0;
    }
};

// The picture of a manifest name ("IconOrb1", or a strip's name and frame) of w × h design units,
// drawn as the pack draws it for a configuration: scale pixels per unit.
inline Drawing draw(std::string_view group, std::string_view name, int frame, int w, int h, int scale = 1,
                    int graphicsType = 2) {
    const std::string id = "Asset" + std::string(name) + (frame ? std::to_string(frame) : "");
    assetpack::Surface surface(w * scale, h * scale);
    cairo_scale(surface.cr(), scale, scale);
    assetpack::drawArt(surface.cr(),
                       {id, name, group, frame, double(w), double(h), {120, 170, 70}, graphicsType});
    assetpack::Canvas canvas(w * scale, h * scale);
    surface.copyTo(canvas);
    return {w * scale, h * scale, canvas.image().rgba};
}

// The size of a manifest picture in design units (a strip's by its name without the frame).
inline assetpack::PixelSize sizeOf(std::string_view id) {
    for (const assetpack::Group& g : assetpack::groups())
        for (const assetpack::Picture& p : g.pictures)
            if (p.id == id)
                return {p.width, p.height};
    ADD_FAILURE() << id << " is not in the manifest";
    return {0, 0};
}

} // namespace arttest
