// POIDef: a point of interest of the world map, a location's story chapter (its hub) or one of the
// three challenges around it: where the map draws it, its titles and picture, the location its
// battle is built for and the unlock key that opens it. One class per point; the hub classes answer
// from the location table and their challenges from the challenge table (POIDefs.cpp).
#pragma once

#include "engine/Object.h"

#include <string_view>

class POIDef : public engine::Object {
public:
    // Image key of the story-chapter marker on the map.
    virtual std::string_view asset() const { return "AssetMapOddityBarn1"; }
    virtual std::string_view poiLocation() const { return "Location"; }
    virtual std::string_view poiMission() const { return "Mission"; }
    // Lines separated by ';'.
    virtual std::string_view poiDescription() const { return "?????;?????;?????"; }
    // The key that must have a level above 0 for the point to open.
    virtual std::string_view unlockPrerequisite() const { return "no_prerequisite"; }
    virtual std::string_view unlockID() const { return "no_id_assigned"; }
    virtual int poiID() const { return -1; }
    // Map position in design units.
    virtual int poiX() const { return 0; }
    virtual int poiY() const { return 0; }
    virtual bool isStoryHub() const { return false; }
    // Open with "no_prerequisite"; otherwise locked exactly while the prerequisite's level is 0.
    virtual bool isLocked() const;
    // The LEVEL_TYPE the battle is built for.
    virtual int levelType() const { return 0; }

    // Where challenges stand around their hub: 1 at (−x, −side), 2 at (0, −y), 3 at (+x, −side).
    static int challengeOffsetX() { return 130; }
    static int challengeOffsetY() { return 116; }
    static int challengeOffsetSideY() { return 22; }
};
