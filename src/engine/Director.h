// The director: the screen's geometry (device frame and fill-and-crop design resolution),
// the running scene and the fades between scenes, and the fixed-step frame loop that ticks
// the scheduler (and with it the actions), advances the fade and renders.
// Input from the backend comes in here and goes to the layers of the running scene.
#pragma once

#include "engine/ActionManager.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"
#include "engine/TextureCache.h"
#include "engine/Touch.h"

#include <span>
#include <string_view>
#include <vector>

namespace engine {

class Layer;

class Director {
public:
    static Director& instance();

    // Screen geometry. The frame is the device screen in pixels (480 × 320 until a backend sets it).
    void setFrameSize(Size pixels);
    Size frameSize() const { return _frameSize; }
    // Fill the frame keeping the aspect ratio and crop what overflows: one scale,
    // max(frame.w / design.w, frame.h / design.h), for both axes.
    void setDesignResolution(float width, float height);
    bool hasDesignResolution() const { return _hasDesign; }
    // The design size once set, the frame size before.
    Size windowSize() const;
    // Design units to pixels (1 without a design resolution).
    float designScale() const { return _scale; }
    // Pixel position of the design area's left and top edges in the frame (zero or negative).
    Vec2 designOffset() const { return _offset; }
    // The part of the design area the screen shows, in design coordinates.
    Rect visibleRect() const;
    // A frame pixel (origin top-left, y down) as a design point (origin bottom-left, y up).
    Vec2 frameToDesign(Vec2 pixel) const;
    FrameInfo frameInfo() const;

    void setAnimationInterval(double seconds);
    double animationInterval() const { return _interval; }

    // Scenes. runWithScene starts the first scene at once (entered and finished).
    void runWithScene(Ref<Scene> scene);
    // Replaces the running scene. fadeSeconds 0 swaps at once; otherwise both scenes run for
    // the fade (the old one drawn fading to black, then the new one from black), then the old
    // one exits and the new one is told its entry transition has finished. During a fade the
    // running scene is the incoming one.
    void replaceScene(Ref<Scene> scene, float fadeSeconds);
    Scene* runningScene() const { return _running.get(); }
    // The scene fading out, while a fade runs.
    Scene* outgoingScene() const { return _outgoing.get(); }
    bool isTransitioning() const { return _outgoing != nullptr; }

    // Paused: the scheduler and the fade stand still; frames are still rendered.
    void pause();
    void resume();
    bool isPaused() const { return _paused; }

    // One frame of exactly animationInterval() seconds.
    void mainLoop();
    unsigned frameCount() const { return _frames; }
    // Seconds of unpaused frames.
    double totalTime() const { return _totalTime; }

    Scheduler& scheduler() { return _scheduler; }
    ActionManager& actionManager() { return _actionManager; }
    // The process-wide texture cache (TextureCache::shared(); purge() leaves it alone).
    TextureCache& textureCache() { return TextureCache::shared(); }

    // Not owned; nullptr restores the default that draws nothing.
    void setRenderer(Renderer* renderer);
    Renderer& renderer() const { return *_renderer; }

    // Input, positions in design coordinates. ids and positions go pairwise. Ids from
    // kPlayedTouchIdFirst up reach gesture layers only.
    void handleTouches(TouchPhase phase, std::span<const int> ids, std::span<const Vec2> positions);
    // Ends every live touch as cancelled (the app lost focus).
    void cancelAllTouches();
    void keyBack();
    // Typed text, to the keypad layers of the running scene as the Back key goes ("\b" erases).
    void textInput(std::string_view text);
    size_t liveTouchCount() const { return _touches.size(); }

    // Ends the scenes and resets every setting and counter to its start value (tests).
    void purge();

private:
    Director();
    void _swapNow(Ref<Scene> scene);
    void _finishTransition();
    void _retire(Ref<Scene> scene);
    void _render();
    void _collectLayers(Node* node, bool wantTouch, std::vector<Ref<Layer>>& layers);
    void _updateGeometry();

    Size _frameSize{480, 320};
    Size _designSize;
    bool _hasDesign = false;
    float _scale = 1;
    Vec2 _offset;
    double _interval = 1.0 / 60.0;

    Ref<Scene> _running;
    Ref<Scene> _outgoing;
    double _fadeDuration = 0;
    double _fadeElapsed = 0;
    std::vector<Ref<Scene>> _retired; // released at the end of the frame

    bool _paused = false;
    unsigned _frames = 0;
    double _totalTime = 0;

    Scheduler _scheduler;
    ActionManager _actionManager;
    Renderer* _renderer;

    std::vector<Ref<Touch>> _touches;
    std::vector<Touch*> _delivery;
    std::vector<Touch*> _gameDelivery; // _delivery without played touches
    std::vector<Ref<Touch>> _deliveryHold;
    std::vector<Ref<Layer>> _layers;
};

} // namespace engine
