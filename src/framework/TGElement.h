// TGElement: the base of everything a scene draws and steps (creatures, items, shots, drops,
// scenery, HUD pictures, labels, button pictures). Not a node itself: it owns one sprite cut from
// a sheet (and, for labels, a container node) and keeps its position in world coordinates, which
// the scene turns into screen positions through the camera every frame.
#pragma once

#include "engine/Action.h"
#include "engine/Node.h"
#include "engine/Object.h"
#include "engine/Sprite.h"
#include "engine/Types.h"
#include "engine/Value.h"
#include "framework/TGGeometry.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Animation;
class AnimationCache;
} // namespace engine
class TGSpriteBatch;

class TGElement : public engine::Object {
public:
    // Virtual hooks do not dispatch to a subclass while its constructor runs, so an element class
    // that overrides spriteSheetRectangle, initAnimations or defaultAnchor is made here: the object
    // is constructed first, then its sprite is built with the subclass's hooks.
    template <typename T, typename... Args>
    static engine::Ref<T> createWithBatch(TGSpriteBatch* batch, engine::Rect sheetRect, Args&&... args) {
        engine::Ref<T> element = engine::make<T>(std::forward<Args>(args)...);
        element->construct(batch, sheetRect);
        return element;
    }

    // An element without sprite (labels build their own node).
    TGElement();
    // Builds the element and, when doConstruct, its sprite from the batch (construct).
    TGElement(TGSpriteBatch* batch, engine::Rect sheetRect, bool doConstruct = true);
    ~TGElement() override;

    // CloudKey::BOOL_PAUSED as a scene reads it once a frame, with the value store's change count
    // at that moment: the reading holds until the store changes.
    struct PauseReading {
        const engine::Dictionary* values = nullptr;
        uint64_t changes = 0;
        bool paused = false;

        static PauseReading now();
    };
    // While a scene steps its elements it lends them its reading, so that a paused frame costs no
    // value-store lookup per element; a step that changes the store makes the next element read it
    // again (once). Restores the reading lent before.
    class PauseScope {
    public:
        explicit PauseScope(PauseReading& reading);
        ~PauseScope();
        PauseScope(const PauseScope&) = delete;
        PauseScope& operator=(const PauseScope&) = delete;

    private:
        PauseReading* _previous;
    };

    // Called by the scene every frame before render (dt 0 while paused); the default steps the
    // slide, the pause, the life timer, colour, rotation and scale easing. Overrides call it.
    virtual void update(float dt);
    // Called once by the constructor or createWithBatch: creates the sprite. A zero sheetRect takes
    // spriteSheetRectangle() and defaultAnchor() and subscribes to pauses.
    virtual void construct(TGSpriteBatch* batch, engine::Rect sheetRect);
    // Called by construct once the sprite exists: subclasses build their animations here
    // (TGUtils::parseAnimation); default nothing.
    virtual void initAnimations(TGSpriteBatch* batch);
    // The setters below reach the sprite (and setVisible the secondary node); overrides that
    // show more pieces call the base.
    virtual void setVisible(bool visible);
    // Scale and target scale at once, no easing.
    virtual void setScale(float scale);
    virtual void setScaleX(float scaleX);
    virtual void setScaleY(float scaleY);
    virtual void setOpacity(uint8_t opacity);
    // Called by the scene every frame after update and when the element is added: pushes the
    // screen position to the sprite and the secondary node (not while tweening). While the
    // position, the camera, the screen and movesWithCamera are as at the last placement, only a
    // node someone else moved is put back.
    virtual void render(TGPoint camera);
    // Called when a finite animation has run all its repeats; default nothing.
    virtual void onAnimationComplete();
    // Called when a tween ends; the default takes the sprite's end position as the element's.
    // Overrides call it.
    virtual void onTweenComplete();
    // Called by update when the life timer runs out; subclasses set the remove flag and post
    // their effects. Default nothing.
    virtual void doDeath();
    // Read when the scene adds the element and by the depth sort: the sprite's z order in its
    // batch; only elements on the batch's sorted layer are depth-sorted. Default 0.
    // The depth pass reads zLayer() and zSort() again only when the position, the sort offset,
    // the sprite or batch, a batch's sort settings or the screen changed: an override that reads
    // anything else calls _depthChanged() when that changes.
    virtual int zLayer() const;
    // Read by construct for an element built without a rectangle: its frame; origin (-1, -1)
    // means none. Default the 32 x 32 frame at the sheet's corner.
    virtual engine::Rect spriteSheetRectangle() const;
    // Read by construct with spriteSheetRectangle; default the top left (0, 1).
    virtual engine::Vec2 defaultAnchor() const;
    // The picture's box in world coordinates (ignores z and the camera).
    virtual engine::Rect currentBounds() const;
    // Read by the depth sort (see zLayer); default y plus the sort offset.
    virtual float zSort() const;

