// TGElement: world position, slides, easing and frame animations over one engine sprite.
#include "framework/TGElement.h"

#include "engine/ActionManager.h"
#include "engine/Actions.h"
#include "engine/Animate.h"
#include "engine/AnimationCache.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/NotificationCenter.h"
#include "framework/ConstantsApp.h"
#include "framework/TGCloud.h"
#include "framework/TGCloudEntries.h"
#include "framework/TGCloudKeys.h"
#include "framework/TGEvents.h"
#include "framework/TGGeometry.h"
#include "framework/TGSpriteBatch.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// One colour channel a step closer to its target, rounded towards the target so that the
// easing always moves and lands exactly on it.
uint8_t easeChannel(uint8_t current, uint8_t target, float rate) {
    // The early return also covers the last step of one channel while the others are still moving.
    if (current == target)
        return current;
    // From 100 towards 103 at rate 0.1 the float is 100.3 and the result 101; plain truncation
    // would stay at 100 on every step. The rate has to be above 0, or next equals current and
    // rounding has nothing to push.
    float next = current + (static_cast<float>(target) - current) * rate;
    if (target > current) {
        float up = std::ceil(next);
        return up >= target ? target : static_cast<uint8_t>(up);
    }
    // From 100 towards 90 at rate 0.25 this gives 97.5 and then 97. The comparison with the target
    // comes before the cast, so a rate above 1 ends on the target instead of wrapping around in
    // eight bits.
    float down = std::floor(next);
    return down <= target ? target : static_cast<uint8_t>(down);
}

} // namespace

// The change count is kept beside the flag, so that a holder can tell from the count alone whether
// the flag may be out of date, without looking the key up.
TGElement::PauseReading TGElement::PauseReading::now() {
    const TGCloud* cloud = TGCloud::instance();
    const engine::Dictionary* values = cloud->getFullDict();
    return {values, values->changes(), cloud->getBoolean(CloudEntry::BOOL_PAUSED)};
}

namespace {

// The store of the reading that never holds: its count is never the one the reading took.
const engine::Dictionary noStore;
// It points at a real dictionary rather than null, so that code comparing counts can follow the
// pointer without testing it first.
constexpr TGElement::PauseReading noReading{&noStore, std::numeric_limits<uint64_t>::max(), false};

} // namespace

// A copy of the innermost open scope's reading, or noReading while no scope is open. The scope's
// constructor and destructor and _readPauseAgain() change it together with what _lentPause points
// at; code that changes one must change the other.
TGElement::PauseReading TGElement::_lent = noReading;

// Scopes nest like a stack, each remembering the one it covers. The reading is kept by address and
// written to later, so it must outlive the scope.
TGElement::PauseScope::PauseScope(PauseReading& reading) : _previous(_lentPause) {
    _lentPause = &reading;
    _lent = reading;
}

// The outer reading is copied again from its owner. It may be older than what the inner scope saw,
// but its change count still shows that.
TGElement::PauseScope::~PauseScope() {
    _lentPause = _previous;
    _lent = _previous ? *_previous : noReading;
}

// Outside a scene's step, or after a step changed the value store: the flag read by key. (The
// store is the value store's for the life of the process: its count says whether it changed.)
bool TGElement::_readPauseAgain() {
    const PauseReading now = PauseReading::now();
    // The fresh reading goes to the scope's owner as well as to the copy, so one write to the
    // store costs one new lookup, not one for each element. With no scope open nothing is kept,
    // and the next call reads again.
    if (_lentPause)
        *_lentPause = _lent = now;
    return now.paused;
}

TGElement::TGElement() : _serialNumber(ConstantsApp::INFINITE_COUNTER()) {}

// Calls made from this constructor reach TGElement's own versions of the hooks construct() uses,
// even when a subclass is being built. Passing false leaves construct() to be called later, when
// the subclass part exists.
TGElement::TGElement(TGSpriteBatch* batch, engine::Rect sheetRect, bool doConstruct) : TGElement() {
    if (doConstruct)
        construct(batch, sheetRect);
}

