// Application: what the platform creates and calls when the app starts, goes to the background,
// comes back and changes focus. The game derives its application object from it; the host
// calls these on the main thread.
#pragma once

namespace engine {

class Application {
public:
    virtual ~Application() = default;

    // Start-up; false when the app cannot run.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
    virtual void applicationDidBecomeActive() {}
    virtual void applicationWillResignActive() {}
};

} // namespace engine
