// Device input: pixel touches through the director's fill-and-crop mapping, and the lifecycle
// order a phone uses (resign active before background, foreground before active).
#include "engine/DeviceInput.h"

#include "engine/Application.h"
#include "engine/Director.h"

namespace engine {

// Passes touches, Back and typed text on to the director unless the cover callback claims them,
// and turns trips to the background into paired application calls. The _background flag makes a
// repeated call in the same direction do nothing.
void DeviceInput::touch(TouchPhase phase, int id, Vec2 framePixel) {
    // If the cover kept the Began but lets later phases through, the director does not know the id
    // and drops them with a log line.
    if (_cover && _cover(phase == TouchPhase::Began))
        return;
    Director& director = Director::instance();
    const int ids[1] = {id};
    const Vec2 positions[1] = {director.frameToDesign(framePixel)};
    director.handleTouches(phase, ids, positions);
}

void DeviceInput::back() {
    if (_cover && _cover(true))
        return;
    Director::instance().keyBack();
}

void DeviceInput::text(std::string_view typed) {
    if (_cover && _cover(false))
        return;
    Director::instance().textInput(typed);
}

void DeviceInput::enterBackground() {
    if (_background)
        return;
    _background = true;
    if (_onTop)
        _onTop(false);
    // Comes before the application calls, so layers get touchesCancelled while the application has
    // not yet resigned active.
    Director::instance().cancelAllTouches();
    if (_application) {
        _application->applicationWillResignActive();
        _application->applicationDidEnterBackground();
    }
}

void DeviceInput::enterForeground() {
    if (!_background)
        return;
    _background = false;
    if (_onTop)
        _onTop(true);
    if (_application) {
        _application->applicationWillEnterForeground();
        _application->applicationDidBecomeActive();
    }
}

} // namespace engine