TGElement::~TGElement() {
    removeNotifications();
    // Whatever a subclass observed with this object as observer must not outlive it either.
    engine::NotificationCenter::instance().remove(this);
    // Kept runs and tweens call back through a captured this, so the sprite that plays them has to
    // leave the tree before the object is gone.
    destroyCache();
}

// There are three ways through. A given rectangle is used as it stands, with the anchor
// setBatchNode() sets and no pause observers. An empty one means the element's own sheet
// rectangle, and only then are the pause observers and the default anchor set up here. Without a
// batch no sprite is made here, and the steps after the branch still run.
void TGElement::construct(TGSpriteBatch* batch, engine::Rect sheetRect) {
    if (batch) {
        if (sheetRect != engine::Rect{}) {
            setBatchNode(batch, sheetRect);
            initAnimations(batch);
        } else {
            engine::Rect own = spriteSheetRectangle();
            // An origin of (-1, -1) is the mark for "no rectangle of its own"; the sprite is then
            // created with an empty one.
            if (own.origin.x == -1 && own.origin.y == -1)
                own = engine::Rect{};
            setBatchNode(batch, own);
            initAnimations(batch);
            addNotifications();
            _sprite->setAnchorPoint(defaultAnchor());
        }
    }
    // The order matters: a scale that generate() gives the sprite is taken over as both current
    // and target scale, so no easing starts, while a colour set there is replaced by white.
    generate();
    setColorToR(255, 255, 255);
    _scale = _targetScale = _sprite ? _sprite->scaleX() : 1.0f;
    _noteWork();
}

void TGElement::initAnimations(TGSpriteBatch*) {}

// The batch must not be null: its texture and animation cache are read at once. A sprite from an
// earlier call is taken out of the tree before its replacement is made.
void TGElement::setBatchNode(TGSpriteBatch* batch, engine::Rect sheetRect) {
    if (_sprite)
        _sprite->removeFromParent(true);
    _sprite = engine::Sprite::create(batch->texture(), sheetRect);
    _sprite->setAnchorPoint({0, 1});
    _batch = batch;
    _animationCache = batch->animationCache();
    // Forgetting the last placement makes the next render() position the new sprite even if
    // neither the camera nor the screen has changed.
    _placedView = kUnplaced;
    _keyedView = kUnplaced;
}

// The step without time: the colour goes on easing, while the life timer, the rotation and the
// scale stand still.
void TGElement::_holdStill() {
    if (_colorEasing)
        _stepColor();
    // While a scale change is under way the sprite is set back to the scale reached so far, so a
    // different one put directly on the sprite does not last.
    if (_scale != _targetScale)
        _sprite->setScale(_scale);
    _noteWork();
}

void TGElement::_stepTimed(float dt) {
    // A timer of 0 or less means no limited life. With 0.05 left and a step of 0.1 it drops to
    // -0.05, doDeath() runs, and later steps skip this block. The rest of the step still uses the
    // sprite, so doDeath() must leave it in place while colour, rotation or scale is in motion.
    if (_lifeTimer > 0) {
        _lifeTimer -= dt;
        if (_lifeTimer <= 0)
            doDeath();
    }
    if (_colorEasing)
        _stepColor();
    // Only positive rates turn the sprite, in degrees per second; zero and negative ones leave it
    // alone.
    if (_rotationRate > 0)
        _sprite->setRotation(_sprite->rotation() + _rotationRate * dt);
    if (_scale != _targetScale) {
        // Each step covers the fraction dt of what is left: from 1 towards 2 at dt 0.1 the scale
        // goes to 1.1, then 1.19. A step of dt 0 also leaves next equal to _scale, which is why
        // the stall test below asks for dt above 0.
        float next = _scale + (_targetScale - _scale) * dt;
        // Float steps stall short of the target; land on it then, so the setter stops running.
        _scale = (next == _scale && dt > 0) ? _targetScale : next;
        _sprite->setScale(_scale);
    }
    _noteWork();
}

