// The twenty point-of-interest classes: five location hubs and three challenges for each. A
// challenge derives from its hub and inherits the hub's picture, location name and level type.
#pragma once

#include "definitions/POIDef.h"

#include <string_view>

// The map's points answer their virtual getters from two constant tables, chosen at compile time
// by template arguments. A hub class finds its location row by level number; a challenge class
// derives from its hub, adds its number to the hub's id to find its challenge row, and takes
// whatever it does not override from the hub. The objects hold no data of their own here, so
// changing a row changes every answer drawn from it.
struct LocationRow {
    int hubID;
    std::string_view location;
    std::string_view mission;
    std::string_view asset;
    int x;
    int y;
    std::string_view prerequisite;
};

// Found by searching for poiID, so the order of the rows does not matter, but each id must be
// unique because the first match wins.
struct ChallengeRow {
    int poiID;
    std::string_view mission;
    std::string_view prerequisite;
};

// By LEVEL_TYPE (0–4) and by point id (0–19); null outside and for hub ids in the challenge table.
const LocationRow* locationRowFor(int levelType);
const ChallengeRow* challengeRowFor(int poi);

template <int LEVEL>
class POIHubDef : public POIDef {
public:
    std::string_view asset() const override { return location().asset; }
    std::string_view poiLocation() const override { return location().location; }
    std::string_view poiMission() const override { return location().mission; }
    std::string_view unlockPrerequisite() const override { return location().prerequisite; }
    int poiID() const override { return location().hubID; }
    int poiX() const override { return location().x; }
    int poiY() const override { return location().y; }
    bool isStoryHub() const override { return true; }
    int levelType() const override { return LEVEL; }

protected:
    // LEVEL must be 0 to 4: the lookup returns null for other values and the result is
    // dereferenced here.
    static const LocationRow& location() { return *locationRowFor(LEVEL); }
};

// Challenge NUMBER (1–3) of the hub class HUB.
template <class HUB, int NUMBER>
class POIChallengeDef : public HUB {
public:
    std::string_view poiMission() const override { return challenge().mission; }
    // isLocked() asks this virtual method, so a challenge is locked by its own key and not by its
    // hub's.
    std::string_view unlockPrerequisite() const override { return challenge().prerequisite; }
    // Names the base class directly, so a description later given to a hub would not show up on
    // its challenges; the same holds for unlockID.
    std::string_view poiDescription() const override { return POIDef::poiDescription(); }
    std::string_view unlockID() const override { return POIDef::unlockID(); }
    // Relies on the ids of a location being consecutive: hub 4 with NUMBER 2 is point 6.
    int poiID() const override { return HUB::location().hubID + NUMBER; }
    // NUMBER - 2 gives -1, 0 or 1. Around the Arcade at x 307 the challenges stand at 177, 307 and
    // 437.
    int poiX() const override { return HUB::location().x + (NUMBER - 2) * POIDef::challengeOffsetX(); }
    int poiY() const override {
        // For the Arcade at y 688, challenge 2 stands at 572 and the other two at 666.
        return HUB::location().y -
               (NUMBER == 2 ? POIDef::challengeOffsetY() : POIDef::challengeOffsetSideY());
    }
    // Needed because the hub class it derives from answers true.
    bool isStoryHub() const override { return false; }

private:
    // The challenge table needs a row for every hub id plus 1, 2 and 3, since a missing one would
    // be a null dereference here.
    static const ChallengeRow& challenge() { return *challengeRowFor(HUB::location().hubID + NUMBER); }
};

class POIOddityBarnMainDef : public POIHubDef<0> {};
class POIOddityBarnCh1Def : public POIChallengeDef<POIOddityBarnMainDef, 1> {};
class POIOddityBarnCh2Def : public POIChallengeDef<POIOddityBarnMainDef, 2> {};
class POIOddityBarnCh3Def : public POIChallengeDef<POIOddityBarnMainDef, 3> {};

class POIArcadeMainDef : public POIHubDef<1> {};
class POIArcadeCh1Def : public POIChallengeDef<POIArcadeMainDef, 1> {};
class POIArcadeCh2Def : public POIChallengeDef<POIArcadeMainDef, 2> {};
class POIArcadeCh3Def : public POIChallengeDef<POIArcadeMainDef, 3> {};

class POILateshiftMainDef : public POIHubDef<2> {};
class POILateshiftCh1Def : public POIChallengeDef<POILateshiftMainDef, 1> {};
class POILateshiftCh2Def : public POIChallengeDef<POILateshiftMainDef, 2> {};
class POILateshiftCh3Def : public POIChallengeDef<POILateshiftMainDef, 3> {};

class POIHarvestideMainDef : public POIHubDef<3> {};
class POIHarvestideCh1Def : public POIChallengeDef<POIHarvestideMainDef, 1> {};
class POIHarvestideCh2Def : public POIChallengeDef<POIHarvestideMainDef, 2> {};
class POIHarvestideCh3Def : public POIChallengeDef<POIHarvestideMainDef, 3> {};

// The argument is the level, not the hub id: level 4 has hub id 16, so its third challenge is
// point 19.
class POIHallOfEchoesMainDef : public POIHubDef<4> {};
class POIHallOfEchoesCh1Def : public POIChallengeDef<POIHallOfEchoesMainDef, 1> {};
class POIHallOfEchoesCh2Def : public POIChallengeDef<POIHallOfEchoesMainDef, 2> {};
class POIHallOfEchoesCh3Def : public POIChallengeDef<POIHallOfEchoesMainDef, 3> {};