    void generate() {}
    // Replaces the sprite by one of the batch showing sheetRect; takes the batch's animations.
    void setBatchNode(TGSpriteBatch* batch, engine::Rect sheetRect);
    void setTextureRect(engine::Rect rect);
    void setAnchorPoint(engine::Vec2 anchor);
    float getScale() const;
    uint8_t getOpacity() const;
    void setDestinationScale(float scale);
    // Colour and target at once; ends any easing.
    void setColorToR(uint8_t r, uint8_t g, uint8_t b);
    // Eases towards the colour, covering `rate` of the remaining difference per frame.
    void setColorDestinationToR(uint8_t r, uint8_t g, uint8_t b, float rate);
    void setRotation(float degrees);
    // Degrees per second; only positive rates turn the sprite.
    void setRotationRate(float degreesPerSecond) {
        _rotationRate = degreesPerSecond;
        _noteWork();
    }
    void setMovesWithCamera(bool moves) {
        if (moves != _movesWithCamera)
            _placedView = kUnplaced;
        _movesWithCamera = moves;
    }
    void setSortOffset(float offset) {
        if (offset != _sortOffset)
            _keyedView = kUnplaced;
        _sortOffset = offset;
    }
    void setPosAsInitial();
    void setInitialPos(TGPoint point);
    TGPoint getInitialPos() const { return _initialPosition; }
    TGPoint getSlidePos() const { return _slidePosition; }
    // Home := position, out-of-view := position + offset; the named events start each slide.
    void setSlideOffset(TGPoint offset, bool startOut, std::string_view inEvent = {},
                        std::string_view outEvent = {});
    // A step that moves nothing (paused, or standing still) writes the position it found, bit
    // for bit, and the length it already had: it returns after one comparison. Worked out four
    // lanes at once (the fourth, the lengths, is ignored): the same float operations as one by one.
    void updatePosFromVelocity(float dt) {
        using Lanes = float __attribute__((vector_size(16)));
        using Bits = int32_t __attribute__((vector_size(16)));
        Lanes at;
        Lanes velocity;
        std::memcpy(&at, &_position, sizeof at);
        std::memcpy(&velocity, &_velocity, sizeof velocity);
        const Lanes moved = at + velocity * dt;
        const Bits same = std::bit_cast<Bits>(moved) == std::bit_cast<Bits>(at);
        if (_lengthKnown && (same[0] & same[1] & same[2]) != 0)
            return;
        _moveTo(moved[0], moved[1], moved[2]);
    }
    // Frame animations from the batch's cache; loops < 0 repeats forever.
    void runAnimation(std::string_view name, float duration, int loops);
    // Builds what runAnimation with these arguments starts, without starting it, so that its first
    // start allocates nothing (an element whose first run would fall in the middle of play).
    void prepareAnimation(std::string_view name, float duration, int loops);
    void animateWithDuration(std::string_view name, float duration, int loops);
    void animateWithDelay(std::string_view name, float delayPerFrame, int loops);
    // As animateWithDelay; a delay of 0 means 0.5 s per frame.
    void animate(std::string_view name, float delayPerFrame, int loops);
    // What an endless run of an animation of one picture shows, without the run: the sprite's
    // actions stop and the picture shows. False, and nothing done, for an animation of several
    // pictures or none.
    bool showStill(std::string_view name);
    // prepareAnimation for what animate with these arguments starts.
    void prepareAnimate(std::string_view name, float delayPerFrame, int loops);
    // Runs an engine action on the sprite; render leaves the sprite alone until it ends.
    void tween(engine::Ref<engine::FiniteTimeAction> action);
    // Builds what tween(action) starts and keeps it for that action, so that starting it later
    // (a summoned character's next move, in the middle of its show) allocates nothing.
    void prepareTween(engine::Ref<engine::FiniteTimeAction> action);

    // Pause and resume subscriptions of elements built from their own frame.
    void addNotifications();
    void removeNotifications();
    // Removes the sprite and the secondary node from their parents and lets them go.
    void destroyCache();