void TGElement::_stepSlide(float dt) {
    const TGPoint& target = _slidingIn ? _initialPosition : _slidePosition;
    const TGPoint& origin = _slidingIn ? _slidePosition : _initialPosition;
    float distance = TGPointMath::getDistBetweenTGPoints2D(_position, target);
    // The heading comes from the two ends of the slide, not from the current position, so it stays
    // steady as the distance shrinks to nothing. It relies on the element being on the line
    // between the ends, which still holds when a slide is reversed half-way.
    double angle = TGPointMath::pointGetAngleBetween(origin, target);
    float s = ConstantsApp::scaleConstant();
    // A tenth of the remaining distance per hundredth of a second: the slide decelerates.
    float speed = std::max(distance / 100.0f * 1000.0f * s, 50.0f * s);
    TGPoint v = TGPointMath::pointRotateBy(TGPointMath::makeX(speed, 0, 0), static_cast<float>(angle));
    // Landing when the step would reach or pass the target avoids swinging around it. With 0.5
    // left, a scale constant of 1 and dt 0.016, the minimum speed of 50 gives a step of 0.8, so
    // the element is put exactly on the target. Its own z is kept.
    if (distance <= v.length * dt) {
        setPosition(TGPointMath::makeX(target.x, target.y, _position.z));
        // Cleared before the event is posted, so that an observer can start the next slide from
        // its callback without having it cancelled here.
        _sliding = false;
        engine::NotificationCenter::instance().post(_slidingIn ? ConstantsEvent::EVENT_SLIDE_IN_FINISH
                                                               : ConstantsEvent::EVENT_SLIDE_OUT_FINISH);
        return;
    }
    setPosition(TGPointMath::makeX(_position.x + v.x * dt, _position.y + v.y * dt, _position.z));
}

// No dt is involved: _colorRate is a fraction per step, so the time a fade takes depends on how
// often this is called. The sprite must exist.
void TGElement::_stepColor() {
    _color = {easeChannel(_color.r, _colorTarget.r, _colorRate),
              easeChannel(_color.g, _colorTarget.g, _colorRate),
              easeChannel(_color.b, _colorTarget.b, _colorRate)};
    _sprite->setColor(_color);
    // Setting the colour to its own target is what ends the easing, because setColorToR() clears
    // the flag.
    if (_color == _colorTarget)
        setColorToR(_colorTarget.r, _colorTarget.g, _colorTarget.b);
}

void TGElement::setVisible(bool visible) {
    if (_sprite)
        _sprite->setVisible(visible);
    if (_secondaryNode)
        _secondaryNode->setVisible(visible);
}

// Current and target scale are set together, which ends any easing; setting only one would start a
// new one.
void TGElement::setScale(float scale) {
    _scale = _targetScale = scale;
    _noteWork();
    if (_sprite)
        _sprite->setScale(scale);
}

// Changes the sprite alone. _scale does not learn of it, so a scale easing under way overwrites
// the stretch at its next step; the same goes for setScaleY().
void TGElement::setScaleX(float scaleX) {
    if (_sprite)
        _sprite->setScaleX(scaleX);
}

void TGElement::setScaleY(float scaleY) {
    if (_sprite)
        _sprite->setScaleY(scaleY);
}

void TGElement::setOpacity(uint8_t opacity) {
    if (_sprite)
        _sprite->setOpacity(opacity);
}

