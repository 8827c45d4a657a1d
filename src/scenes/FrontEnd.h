// What the front-end screens share: the full-screen background picture, the button sound and the
// scene switch sound.
#pragma once

#include "engine/Types.h"
#include "framework/TGElement.h"

class TGScene;

namespace FrontEnd {

inline constexpr const char* kButtonSound = "sounds/button.mp3";
inline constexpr const char* kSwitchSound = "sounds/screen_switch.mp3";
inline constexpr const char* kThemeMusic = "sounds/music_theme.mp3";
inline constexpr const char* kFont = "fonts/hmITC.fnt";

// The screen picture's size on its sheet for this graphics type (568 × 320 for type 1, 1280 × 720
// for 3, 1920 × 1080 for 4, 480 × 320 otherwise).
engine::Size screenPictureSize();
// The screen picture of the scene's first batch, centred and filling the screen, at z 0.
engine::Ref<TGElement> addScreenPicture(TGScene& scene);
void playEffect(const char* file);

} // namespace FrontEnd
