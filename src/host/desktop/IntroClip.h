// The desktop's intro movie: a short clip drawn by the game itself in the window (or the offscreen
// surface) while the app is away, as a phone's movie player would show the real one. The pack's
// splash slowly closing in, the game's name, four creatures of the first location walking past,
// and a line saying how to skip it. A tap or Back (Escape) ends it early.
#pragma once

#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/Renderer.h"
#include "engine/Sprite.h"

#include <vector>

class IntroClip {
public:
    static constexpr int kFrames = 240; // four seconds at 60 frames a second
    static constexpr const char* kSkipHint = "Tap or press Escape to skip";

    // Laid out in the part of the design the director's screen shows; the pictures come from the
    // asset registry, so the loading scene's sheet parse has run (a missing one is left out).
    IntroClip();

    // One frame further; nothing once it has ended.
    void advance();
    // Draws the frame reached, on its own (the game's scene is not drawn while the clip plays).
    void draw(engine::Renderer& renderer) const;
    // A tap or Back: the clip ends at once.
    void skip() { _skipped = true; }
    bool finished() const { return _skipped || _frame >= kFrames; }
    // The frames shown so far.
    int frame() const { return _frame; }

private:
    struct Walker {
        engine::Ref<engine::Sprite> sprite;
        std::vector<engine::Rect> frames;
        float startX = 0;
        float speed = 0; // design units a frame
    };

    void _place();

    int _frame = 0;
    bool _skipped = false;
    engine::Rect _area;
    engine::Ref<engine::Node> _root;
    engine::Ref<engine::Sprite> _backdrop;
    engine::Ref<engine::Label> _title;
    engine::Ref<engine::Label> _hint;
    std::vector<Walker> _walkers;
};
