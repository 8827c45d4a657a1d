// Where the battle HUD puts the pictures the item-bar panel lies over, from the game's own layout
// constants, so that the panel can leave them clear. Everything is in the panel picture's design
// units, its top left corner at (0, 0): the HUD scales the panel by the same layout factor as the
// slots, and the pack's pixel scale is the configuration's scale constant.
#pragma once

#include "Painter.h"

#include <array>

namespace assetpack {

struct ItemBarLayout {
    std::array<Point, 5> slots{}; // the slot icons' centres
    double slotSide = 0;          // a slot icon's side
    Point meter{};                // the summon meter's centre
    double meterSide = 0;         // the meter picture's side
    Point score{};                // the coin counter's place (its digits start a little to the right)

    // Half the side of a slot's clear well: the icon and its antialiased edge.
    double wellHalf() const { return slotSide / 2 + 0.5; }
    // The dark rim drawn on the frame around each well.
    static constexpr double kRim = 1.5;
    // The radius the meter's disc must stay within to keep clear of the last slot and its rim.
    double meterRoom() const { return meter.y - slots.back().y - wellHalf() - kRim; }
};

// The layout for a graphics type the pack draws for (2 or 3).
ItemBarLayout itemBarLayout(int graphicsType);

} // namespace assetpack
