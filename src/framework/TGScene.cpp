// TGScene: construction order, the frame loop, touch routing and the depth sort.
#include "framework/TGScene.h"

#include "bridge/NativeBridge.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/NotificationCenter.h"
#include "engine/TextureCache.h"
#include "framework/ConstantsApp.h"
#include "framework/TGCloud.h"
#include "framework/TGCloudEntries.h"
#include "framework/TGCloudKeys.h"
#include "framework/TGEvents.h"
#include "framework/TGGeometry.h"
#include "framework/TGUtilAssetManager.h"
#include "framework/TGUtilInput.h"
#include "framework/TGUtilSound.h"

#include <cmath>

namespace {

constexpr const char* kBackgroundMessage = "QVXLogAppBackground";
constexpr const char* kForegroundMessage = "QVXLogAppForeground";
// Initial capacity of every scene's sprite batches.
constexpr int kBatchCapacity = 29;
// Elements and buttons a typical screen holds; the arrays grow past it once and then stay.
constexpr size_t kTypicalElements = 256;

// floor(zSort / extent x resolution) as an int; a value outside the int range keeps to its end.
// The floor is taken by truncation and a step down for negative fractions: exact inside the int
// range, and without the library call that std::floor costs on every element of every frame.
int depthOf(float zSort, float extent, float resolution) {
    const float z = zSort / extent * resolution;
    if (!(z > -2147483520.0f))
        return z != z ? 0 : -2147483520;
    if (z > 2147483520.0f)
        return 2147483520;
    const int truncated = static_cast<int>(z);
    return static_cast<float>(truncated) > z ? truncated - 1 : truncated;
}

} // namespace

TGScene::TGScene() = default;

TGScene::~TGScene() {
    // Elements first: their sprites leave the batches the scene still holds.
    _elements.clear();
    _uiElements.clear();
    _spriteBatches.clear();
    removeAllChildren(true);
    TGScene::removeNotifications();
    // Whatever a subclass subscribed with this object must not outlive it either.
    engine::NotificationCenter::instance().remove(this);
    engine::Director::instance().scheduler().unscheduleAll(this);
    TGCloud::instance()->inputManager()->destroyAllInputs();
    engine::TextureCache::shared().removeUnusedTextures();
}

void TGScene::init() {
    if (_initialised)
        return;
    _initialised = true;
    TGCloud* cloud = TGCloud::instance();
    cloud->setBoolean(CloudKey::BOOL_PAUSED, false);
    cloud->setBoolean(CloudKey::BOOL_SUMMONING, false);
    addNotifications();
    camera = defaultCamera = TGPointMath::makeX(defaultCameraX(), defaultCameraY(), 0);
    _elements.reserve(kTypicalElements);
    _uiElements.reserve(kTypicalElements);
    earlyInit();
    for (const auto& definition : spriteBatchFileArray()) {
        if (!definition || definition->path().empty())
            continue;
        engine::TextureCache::shared().setDefaultPixelFormat(
            static_cast<engine::PixelFormat>(definition->pixelFormat()));
        auto batch = TGSpriteBatch::create(definition->path(), kBatchCapacity, definition->empty());
        _spriteBatches.push_back(batch);
        addChild(batch);
    }
    setTouchEnabled(allowInput());
    generate();
    initUI();
    _entered = false;
    setTouchEnabled(true);
    setKeypadEnabled(true);
}

std::vector<engine::Ref<TGSpriteBatchDefinition>> TGScene::spriteBatchFileArray() {
    std::vector<engine::Ref<TGSpriteBatchDefinition>> list;
    std::string folder = screenFolder();
    if (folder.empty()) {
        list.push_back(engine::make<TGSpriteBatchDefinition>("", "", false, 0, true));
        return list;
    }
    list.push_back(engine::make<TGSpriteBatchDefinition>(folder, "", true, 2, false));
    if (doesUseUISheet())
        list.push_back(engine::make<TGSpriteBatchDefinition>("ui", "ui", false, 0, false));
    return list;
}

