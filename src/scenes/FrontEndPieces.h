// Pieces the world map and the two stores share: the sheets a scene opened on its own registers,
// pictures and labels laid out in screen positions, multi-line texts, and the per-scene bridge group.
#pragma once

#include "engine/Object.h"
#include "engine/Types.h"
#include "framework/TGButtonObject.h"
#include "framework/TGElement.h"
#include "framework/TGLabel.h"
#include "framework/TGScene.h"
#include "scenes/SceneFactories.h"

#include <string>
#include <string_view>
#include <vector>

namespace FrontEnd {

inline constexpr const char* kFont = "fonts/hmITC.fnt";
inline constexpr engine::Color3 kTextColor{176, 191, 135};

// The loading scene registers every sheet at start; a scene opened directly (a test, the desktop's
// --scene) registers them itself, all of them, so that a battle opened from it finds its own too.
void ensureSheetsRegistered();

// A sheet picture at a screen position (it moves with the camera) or a world position.
engine::Ref<TGElement> addPicture(TGScene* scene, TGSpriteBatch* batch, std::string_view assetId, TGPoint at,
                                  engine::Vec2 anchor, bool onScreen);
// Shows another picture of the sheet, keeping position, anchor and scale.
void showPicture(TGElement* element, std::string_view assetId);
// A picture button at a screen position, drawn at scale; its touch area is the scaled picture
// grown by one point.
engine::Ref<TGButtonObject> addButton(TGScene* scene, TGSpriteBatch* batch, std::string_view assetId,
                                      TGPoint at, engine::Vec2 anchor, TGSelector callback, float scale = 1);
// A line of the bitmap font, centred on its position, with the (1, 1) shadow; scale is the font's
// (times the screen scale constant, as TGLabel does). Fixed on the screen.
engine::Ref<TGLabel> addLabel(TGScene* scene, const std::string& text, float scale, engine::Color3 color,
                              TGPoint at);
// A text split into lines at ";", each centred at x, the first at y, the next lineStep lower.
std::vector<engine::Ref<TGLabel>> addLines(TGScene* scene, std::string_view text, float lineStep, float scale,
                                           float x, float y);
// Sets the element (and a button's picture) to slide in from offset and back on the slide events.
void slideFrom(TGElement* element, TGPoint offset);

// The front end's way out: the button and screen-switch sounds, the slide-out, the fade to the
// factory's scene. Once only: with `leaving` already set (a second press during the fade would
// build a second scene) it does nothing.
void leaveOnce(bool& leaving, const SceneFactory& next);

// Counts a scene's slide-in timer down: true in the one frame it runs out, when the scene posts
// the slide-in of its pieces.
bool slideInDue(float& timer, float dt);

// Makes the button usable or not; hidden ones take no touches.
void showButton(TGButtonObject* button, bool shown);

} // namespace FrontEnd
