// ConstantsApp: what depends on the device's screen (configuration, design size, the horizontal
// correction for other aspect ratios, the scale constant of every sheet rectangle and layout
// distance) and a few app-wide numbers. Static only; set once at start-up, read everywhere.
#pragma once

#include "engine/Types.h"
#include "framework/TGGeometry.h"

#include <string>
#include <string_view>

// The screen configuration, 0–4; start-up picks 2 (narrow screens) or 3.
using GRAPHICS_TYPE = int;

class ConstantsApp {
public:
    ConstantsApp() = delete;

    static void setGraphicsType(GRAPHICS_TYPE type, int width, int height);
    static GRAPHICS_TYPE graphicsType() { return _graphicsType; }

    // Screen size, centre and _modXPixel from the director's window size (the design size once the
    // design resolution is set) and the stored CloudKey::WIDTH_ORI/CloudKey::HEIGHT_ORI. The flag changes
    // nothing.
    static void makeScreenSize(bool);
    // The same computation for a given window size.
    static void _makeScreenSize(engine::Size windowSize);

    // 2 for type 3, 4 for type 4, 1 otherwise. In the header: entities read it many times a frame.
    static float scaleConstant() { return _graphicsType == 3 ? 2.0f : _graphicsType == 4 ? 4.0f : 1.0f; }
    // An extra layout factor by screen width; fill is for full-screen backgrounds.
    static float androidScaleConstant(bool fill, bool, bool);

    // Increments the serial counter and returns it: 1, 2, 3 …
    static int INFINITE_COUNTER() { return ++_infiniteCounter; }
    static float POPUP_TIMER_DELAY() { return 0.2f; }
    static float X_OFFSET_DISTANCE() { return 40 * scaleConstant(); }
    static float Y_OFFSET_DISTANCE() { return 25 * scaleConstant(); }
    static int WEAPON_ENUM_COUNT() { return 15; }

    static void setGameState(int state) { _gameState = state; }
    static int getGameState() { return _gameState; }

    static float previewSnapDistance();
    // Extra walking speed of creatures in endless mode; 0 in every other mode.
    static float endlessSpeedMod();
    static float weaponIconsSpacing();
    static TGPoint weaponIconsOffset();
    static TGPoint previewOffset();

    static const std::string& playerID();
    // The ad network's publisher id: configuration, shipped with a default, replaceable by the host.
    static const std::string& publisherID() { return _publisherID; }
    // Takes a 22-character URL-safe Base64 id; anything else is logged and ignored.
    static bool setPublisherID(std::string_view id);

    // Front end: the ad network's zone ids, one per placement (configuration of the build).
    enum class AdZone {
        MenuBanner,
        MenuInterstitial,
        BattleInterstitial,
        ResultBannerAllWaves,
        ResultBanner
    };
    static const char* adZone(AdZone zone) {
        switch (zone) {
        case AdZone::MenuBanner:
            return "4829105736481920573";
        case AdZone::MenuInterstitial:
            return "4829105736481920574";
        case AdZone::BattleInterstitial:
            return "4829105736481920575";
        case AdZone::ResultBannerAllWaves:
            return "4829105736481920576";
        case AdZone::ResultBanner:
            break;
        }
        return "4829105736481920577";
    }

    static inline GRAPHICS_TYPE _graphicsType = 0;
    static inline int _deviceWidth = 0;
    static inline int _deviceHeight = 0;
    static inline engine::Size _screenSize;
    static inline engine::Vec2 _screenCenter;
    static inline engine::Vec2 _screenCenterStage;
    static inline float _modXPixel = 0;
    static inline int _infiniteCounter = 0;
    static inline int _gameState = 0;

private:
    static inline std::string _publisherID = "Zq3Xb8LmT0aPw2Ce5Ry7Nu";
};