void TGScene::addNotifications() {
    engine::Director::instance().scheduler().scheduleUpdate(this, 0, [this](float dt) { _update(dt); });
    auto& centre = engine::NotificationCenter::instance();
    centre.observe(ConstantsEvent::EVENT_INPUT, this, [this](engine::Dictionary*) { _handleInput(); });
    centre.observe(ConstantsEvent::EVENT_CALL_QVX_LOGAPP_BACKGROUND, this,
                   [this](engine::Dictionary* payload) { _onCallQVXLogAppBackground(payload); });
    centre.observe(ConstantsEvent::EVENT_CALL_QVX_LOGAPP_FOREGROUND, this,
                   [this](engine::Dictionary* payload) { _onCallQVXLogAppForeground(payload); });
    auto& bridge = NativeBridge::instance();
    bridge.registerCallback(kBackgroundMessage, kBackgroundMessage,
                            [](const engine::Dictionary&) { engine::log("Called QVXLogAppBackground"); });
    bridge.registerCallback(kForegroundMessage, kForegroundMessage,
                            [](const engine::Dictionary&) { engine::log("Called QVXLogAppForeground"); });
}

void TGScene::removeNotifications() {
    engine::Director::instance().scheduler().unscheduleUpdate(this);
    auto& centre = engine::NotificationCenter::instance();
    centre.remove(this, ConstantsEvent::EVENT_INPUT);
    centre.remove(this, ConstantsEvent::EVENT_CALL_QVX_LOGAPP_BACKGROUND);
    centre.remove(this, ConstantsEvent::EVENT_CALL_QVX_LOGAPP_FOREGROUND);
    auto& bridge = NativeBridge::instance();
    bridge.removeGroup(kBackgroundMessage);
    bridge.removeGroup(kForegroundMessage);
}

namespace {

void sendAnalytics(const char* message) {
    auto parameters = engine::Dictionary::create();
    parameters->set("id", "game_action");
    NativeBridge::instance().send(message, *parameters);
}

} // namespace

void TGScene::_onCallQVXLogAppBackground(engine::Dictionary*) {
    sendAnalytics(kBackgroundMessage);
}

void TGScene::_onCallQVXLogAppForeground(engine::Dictionary*) {
    sendAnalytics(kForegroundMessage);
}

void TGScene::render() {
    // An element's key is made again only when something it is made from changed; every sprite's
    // z is still compared with its key, in element order, so that a z changed by someone else is
    // put back and equal depths arrive in the same order as ever.
    // When the last pass gave no z and none was given anywhere since (a still or paused frame),
    // every sprite it found at its key is there still: an element whose key holds is passed by
    // without reading its sprite.
    const uint32_t view = TGElement::viewGeneration();
    const uint64_t given = engine::Node::zOrdersGiven();
    auto pass = [&](TGElement * element) __attribute__((always_inline)) {
        engine::Sprite* sprite = element->_sprite.get();
        if (element->_keyedView != view) {
            if (!sprite || !element->_batch)
                return;
            const TGSpriteBatch* batch = element->_batch;
            element->_keyedView = view;
            // A batch without sort settings has nothing to sort (and would divide by zero).
            const bool sorted =
                element->zLayer() == batch->layer() && batch->sortExtent() > 0 && batch->sortResolution() > 0;
            element->_depthKey = sorted
                                     ? depthOf(element->zSort(), batch->sortExtent(), batch->sortResolution())
                                     : TGElement::kNotDepthSorted;
        }
        // Keyed only with a sprite and a batch; the batch stays, the sprite may have gone since.
        const int z = element->_depthKey;
        if (z == TGElement::kNotDepthSorted || !sprite)
            return;
        if (sprite->localZOrder() != z && sprite->parent() == element->_batch) {
            element->_batch->reorderChild(sprite, z);
            ++_depthSortReorders;
        }
    };
    // Two loops, so that a frame where something moved tests nothing more per element.
    if (_lastPassGaveNone && given == _zOrdersAfterPass) {
        for (const auto& held : _elements)
            if (held->_keyedView != view)
                pass(held.get());
    } else {
        for (const auto& held : _elements)
            pass(held.get());
    }
    _zOrdersAfterPass = engine::Node::zOrdersGiven();
    _lastPassGaveNone = _zOrdersAfterPass == given;
}

void TGScene::handleInput() {}
void TGScene::earlyInit() {}
void TGScene::generate() {}
void TGScene::initUI() {}
void TGScene::update(float) {}
void TGScene::onBackKey() {}

