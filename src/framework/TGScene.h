// TGScene: the base of every screen. An engine layer (touches and the Back key) inside an engine
// scene that owns the screen's sprite batches, its elements and its buttons, a camera, and the
// frame loop that steps, draws, removes and depth-sorts the elements and drives the managers.
// Subclasses describe themselves through the hooks below and fill themselves in earlyInit,
// generate and initUI.
#pragma once

#include "engine/Layer.h"
#include "engine/Scene.h"
#include "engine/Value.h"
#include "framework/TGButtonObject.h"
#include "framework/TGElement.h"
#include "framework/TGGeometry.h"
#include "framework/TGSpriteBatch.h"
#include "framework/TGSpriteBatchDefinition.h"

#include <cstdint>
#include <string>
#include <vector>

class TGScene : public engine::Layer {
public:
    // Virtual hooks do not dispatch while a constructor runs, so scenes are built in two steps:
    // the object, then init() with the subclass's hooks. create() does both.
    template <typename T, typename... Args>
    static engine::Ref<T> create(Args&&... args) {
        engine::Ref<T> layer = engine::make<T>(std::forward<Args>(args)...);
        layer->init();
        return layer;
    }
    // A new scene of type T wrapped in an engine scene, ready for the director.
    template <typename T, typename... Args>
    static engine::Ref<engine::Scene> scene(Args&&... args) {
        auto wrapper = engine::make<engine::Scene>();
        wrapper->addChild(create<T>(std::forward<Args>(args)...));
        return wrapper;
    }

    TGScene();
    ~TGScene() override;

    // Construction, called once by create(): clears the pause flags, addNotifications, sets both
    // cameras from defaultCameraX/Y, earlyInit, loads spriteBatchFileArray's sheets, generate,
    // initUI. A second call does nothing.
    virtual void init();
    // The last step of every frame, after the elements and the sound; the default depth-sorts the
    // sprites of each batch's sorted layer by zSort.
    virtual void render();
    // Called on every touch delivery once the scene has entered and allowInput() holds, after the
    // buttons have been offered the trackers and before ended ones are dropped; default nothing.
    virtual void handleInput();
    // Called once by init(); the sheets to load, in the order of spriteBatches(). The default
    // takes screenFolder() (sorted, layer 2) and, if doesUseUISheet(), "ui"; no folder, one empty
    // batch.
    virtual std::vector<engine::Ref<TGSpriteBatchDefinition>> spriteBatchFileArray();
    // Called first in init(); the default schedules the frame loop and observes input and the
    // app's trips to the background. An override calls the base.
    virtual void addNotifications();
    // The default undoes the base addNotifications. The destructor calls the base version only
    // (the subclass part is gone by then), so a subclass removes its own subscriptions earlier.
    virtual void removeNotifications();
    // Called by init() after the cameras are set, before the sheets load; default nothing.
    virtual void earlyInit();
    // Called by init() once the sheets are loaded: build the world; default nothing.
    virtual void generate();
    // Called by init() after generate: build the buttons and HUD; default nothing.
    virtual void initUI();
    // Called when the app comes back to the foreground; the default reports it to the platform.
    virtual void _onCallQVXLogAppForeground(engine::Dictionary* payload);
    // Read once by init() for camera and defaultCamera; default the screen centre.
    virtual float defaultCameraX();
    virtual float defaultCameraY();
    // Read on every delivery: true (the default) turns touches into world positions through the
    // camera; false keeps them in screen positions.
    virtual bool cameraOffsetsTouches();
    // Read on every delivery: false keeps touches from the buttons and handleInput; default true.
    virtual bool allowInput();
    // Read every frame after update(): false skips stepping and drawing the elements, the sound
    // and render(); default true.
    virtual bool doUpdate();
    // Read by the default spriteBatchFileArray: the screen's sheet folder; default none.
    virtual std::string screenFolder();
    // Read by the default spriteBatchFileArray: also load the "ui" sheet; default false.
    virtual bool doesUseUISheet();
    // The subclass's own per-frame step, first in the frame; dt is 0 while paused or summoning.
    // Default nothing.
    void update(float dt) override;
    // The Back key; default nothing. Front-end scenes ignore it for the first 0.5 s and after
    // handling it once: they test takeBackKey() first.
    virtual void onBackKey();