    // State the scene and subclasses read and write.
    engine::Sprite* sprite() const { return _sprite.get(); }
    engine::Node* secondaryNode() const { return _secondaryNode.get(); }
    // The batch the sprite belongs to (not owned); null without sprite.
    TGSpriteBatch* batch() const { return _batch; }
    engine::AnimationCache* animationCache() const { return _animationCache; }
    engine::Action* currentAction() const { return _currentAction.get(); }
    const TGPoint& position() const { return _position; }
    // Every write of the position goes through these, so that the placement and the depth pass
    // know the element moved (a write of the same x, y and z marks nothing). The single-axis
    // writers leave the stored length as it is.
    void setPosition(TGPoint position) {
        // Compared bit for bit: cheaper than three float comparisons, and a value that only
        // compares equal (0 and -0) just makes the passes work it out again.
        if (std::memcmp(&position, &_position, 3 * sizeof(float)) != 0) {
            _placedView = kUnplaced;
            _keyedView = kUnplaced;
        }
        _position = position;
        _lengthKnown = false;
    }
    void setX(float x) { setPosition({x, _position.y, _position.z, _position.length}); }
    void setY(float y) { setPosition({_position.x, y, _position.z, _position.length}); }
    void setZ(float z) { setPosition({_position.x, _position.y, z, _position.length}); }
    const TGPoint& velocity() const { return _velocity; }
    void setVelocity(TGPoint velocity) { _velocity = velocity; }
    bool removeFlag() const { return _removeFlag; }
    void setRemoveFlag(bool remove) { _removeFlag = remove; }
    bool movesWithCamera() const { return _movesWithCamera; }
    float sortOffset() const { return _sortOffset; }
    float lifeTimer() const { return _lifeTimer; }
    void setLifeTimer(float seconds) {
        _lifeTimer = seconds;
        _noteWork();
    }
    engine::Color3 color() const { return _color; }
    bool isColorEasing() const { return _colorEasing; }
    bool isSliding() const { return _sliding; }
    bool isSlidingIn() const { return _slidingIn; }
    float targetScale() const { return _targetScale; }
    int serialNumber() const { return _serialNumber; }
    bool isTweening() const { return _tweening; }

    // The screen's geometry and scale and the batches' sort settings, as a number that changes
    // whenever one of them does: placements and depth keys made under another are made again.
    static uint32_t viewGeneration();
    static void sortSettingsChanged();
    // While a scene steps its elements it checks the screen once and lends the result to their
    // placements (the screen does not change in the middle of a frame). Restores the one before.
    class ViewScope {
    public:
        ViewScope();
        ~ViewScope();
        ViewScope(const ViewScope&) = delete;
        ViewScope& operator=(const ViewScope&) = delete;

    private:
        uint32_t _previous;
    };

protected:
    void _stepSlide(float dt);
    void _stepColor();
    void _startSlide(bool in);
    void _pauseSprite() {
        if (_sprite)
            _sprite->pauseSchedulerAndActions();
    }
    void _resumeSprite();
    // CloudKey::BOOL_PAUSED, through the stepping scene's reading while it is still good.
    // The common case (a paused frame, nothing changed) stays a few loads in the element's step.
    static bool _isGamePaused() {
        if (_lent.changes == _lent.values->changes())
            return _lent.paused;
        return _readPauseAgain();
    }

    // Tells the depth pass to read zLayer() and zSort() again this frame: for an override that
    // reads something other than the position, the sort offset and the screen's scale.
    void _depthChanged() { _keyedView = kUnplaced; }

    // What every frame reads (the step, the placement, the depth sort) comes first, on the
    // object's first two cache lines: the flags the step tests fill the base's padding.
    bool _sliding = false;

private:
    // What the step has to do besides the slide and the pause, kept by every write of what it
    // is made from: kEasing (the colour or the scale eases), kTimed (a life timer or a turn).
    static constexpr uint8_t kEasing = 1;
    static constexpr uint8_t kTimed = 2;
    uint8_t _work = 0;

protected:
    bool _tweening = false;
    bool _removeFlag = false;
    engine::Ref<engine::Sprite> _sprite;

private:
    friend class TGScene;
    void _place(TGPoint camera, uint64_t cameraBits, uint32_t view);
    // render's less common ways: outside a scene's step or once something the placement is made
    // from changed; a node someone else moved.
    [[gnu::noinline]] void _renderAgain(TGPoint camera, uint64_t cameraBits);
    [[gnu::noinline]] void _putBack();
    // updatePosFromVelocity's write: the position with its length, which it then knows.
    void _moveTo(float x, float y, float z);
    // What a step at dt 0 does besides the pause, and the timed part of a step, for an element
    // with something to ease or count down.
    void _holdStill();
    void _stepTimed(float dt);
    [[gnu::noinline]] static bool _readPauseAgain();
    // The reading the stepping scene lends its elements; null outside a scene's step.
    static inline PauseReading* _lentPause = nullptr;
    // A copy of it, so that the common test follows no pointer; outside a scene's step, a
    // reading that never holds.
    static PauseReading _lent;
    // A view generation no screen takes: placed or keyed under it means to be done again.
    static constexpr uint32_t kUnplaced = 0;
    // Nor this one: the frame's generation outside a scene's step, so that no placement holds.
    static constexpr uint32_t kNoFrame = 0xffffffff;
    // The view generation a stepping scene checked for its frame; kNoFrame outside a scene's step.
    static inline uint32_t _frameView = kNoFrame;