float TGScene::defaultCameraX() {
    return ConstantsApp::_screenCenter.x;
}

float TGScene::defaultCameraY() {
    return ConstantsApp::_screenCenter.y;
}

bool TGScene::cameraOffsetsTouches() {
    return true;
}

bool TGScene::allowInput() {
    return true;
}

bool TGScene::doUpdate() {
    return true;
}

std::string TGScene::screenFolder() {
    return "";
}

bool TGScene::doesUseUISheet() {
    return false;
}

void TGScene::addElement(engine::Ref<TGElement> element, int z) {
    if (!element)
        return;
    if (engine::Sprite* sprite = element->sprite(); sprite && element->batch() && !sprite->parent())
        element->batch()->addChild(engine::Ref<engine::Sprite>(sprite), element->zLayer());
    if (engine::Node* node = element->secondaryNode(); node && !node->parent())
        addChild(node, z);
    element->render(camera);
    _elements.push_back(std::move(element));
}

void TGScene::removeElement(TGElement* element) {
    for (size_t i = 0; i < _elements.size(); ++i) {
        if (_elements[i].get() == element) {
            removeElementAtIndex(i);
            return;
        }
    }
}

void TGScene::removeElementAtIndex(size_t index) {
    if (index >= _elements.size())
        return;
    engine::Ref<TGElement> element = std::move(_elements[index]);
    _elements.erase(_elements.begin() + static_cast<std::ptrdiff_t>(index));
    if (engine::Sprite* sprite = element->sprite())
        sprite->removeFromParent(true);
    if (engine::Node* node = element->secondaryNode())
        node->removeFromParent(true);
    if (element.get() == _stepping && !_steppingHeld)
        _steppingHeld = std::move(element);
}

void TGScene::addUIElement(engine::Ref<TGButtonObject> button, int z) {
    if (!button)
        return;
    if (TGElement* element = button->element()) {
        if (engine::Sprite* sprite = element->sprite(); sprite && element->batch() && !sprite->parent())
            element->batch()->addChild(engine::Ref<engine::Sprite>(sprite), element->zLayer());
        if (engine::Node* node = element->secondaryNode(); node && !node->parent())
            addChild(node, z);
        element->render(camera);
    }
    _uiElements.push_back(std::move(button));
}

void TGScene::removeUIElementAtIndex(size_t index) {
    if (index >= _uiElements.size())
        return;
    engine::Ref<TGButtonObject> button = std::move(_uiElements[index]);
    _uiElements.erase(_uiElements.begin() + static_cast<std::ptrdiff_t>(index));
    if (TGElement* element = button->element()) {
        if (engine::Node* node = element->secondaryNode())
            node->removeFromParent(true);
        if (engine::Sprite* sprite = element->sprite())
            sprite->removeFromParent(true);
    }
}

engine::Ref<TGButtonObject> TGScene::addButtonAtX(float x, float y, TGSpriteBatch* batch,
                                                  const std::string& assetId, TGSelector callback,
                                                  engine::Vec2 anchor) {
    float s = ConstantsApp::scaleConstant();
    engine::Rect rect = TGCloud::instance()->assetManager()->getScaledRectByAssetId(assetId);
    auto element = engine::make<TGElement>(batch, rect, true);
    element->setAnchorPoint(anchor);
    element->setPosition(TGPointMath::makeX(x, y, 0));
    element->setSortOffset(1000 * s);
    auto button = engine::make<TGButtonObject>(element, this, std::move(callback));
    engine::Size size = element->currentBounds().size;
    button->setHitRect(engine::makeRect(-s, -s, size.width + 2 * s, size.height + 2 * s));
    addUIElement(button, 0);
    return button;
}

bool TGScene::takeBackKey(float guardSeconds) {
    if (_backKeyTaken || _age < guardSeconds)
        return false;
    _backKeyTaken = true;
    return true;
}