    void addElement(engine::Ref<TGElement> element, int z);
    void removeElement(TGElement* element);
    void removeElementAtIndex(size_t index);
    void addUIElement(engine::Ref<TGButtonObject> button, int z);
    void removeUIElementAtIndex(size_t index);
    // A picture button from the sheet: its touch area is the picture grown by one design point.
    engine::Ref<TGButtonObject> addButtonAtX(float x, float y, TGSpriteBatch* batch,
                                             const std::string& assetId, TGSelector callback,
                                             engine::Vec2 anchor);
    template <typename T>
    engine::Ref<TGButtonObject> addButtonAtX(float x, float y, TGSpriteBatch* batch,
                                             const std::string& assetId, void (T::*callback)(),
                                             engine::Vec2 anchor) {
        T* self = static_cast<T*>(this);
        return addButtonAtX(x, y, batch, assetId, TGSelector([self, callback] { (self->*callback)(); }),
                            anchor);
    }

    // True once per scene, and only when guardSeconds have passed since construction.
    bool takeBackKey(float guardSeconds = 0.5f);

    // Engine entry points.
    void touchesBegan(const std::vector<engine::Touch*>& touches) override;
    void touchesMoved(const std::vector<engine::Touch*>& touches) override;
    void touchesEnded(const std::vector<engine::Touch*>& touches) override;
    void touchesCancelled(const std::vector<engine::Touch*>& touches) override;
    void keyBackClicked() override;
    void onEnterTransitionDidFinish() override;

    const std::vector<engine::Ref<TGElement>>& elements() const { return _elements; }
    const std::vector<engine::Ref<TGButtonObject>>& uiElements() const { return _uiElements; }
    const std::vector<engine::Ref<TGSpriteBatch>>& spriteBatches() const { return _spriteBatches; }
    TGSpriteBatch* spriteBatch(size_t index) const {
        return index < _spriteBatches.size() ? _spriteBatches[index].get() : nullptr;
    }
    bool entered() const { return _entered; }
    // Sprites the depth sort has moved since the scene was built (a measure of its work).
    uint64_t depthSortReorders() const { return _depthSortReorders; }
    // Seconds the scene has been stepped (real frame time, paused or not).
    float age() const { return _age; }

    // The world position shown at the screen centre. Only the scene itself (its subclass's camera
    // code) writes camera; everything else reads it. defaultCamera is the start position init()
    // sets; subclasses read it to return there and do not write it.
    TGPoint camera{};
    TGPoint defaultCamera{};

protected:
    void _update(float dt);
    void _handleInput();
    void _onCallQVXLogAppBackground(engine::Dictionary* payload);
    void _deliverTouches(const std::vector<engine::Touch*>& touches, engine::TouchPhase phase);

    bool _entered = false;
    std::vector<engine::Ref<TGElement>> _elements;
    std::vector<engine::Ref<TGButtonObject>> _uiElements;
    std::vector<engine::Ref<TGSpriteBatch>> _spriteBatches;
    // The element whose step is running and, once it was removed during that step, the scene's
    // hold on it, let go when its step ends (so that its own step may remove it).
    TGElement* _stepping = nullptr;
    engine::Ref<TGElement> _steppingHeld;

private:
    bool _initialised = false;
    bool _backKeyTaken = false;
    float _age = 0;
    uint64_t _depthSortReorders = 0;
    // engine::Node::zOrdersGiven() after the last depth pass, and whether that pass gave none.
    uint64_t _zOrdersAfterPass = 0;
    bool _lastPassGaveNone = false;
};