namespace {

// Packs both floats into one integer so that a place is compared in a single test. This needs a
// Vec2 of at least 64 bits, with x and y in the first 64.
uint64_t bitsOf(engine::Vec2 v) {
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

// What placements and depth keys are made from besides the element: the screen's geometry and
// configuration as last seen (bit for bit), and a number that changes with it and with any
// batch's sort settings.
struct View {
    uint64_t centre = 0;
    float height = 0;
    int graphicsType = 0;
    uint32_t generation = 1;
};
View view;

// The height is compared by its bytes too, so even a NaN equals itself and cannot bring a new
// generation on every call.
bool viewIsCurrent() {
    float height = ConstantsApp::_screenSize.height;
    return bitsOf(ConstantsApp::_screenCenter) == view.centre &&
           std::memcmp(&height, &view.height, sizeof height) == 0 &&
           ConstantsApp::_graphicsType == view.graphicsType;
}

// The next generation, stepping over the two that mean "not placed" and "no frame" (0 and the last).
uint32_t nextGeneration() {
    // After 0xfffffffe comes 1 again.
    if (++view.generation == 0xffffffff)
        view.generation = 1;
    return view.generation;
}

[[gnu::noinline]] uint32_t viewChanged() {
    view.centre = bitsOf(ConstantsApp::_screenCenter);
    view.height = ConstantsApp::_screenSize.height;
    view.graphicsType = ConstantsApp::_graphicsType;
    return nextGeneration();
}

// A node's position against the one placed: equal bits are the common case; else as floats.
bool samePlace(engine::Vec2 at, engine::Vec2 placed) {
    // The second test matters for values such as 0.0 and -0.0, whose bits differ although the
    // place is the same.
    return bitsOf(at) == bitsOf(placed) || at == placed;
}

} // namespace

// An element stores this number with its placement; finding the same number later means the screen
// geometry and the sort settings have not changed since.
uint32_t TGElement::viewGeneration() {
    return viewIsCurrent() ? view.generation : viewChanged();
}

void TGElement::sortSettingsChanged() {
    // The recorded geometry stays as it is, yet placements made under the old number are redone as
    // well. An open ViewScope keeps the number it took, so the change shows from the next scope
    // on.
    nextGeneration();
}

void TGElement::render(TGPoint camera) {
    // During a tween the action moves the sprite; placing it here would pull it back each frame.
    if (_tweening)
        return;
    // Inside a scene's step the screen was checked once for the frame; outside, the placement
    // asks for it on the way below.
    const uint64_t cameraBits = bitsOf({camera.x, camera.y});
    // Outside a ViewScope _frameView is kNoFrame, which no placement carries, so the test fails
    // and _renderAgain() fetches the current generation. The camera counts only for elements that
    // are placed relative to it.
    if (_frameView != _placedView || (!_movesWithCamera && cameraBits != _placedCamera)) [[unlikely]] {
        if (_frameView != kNoFrame)
            _place(camera, cameraBits, _frameView);
        else
            _renderAgain(camera, cameraBits);
        return;
    }
    // Nodes in their places are the common case, found with no call (and so no registers saved).
    const uint64_t placed = bitsOf(_placedScreen);
    const bool secondaryMoved = _secondaryNode && bitsOf(_secondaryNode->position()) != placed;
    const bool spriteMoved = _sprite && bitsOf(_sprite->position()) != placed;
    if (secondaryMoved || spriteMoved) [[unlikely]]
        _putBack();
}

void TGElement::_renderAgain(TGPoint camera, uint64_t cameraBits) {
    const uint32_t current = _frameView != kNoFrame ? _frameView : viewGeneration();
    // The same test as in render(), now with a real generation: an element drawn outside a scope
    // is placed again only if something changed.
    if (current != _placedView || (!_movesWithCamera && cameraBits != _placedCamera)) {
        _place(camera, cameraBits, current);
        return;
    }
    _putBack();
}

// The screen position is the one placed last; a node moved by someone else goes back.
void TGElement::_putBack() {
    if (_secondaryNode && !samePlace(_secondaryNode->position(), _placedScreen))
        _secondaryNode->setPosition(_placedScreen);
    if (_sprite && !samePlace(_sprite->position(), _placedScreen))
        _sprite->setPosition(_placedScreen);
}

// World y grows downwards and screen y upwards, hence the subtraction from the height. With height
// 320, centre (240, 160), camera (100, 50) and position (120, 60, 10), x is 120 - 100 + 240 = 260
// and y is 320 - (60 + 10 - 50 + 160) = 140. An element with _movesWithCamera set skips camera and
// centre: its position counts from the top left of the screen.
[[gnu::noinline]] void TGElement::_place(TGPoint camera, uint64_t cameraBits, uint32_t view) {
    float height = ConstantsApp::_screenSize.height;
    engine::Vec2 screen;
    if (_movesWithCamera) {
        screen = {_position.x, height - (_position.y + _position.z)};
    } else {
        engine::Vec2 centre = ConstantsApp::_screenCenter;
        screen = {_position.x - camera.x + centre.x,
                  height - (_position.y + _position.z - camera.y + centre.y)};
    }
    _placedScreen = screen;
    _placedCamera = cameraBits;
    _placedView = view;
    // Most elements stand still: leaving an unchanged position alone keeps its transform cached.
    if (_secondaryNode && _secondaryNode->position() != _placedScreen)
        _secondaryNode->setPosition(_placedScreen);
    if (_sprite && _sprite->position() != _placedScreen)
        _sprite->placeAt(_placedScreen);
}

// Checks the screen once and lends the result to each render() until the scope closes. A nested
// scope puts the outer number back when it ends.
TGElement::ViewScope::ViewScope() : _previous(_frameView) {
    _frameView = viewGeneration();
}

TGElement::ViewScope::~ViewScope() {
    _frameView = _previous;
}

void TGElement::onAnimationComplete() {}

void TGElement::onTweenComplete() {
    if (_sprite) {
        engine::Vec2 p = _sprite->position();
        setPosition(TGPointMath::makeX(p.x, p.y, _position.z));
    }
    // From here on render() places the sprite again, so an override has to call this version or
    // clear the flag itself.
    _tweening = false;
}

void TGElement::doDeath() {}

int TGElement::zLayer() const {
    return 0;
}

engine::Rect TGElement::spriteSheetRectangle() const {
    return engine::makeRect(0, 0, 32, 32);
}

engine::Vec2 TGElement::defaultAnchor() const {
    return {0, 1};
}

engine::Rect TGElement::currentBounds() const {
    if (!_sprite)
        return {};
    engine::Size b = _sprite->boundingBox().size;
    engine::Vec2 a = _sprite->anchorPoint();
    // The result is in world coordinates with y downwards, so the anchor's y is turned over. A 40
    // by 60 sprite anchored at (0.5, 0) and standing at (100, 200) covers x from 80 to 120 and y
    // from 140 to 200. Height above the ground (z) is left out.
    return engine::makeRect(_position.x - b.width * a.x, _position.y - b.height * (1 - a.y), b.width,
                            b.height);
}

float TGElement::zSort() const {
    return _position.y + _sortOffset;
}

void TGElement::setTextureRect(engine::Rect rect) {
    if (_sprite)
        _sprite->setTextureRect(rect);
}

void TGElement::setAnchorPoint(engine::Vec2 anchor) {
    if (_sprite)
        _sprite->setAnchorPoint(anchor);
    if (_secondaryNode)
        _secondaryNode->setAnchorPoint(anchor);
}

// Read from the sprite, so it gives the scale reached so far rather than the target, and includes
// a setScaleX().
float TGElement::getScale() const {
    return _sprite ? _sprite->scaleX() : 1.0f;
}

uint8_t TGElement::getOpacity() const {
    return _sprite ? _sprite->opacity() : 255;
}

// Only sets the goal; _stepTimed() moves the scale there. Passing the scale already reached stops
// the easing.
void TGElement::setDestinationScale(float scale) {
    _targetScale = scale;
    _noteWork();
}

void TGElement::setColorToR(uint8_t r, uint8_t g, uint8_t b) {
    _color = _colorTarget = {r, g, b};
    _colorEasing = false;
    _noteWork();
    if (_sprite)
        _sprite->setColor(_color);
}

// The rate is the share of the remaining difference covered per step. At 0.5 a channel going from
// 0 to 255 passes 128 and then 192.
void TGElement::setColorDestinationToR(uint8_t r, uint8_t g, uint8_t b, float rate) {
    _colorTarget = {r, g, b};
    _colorRate = rate;
    _colorEasing = true;
    _noteWork();
}

void TGElement::setRotation(float degrees) {
    if (_sprite)
        _sprite->setRotation(degrees);
}

void TGElement::setPosAsInitial() {
    _initialPosition = TGPointMath::makeX(_position.x, _position.y, _position.z);
}

void TGElement::setInitialPos(TGPoint point) {
    setPosition(point);
    _initialPosition = point;
}

void TGElement::setSlideOffset(TGPoint offset, bool startOut, std::string_view inEvent,
                               std::string_view outEvent) {
    // Where the element stands now becomes the "in" place, so it must be at rest there. After a
    // call with startOut it has to be brought back before calling again, or the "out" place would
    // be taken for the "in" one.
    setPosAsInitial();
    auto& centre = engine::NotificationCenter::instance();
    // A second call replaces the first slide rather than observing both pairs.
    if (!_slideInEvent.empty()) {
        // Observers are removed by name, so this has to come before the names are overwritten.
        centre.remove(this, _slideInEvent);
        centre.remove(this, _slideOutEvent);
    }
    // Assigned from views: a banner shown again keeps its names' storage.
    _slideInEvent.assign(inEvent.empty() ? std::string_view(ConstantsEvent::EVENT_SLIDE_IN) : inEvent);
    _slideOutEvent.assign(outEvent.empty() ? std::string_view(ConstantsEvent::EVENT_SLIDE_OUT) : outEvent);
    _slidePosition = TGPointMath::makeX(_position.x + offset.x, _position.y + offset.y, _position.z);
    if (startOut)
        setPosition(TGPointMath::makeX(_slidePosition.x, _slidePosition.y, _position.z));
    // Elements left with the default names all answer the same event and slide together; separate
    // names move them one by one. The callbacks hold a bare this and are taken away in
    // removeNotifications().
    centre.observe(_slideInEvent, this, [this](engine::Dictionary*) { _startSlide(true); });
    centre.observe(_slideOutEvent, this, [this](engine::Dictionary*) { _startSlide(false); });
}

// Only sets the direction. The movement starts from wherever the element is, so a slide can be
// turned round half-way.
void TGElement::_startSlide(bool in) {
    _sliding = true;
    _slidingIn = in;
}

void TGElement::_moveTo(float x, float y, float z) {
    setPosition(TGPointMath::makeX(x, y, z));
    _lengthKnown = true;
}

// A non-null result promises a sprite and at least one frame; runAnimation() and
// prepareAnimation() rely on that when they divide by the frame count.
engine::Animation* TGElement::_animationNamed(std::string_view name) const {
    if (!_sprite) {
        engine::log("Sprite is nil, nothing to animate!");
        return nullptr;
    }
    if (!_animationCache) {
        engine::log("No animation cache!");
        return nullptr;
    }
    engine::Animation* animation = _animationCache->animationByName(name);
    if (!animation || animation->frames().empty()) {
        // A string_view need not end in a zero byte, so the length is passed along with the text.
        engine::log("Animation %.*s is not in the cache", static_cast<int>(name.size()), name.data());
        return nullptr;
    }
    return animation;
}

// The animation's delay must be the run's when this is called: the Animate takes it.
engine::Ref<engine::Action> TGElement::_buildRun(engine::Animation* animation, float duration, int loops,
                                                 std::vector<AnimationRun>::iterator kept) {
    auto animate = engine::Animate::create(engine::Ref<engine::Animation>(animation), true);
    engine::Ref<engine::Action> run;
    // A negative count repeats for ever, and such a run never reaches onAnimationComplete().
    if (loops < 0) {
        run = engine::RepeatForever::create(animate);
    } else {
        run = engine::Sequence::create({engine::Repeat::create(animate, loops),
                                        engine::CallFunc::create([this] { onAnimationComplete(); })});
    }
    // The new run takes the entry's first place and the old one becomes the spare; an earlier
    // spare is let go. When the list is full, a run under new settings still plays but is not
    // kept, and is built again next time.
    if (kept != _animationRuns.end()) {
        kept->spare = std::move(kept->action);
        kept->action = run;
    } else if (_animationRuns.size() < kKeptAnimationRuns)
        _animationRuns.push_back({animation, duration, loops, run, nullptr});
    return run;
}

std::vector<TGElement::AnimationRun>::iterator TGElement::_keptRun(engine::Animation* animation,
                                                                   float duration, int loops) {
    // Durations are compared exactly, so a caller finds its kept run only if it computes the
    // length the same way each time.
    return std::find_if(_animationRuns.begin(), _animationRuns.end(), [&](const AnimationRun& entry) {
        return entry.animation == animation && entry.duration == duration && entry.loops == loops;
    });
}

void TGElement::runAnimation(std::string_view name, float duration, int loops) {
    engine::Animation* animation = _animationNamed(name);
    if (!animation)
        return;
    // A run made before with the same animation, length and repeats is started again rather than
    // built anew, so that an element playing its animations over and over (an effect puff, a
    // meter's pictures) allocates nothing. Stopping the sprite's actions ends it if it was still
    // running; the one being stepped is the caller (onAnimationComplete starting the same
    // animation again) and cannot be restarted under itself: its spare takes the turn.
    auto kept = _keptRun(animation, duration, loops);
    // This has to precede the search below, which accepts only runs without a target; one still
    // playing on the sprite would be passed over.
    _sprite->stopAllActions();
    // The length is spread evenly: 0.6 seconds over 4 frames is 0.15 each.
    animation->setDelayPerUnit(duration / static_cast<float>(animation->frames().size()));
    engine::Ref<engine::Action> run;
    if (kept != _animationRuns.end()) {
        const engine::Action* stepping = engine::Director::instance().actionManager().steppingAction();
        for (const auto* candidate : {&kept->action, &kept->spare}) {
            if (*candidate && candidate->get() != stepping && !(*candidate)->target()) {
                run = *candidate;
                break;
            }
        }
    }
    if (!run)
        run = _buildRun(animation, duration, loops, kept);
    _currentAction = run;
    _sprite->runAction(run);
}

// Builds the run ahead of time without starting it, so that a later runAnimation() with equal
// arguments finds it. Nothing happens if such a run is already kept.
void TGElement::prepareAnimation(std::string_view name, float duration, int loops) {
    engine::Animation* animation = _animationNamed(name);
    if (!animation || _keptRun(animation, duration, loops) != _animationRuns.end())
        return;
    // The shared animation keeps the delay of the last run that started.
    const float delay = animation->delayPerUnit();
    animation->setDelayPerUnit(duration / static_cast<float>(animation->frames().size()));
    _buildRun(animation, duration, loops, _animationRuns.end());
    animation->setDelayPerUnit(delay);
}

// Handles single-frame animations only, with no action and no onAnimationComplete(). On false the
// sprite has not been touched, so the caller can go on to play the animation in the usual way.
bool TGElement::showStill(std::string_view name) {
    engine::Animation* animation =
        _sprite && _animationCache ? _animationCache->animationByName(name) : nullptr;
    if (!animation || animation->frames().size() != 1)
        return false;
    _sprite->stopAllActions();
    _currentAction = nullptr;
    _sprite->setDisplayFrame(*animation->frames().front());
    return true;
}

void TGElement::animateWithDuration(std::string_view name, float duration, int loops) {
    runAnimation(name, duration, loops);
}

void TGElement::animateWithDelay(std::string_view name, float delayPerFrame, int loops) {
    engine::Animation* animation = _animationCache ? _animationCache->animationByName(name) : nullptr;
    // An unknown name counts as 0 frames and so gives a length of 0; runAnimation() then logs the
    // problem and returns before dividing.
    float frames = animation ? static_cast<float>(animation->frames().size()) : 0.0f;
    runAnimation(name, delayPerFrame * frames, loops);
}

void TGElement::animate(std::string_view name, float delayPerFrame, int loops) {
    // A delay of 0 stands for half a second per frame, so 4 frames last 2 seconds.
    animateWithDelay(name, delayPerFrame == 0 ? 0.5f : delayPerFrame, loops);
}

void TGElement::prepareAnimate(std::string_view name, float delayPerFrame, int loops) {
    engine::Animation* animation = _animationCache ? _animationCache->animationByName(name) : nullptr;
    float frames = animation ? static_cast<float>(animation->frames().size()) : 0.0f;
    // Must arrive at exactly the length animate() computes, default delay included, or the
    // prepared run is not found.
    prepareAnimation(name, (delayPerFrame == 0 ? 0.5f : delayPerFrame) * frames, loops);
}

engine::Ref<engine::Action> TGElement::_buildTween(engine::Ref<engine::FiniteTimeAction> action) {
    return engine::Sequence::create(
        {std::move(action), engine::CallFunc::create([this] { onTweenComplete(); })});
}

void TGElement::tween(engine::Ref<engine::FiniteTimeAction> action) {
    // Without a sprite the tween is dropped, and onTweenComplete() is not called.
    if (!_sprite)
        return;
    _tweening = true;
    engine::Ref<engine::Action> run;
    const engine::Action* stepping = engine::Director::instance().actionManager().steppingAction();
    for (const TweenRun& kept : _tweenRuns) {
        // A prepared tween is recognised by the very action object it was built around, and used
        // only when it is idle and not the one being stepped right now.
        if (kept.part == action.get() && !kept.action->target() && kept.action.get() != stepping) {
            run = kept.action;
            break;
        }
    }
    if (!run)
        run = _buildTween(std::move(action));
    _sprite->runAction(run);
}

void TGElement::prepareTween(engine::Ref<engine::FiniteTimeAction> action) {
    // A full list is no error: tween() then builds its sequence when it is needed.
    if (!action || _tweenRuns.size() >= kKeptTweens)
        return;
    for (const TweenRun& kept : _tweenRuns)
        if (kept.part == action.get())
            return;
    // The address is taken before the move empties the reference. The kept sequence holds on to
    // the action, so no other action can appear at that address while the entry exists.
    engine::FiniteTimeAction* part = action.get();
    _tweenRuns.push_back({part, _buildTween(std::move(action))});
}

// The two pause events act alike, as do the two resume events. No count is kept here, so either
// resume answers either pause.
void TGElement::addNotifications() {
    auto& centre = engine::NotificationCenter::instance();
    auto pause = [this](engine::Dictionary*) { _pauseSprite(); };
    auto resume = [this](engine::Dictionary*) { _resumeSprite(); };
    centre.observe(ConstantsEvent::EVENT_PAUSE_ANIMS, this, pause);
    centre.observe(ConstantsEvent::EVENT_PAUSE_GAME, this, pause);
    centre.observe(ConstantsEvent::EVENT_RESUME_ANIMS, this, resume);
    centre.observe(ConstantsEvent::EVENT_RESUME_GAME, this, resume);
}

void TGElement::removeNotifications() {
    auto& centre = engine::NotificationCenter::instance();
    for (const char* name : {ConstantsEvent::EVENT_PAUSE_ANIMS, ConstantsEvent::EVENT_PAUSE_GAME,
                             ConstantsEvent::EVENT_RESUME_ANIMS, ConstantsEvent::EVENT_RESUME_GAME})
        centre.remove(this, name);
    // A non-empty name is the sign that slide observers are registered. Clearing both names below
    // makes a second call harmless and lets setSlideOffset() start afresh.
    if (!_slideInEvent.empty()) {
        centre.remove(this, _slideInEvent);
        centre.remove(this, _slideOutEvent);
    }
    _slideInEvent.clear();
    _slideOutEvent.clear();
}

void TGElement::_resumeSprite() {
    if (_sprite)
        _sprite->resumeSchedulerAndActions();
}

// Can be called more than once, since the pointers are cleared. Afterwards the setters that test
// _sprite do nothing to it, but a step with easing or rotation still pending needs a sprite.
void TGElement::destroyCache() {
    if (_sprite) {
        _sprite->removeFromParent(true);
        _sprite = nullptr;
    }
    if (_secondaryNode) {
        _secondaryNode->removeFromParent(true);
        _secondaryNode = nullptr;
    }
    _currentAction = nullptr;
}