    TGPoint _position{};

protected:
    TGPoint _velocity{};

private:
    // Where render last put the sprite and the secondary node, and the screen (view generation,
    // kUnplaced once the element moved) and camera it placed them for: while none of these
    // changed, the placement is known.
    uint32_t _placedView = kUnplaced;
    bool _movesWithCamera = false;
    // The stored length is the one updatePosFromVelocity made from x, y and z (no other write since).
    bool _lengthKnown = false;
    engine::Vec2 _placedScreen{};
    uint64_t _placedCamera = 0; // its bits

    // Written through the setters and the step only, which keep _work.
    float _scale = 1;
    float _targetScale = 1;
    // The depth pass's key as of _keyedView (kUnplaced once anything it is made from changed),
    // or kNotDepthSorted (a value no key takes).
    static constexpr int kNotDepthSorted = std::numeric_limits<int>::min();
    uint32_t _keyedView = kUnplaced;
    int _depthKey = kNotDepthSorted;

protected:
    TGSpriteBatch* _batch = nullptr;
    engine::Ref<engine::Node> _secondaryNode;

private:
    float _lifeTimer = 0;
    float _rotationRate = 0;
    bool _colorEasing = false;
    // Written through its setter only, which marks the element.
    float _sortOffset = 0;
    void _noteWork() {
        _work = static_cast<uint8_t>(((_colorEasing || _scale != _targetScale) ? kEasing : 0) |
                                     ((_lifeTimer > 0 || _rotationRate > 0) ? kTimed : 0));
    }

protected:
    bool _slidingIn = false;

    engine::Ref<engine::Action> _currentAction;
    engine::AnimationCache* _animationCache = nullptr;
    TGPoint _initialPosition{};
    TGPoint _slidePosition{};
    std::string _slideInEvent;
    std::string _slideOutEvent;
    engine::Color3 _color{255, 255, 255};
    engine::Color3 _colorTarget{255, 255, 255};
    float _colorRate = 0.1f;
    int _serialNumber = 0;

private:
    // The frame animations this element has run, kept to be started again.
    struct AnimationRun {
        engine::Animation* animation; // held by the batch's cache
        float duration;
        int loops;
        engine::Ref<engine::Action> action;
        // A second run of the same, made when the first was the caller (a completion starting its
        // own animation again): the two take turns from then on.
        engine::Ref<engine::Action> spare;
    };
    static constexpr size_t kKeptAnimationRuns = 16;
    std::vector<AnimationRun> _animationRuns;
    // Tweens built ahead by prepareTween: the action and what tween starts for it.
    struct TweenRun {
        engine::FiniteTimeAction* part; // held by the run
        engine::Ref<engine::Action> action;
    };
    static constexpr size_t kKeptTweens = 8;
    std::vector<TweenRun> _tweenRuns;

    engine::Animation* _animationNamed(std::string_view name) const;
    std::vector<AnimationRun>::iterator _keptRun(engine::Animation* animation, float duration, int loops);
    engine::Ref<engine::Action> _buildTween(engine::Ref<engine::FiniteTimeAction> action);
    engine::Ref<engine::Action> _buildRun(engine::Animation* animation, float duration, int loops,
                                          std::vector<AnimationRun>::iterator kept);
};

// Inline for the overrides, which all call it: most elements, most frames, have nothing to step
// but the pause, and find that out in a few tests.
[[gnu::always_inline]] inline void TGElement::update(float dt) {
    if (_sliding)
        _stepSlide(dt);
    if (!_sprite)
        return;
    if (dt == 0) {
        // The scene steps every element with dt 0 while the game is paused (pausing a paused sprite
        // costs nothing). Timers, turns and scale steps stand still at dt 0; only the colour
        // easing (a step per frame) goes on, and an unfinished scale is put back on the sprite.
        if (_isGamePaused())
            _pauseSprite();
        if (_work & kEasing)
            _holdStill();
        return;
    }
    if (_work != 0)
        _stepTimed(dt);
}