void TGScene::_update(float dt) {
    _age += dt;
    TGCloud* cloud = TGCloud::instance();
    TGElement::PauseReading pause = TGElement::PauseReading::now();
    if (pause.paused || cloud->getBoolean(CloudEntry::BOOL_SUMMONING))
        dt = 0;
    update(dt);
    if (!doUpdate())
        return;
    // The elements read the pause flag through this frame's reading rather than each by key.
    TGElement::PauseScope lent(pause);
    TGElement::ViewScope view;

    // Last to first, so that an element removed at its own index leaves the ones still to be
    // stepped where they are. Elements added meanwhile (by events) are stepped from the next frame.
    // An element stays alive until its step ends even if it is removed meanwhile: the scene holds
    // it then (removeElementAtIndex), rather than every step taking a reference.
    for (size_t i = _elements.size(); i-- > 0;) {
        if (i >= _elements.size())
            continue;
        TGElement* element = _elements[i].get();
        _stepping = element;
        element->update(dt);
        element->render(camera);
        if (element->removeFlag()) {
            if (i < _elements.size() && _elements[i].get() == element)
                removeElementAtIndex(i);
            else
                removeElement(element);
        }
        if (_steppingHeld) [[unlikely]]
            _steppingHeld = nullptr;
    }
    _stepping = nullptr;
    for (size_t i = _uiElements.size(); i-- > 0;) {
        if (i >= _uiElements.size())
            continue;
        engine::Ref<TGButtonObject> button = _uiElements[i];
        if (TGElement* element = button->element()) {
            element->update(dt);
            element->render(camera);
        }
        if (!button->doDelete())
            continue;
        if (i < _uiElements.size() && _uiElements[i] == button) {
            removeUIElementAtIndex(i);
        } else {
            for (size_t j = 0; j < _uiElements.size(); ++j)
                if (_uiElements[j] == button)
                    removeUIElementAtIndex(j);
        }
    }
    cloud->soundManager()->update(dt);
    render();
}

void TGScene::_handleInput() {
    TGUtilInput* input = TGCloud::instance()->inputManager();
    // A finger presses only the buttons of the scene it came down on: one held through a scene
    // change must not press what it is lifted over, and a scene on its way out (fading, or
    // replaced and not yet released) takes no finger at all.
    const bool fadingOut = parent() && parent() != engine::Director::instance().runningScene();
    if (!_entered || !allowInput()) {
        // A finger lifted while the scene took no input (a modal question was up) is gone all
        // the same; left behind it would hold finger index 0 and no later tap would press.
        if (_entered && !fadingOut)
            input->clean();
        return;
    }
    bool offset = cameraOffsetsTouches();
    // The first button that takes a touch ends the offering for this event. A callback may change
    // the lists, so both are walked by index and what is offered is held.
    for (const auto& entry : input->trackers()) {
        TGInputTracker* tracker = entry.second.get();
        if (!fadingOut && !tracker->beganOn && tracker->phase == TGInputTracker::PHASE_BEGAN)
            tracker->beganOn = this;
    }
    bool taken = false;
    for (size_t t = 0; !fadingOut && !taken && t < input->trackers().size(); ++t) {
        engine::Ref<TGInputTracker> tracker = input->trackers()[t].second;
        if (tracker->beganOn != this)
            continue;
        for (size_t b = 0; !taken && b < _uiElements.size(); ++b) {
            engine::Ref<TGButtonObject> button = _uiElements[b];
            taken = button->onTouch(tracker.get(), camera, offset);
        }
    }
    handleInput();
    input->clean();
}

void TGScene::_deliverTouches(const std::vector<engine::Touch*>& touches, engine::TouchPhase phase) {
    for (engine::Touch* touch : touches)
        touch->phase = phase;
    TGCloud::instance()->inputManager()->setTouches(touches, camera, cameraOffsetsTouches());
}

void TGScene::touchesBegan(const std::vector<engine::Touch*>& touches) {
    _deliverTouches(touches, engine::TouchPhase::Began);
}

void TGScene::touchesMoved(const std::vector<engine::Touch*>& touches) {
    _deliverTouches(touches, engine::TouchPhase::Moved);
}

void TGScene::touchesEnded(const std::vector<engine::Touch*>& touches) {
    _deliverTouches(touches, engine::TouchPhase::Ended);
}

void TGScene::touchesCancelled(const std::vector<engine::Touch*>& touches) {
    _deliverTouches(touches, engine::TouchPhase::Cancelled);
}

void TGScene::keyBackClicked() {
    onBackKey();
}

void TGScene::onEnterTransitionDidFinish() {
    engine::Layer::onEnterTransitionDidFinish();
    _entered = true;
}
