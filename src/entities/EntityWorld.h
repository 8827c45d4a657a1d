// EntityWorld: what a battle entity may ask of the battle scene that owns it. Entities never
// include the scene: anything that changes the world goes out as an event (ConstantsEvent), and
// what the scene knows and an entity reads comes through this interface, which the battle scene
// implements. Each subsystem adds its questions in a section of its own; names are never changed.
#pragma once

#include "definitions/GameTypes.h"
#include "framework/TGGeometry.h"

class EntityWorld {
public:
    // The battle scene alive now, or null outside a battle (tests, demos, front-end scenes).
    // Entities must work without one.
    static EntityWorld* current() { return _current; }

    // --- Combat base, drops and effects ---------------------------------------------------------
    // The mode and location the battle was started with (its CloudKey::NUMBER_GAME_MODE_TYPE and
    // CloudKey::NUMBER_GAME_WORLD_TYPE at start; the stored numbers may change under a running battle).
    virtual GAME_MODE battleMode() const = 0;
    virtual LEVEL_TYPE battleLocation() const = 0;
    // The battle state machine's state, -1 before the first one is entered.
    virtual int gameState() const = 0;
    // The quadrant the camera looks at (QUADRANT).
    virtual int currentQuadrant() const = 0;
    // The world point shown at the screen centre.
    virtual TGPoint cameraPosition() const = 0;

protected:
    // The newest battle scene becomes current (during a fade from one battle to the next the
    // incoming one is built while the outgoing one lives on); destroying the current one leaves none.
    EntityWorld() { _current = this; }
    virtual ~EntityWorld() {
        if (_current == this)
            _current = nullptr;
    }
    EntityWorld(const EntityWorld&) = delete;
    EntityWorld& operator=(const EntityWorld&) = delete;

private:
    static inline EntityWorld* _current = nullptr;
};
