// The SDL event pump, fed real SDL events through SDL's own queue (offscreen video driver, no
// display): mouse and fingers become touches, Escape and AC Back the Back key, ctrl + wheel a
// pinch, and the window's minimise, restore, close and focus the app's lifecycle.
#include "engine/sdl/SdlEventPump.h"
#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/PinchRecognizer.h"
#include "engine/Scene.h"
#include "engine/sdl/SdlHost.h"

#include <gtest/gtest.h>

#include <cstdio>

#include <string>
#include <vector>

using namespace engine;

namespace {

class RecordingApplication : public Application {
public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override { steps.push_back("background"); }
    void applicationWillEnterForeground() override { steps.push_back("foreground"); }
    void applicationDidBecomeActive() override { steps.push_back("active"); }
    void applicationWillResignActive() override { steps.push_back("inactive"); }
    std::vector<std::string> steps;
};

// Records what reaches the game: "began 0 (x, y)", "back" ...
class RecordingLayer : public Layer {
public:
    RecordingLayer() {
        setTouchEnabled(true);
        setKeypadEnabled(true);
    }
    void touchesBegan(const std::vector<Touch*>& touches) override { _record("began", touches); }
    void touchesMoved(const std::vector<Touch*>& touches) override { _record("moved", touches); }
    void touchesEnded(const std::vector<Touch*>& touches) override { _record("ended", touches); }
    void touchesCancelled(const std::vector<Touch*>& touches) override { _record("cancelled", touches); }
    void keyBackClicked() override { seen.push_back("back"); }
    void textInput(std::string_view text) override { seen.push_back("text " + std::string(text)); }
    std::vector<std::string> seen;

private:
    void _record(const char* what, const std::vector<Touch*>& touches) {
        for (Touch* touch : touches) {
            char line[96];
            std::snprintf(line, sizeof line, "%s %d (%.0f, %.0f)", what, touch->id(), touch->location().x,
                          touch->location().y);
            seen.push_back(line);
        }
    }
};

class EventPump : public ::testing::Test {
protected:
    void SetUp() override {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        Director& director = Director::instance();
        // A 960 x 640 window showing the 480 x 320 design: window pixels halve into design points.
        director.setFrameSize({960, 640});
        director.setDesignResolution(480, 320);
        pump.setWindowSize(960, 640);
        layer = make<RecordingLayer>();
        scene = Scene::create();
        scene->addChild(layer);
        director.runWithScene(scene);
    }
    void TearDown() override {
        Director::instance().purge();
        SDL_SetModState(KMOD_NONE);
        SDL_Quit();
    }

    static void push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }
    static void window(Uint8 what) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = what;
        push(event);
    }
    static void mouse(Uint32 type, int x, int y) {
        SDL_Event event{};
        event.type = type;
        if (type == SDL_MOUSEMOTION) {
            event.motion.x = x;
            event.motion.y = y;
            event.motion.state = SDL_BUTTON_LMASK;
        } else {
            event.button.button = SDL_BUTTON_LEFT;
            event.button.x = x;
            event.button.y = y;
        }
        push(event);
    }
    static void finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event event{};
        event.type = type;
        event.tfinger.fingerId = id;
        event.tfinger.x = x;
        event.tfinger.y = y;
        push(event);
    }
    static void key(SDL_Keycode code) {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.keysym.sym = code;
        push(event);
    }

    RecordingApplication application;
    SdlHost host{"1.0", [](const char*) { return 0; }};
    SdlEventPump pump{&application, &host};
    Ref<RecordingLayer> layer;
    Ref<Scene> scene;
};

} // namespace

TEST_F(EventPump, MinimiseRestoreAndCloseRunTheLifecycleSteps) {
    window(SDL_WINDOWEVENT_MINIMIZED);
    EXPECT_TRUE(pump.pump());
    EXPECT_EQ(application.steps, (std::vector<std::string>{"inactive", "background"}));
    EXPECT_FALSE(host.isAppOnTop());

    window(SDL_WINDOWEVENT_MINIMIZED); // already away: nothing more
    window(SDL_WINDOWEVENT_RESTORED);
    EXPECT_TRUE(pump.pump());
    EXPECT_EQ(application.steps,
              (std::vector<std::string>{"inactive", "background", "foreground", "active"}));
    EXPECT_TRUE(host.isAppOnTop());

    window(SDL_WINDOWEVENT_RESTORED); // the end of a maximise, not a return
    window(SDL_WINDOWEVENT_CLOSE);
    EXPECT_FALSE(pump.pump());
    EXPECT_TRUE(pump.quitRequested());
    EXPECT_EQ(application.steps, (std::vector<std::string>{"inactive", "background", "foreground", "active",
                                                           "inactive", "background"}));
}

TEST_F(EventPump, MappingTheWindowIsNotATripToTheBackground) {
    // What a new window goes through on X11 before it is first drawn.
    for (Uint8 what : {SDL_WINDOWEVENT_SHOWN, SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_SHOWN,
                       SDL_WINDOWEVENT_EXPOSED, SDL_WINDOWEVENT_ENTER, SDL_WINDOWEVENT_FOCUS_GAINED})
        window(what);
    pump.pump();
    EXPECT_TRUE(application.steps.empty());
    EXPECT_TRUE(host.isAppOnTop());
}

TEST_F(EventPump, ClosingWhileMinimisedDoesNotSaveTwice) {
    window(SDL_WINDOWEVENT_MINIMIZED);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    push(quit);
    EXPECT_FALSE(pump.pump());
    EXPECT_EQ(application.steps, (std::vector<std::string>{"inactive", "background"}));
}

TEST_F(EventPump, FocusIsWhatTheHostAnswersForInFront) {
    window(SDL_WINDOWEVENT_FOCUS_LOST);
    pump.pump();
    EXPECT_FALSE(host.isAppOnTop());
    window(SDL_WINDOWEVENT_FOCUS_GAINED);
    pump.pump();
    EXPECT_TRUE(host.isAppOnTop());
    EXPECT_TRUE(application.steps.empty());
}

TEST_F(EventPump, TheMouseIsTheFirstFingerInDesignPoints) {
    mouse(SDL_MOUSEBUTTONDOWN, 100, 40);
    mouse(SDL_MOUSEMOTION, 200, 40);
    mouse(SDL_MOUSEBUTTONUP, 200, 600);
    mouse(SDL_MOUSEMOTION, 300, 300); // no button held: not a touch
    pump.pump();
    // Window pixels (y down) halve into design points (y up from the bottom of 320).
    EXPECT_EQ(layer->seen,
              (std::vector<std::string>{"began 0 (50, 300)", "moved 0 (100, 300)", "ended 0 (100, 20)"}));
}

// The window manager fitted the 960 x 640 window into 720 x 480: the renderer stretches the frame
// by 0.75 to fill it, and pointers are mapped back by the same factor, so they hit what is drawn.
TEST_F(EventPump, AWindowResizedByTheWindowManagerStillTouchesWhatItShows) {
    SDL_Event resized{};
    resized.type = SDL_WINDOWEVENT;
    resized.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    resized.window.data1 = 720;
    resized.window.data2 = 480;
    push(resized);
    mouse(SDL_MOUSEBUTTONDOWN, 75, 30);
    mouse(SDL_MOUSEBUTTONUP, 75, 30);
    finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f);
    pump.pump();
    EXPECT_EQ(layer->seen,
              (std::vector<std::string>{"began 0 (50, 300)", "ended 0 (50, 300)", "began 1 (240, 160)"}));
}

TEST_F(EventPump, FingersAreTouchesAndTwoOfThemPinch) {
    std::vector<Pinch::Kind> pinches;
    Ref<PinchRecognizer> recogniser =
        PinchRecognizer::create([&](const Pinch& p) { pinches.push_back(p.kind); });
    scene->addChild(recogniser);
    finger(SDL_FINGERDOWN, 71, 0.25f, 0.5f);
    finger(SDL_FINGERDOWN, 72, 0.75f, 0.5f);
    finger(SDL_FINGERMOTION, 71, 0.45f, 0.5f);
    finger(SDL_FINGERMOTION, 72, 0.55f, 0.5f);
    finger(SDL_FINGERUP, 71, 0.45f, 0.5f);
    finger(SDL_FINGERUP, 72, 0.55f, 0.5f);
    pump.pump();
    ASSERT_EQ(layer->seen.size(), 6u);
    EXPECT_EQ(layer->seen[0], "began 1 (120, 160)");
    EXPECT_EQ(layer->seen[1], "began 2 (360, 160)");
    EXPECT_EQ(layer->seen[5], "ended 2 (264, 160)");
    EXPECT_EQ(pinches, (std::vector{Pinch::Kind::Closing}));
}

TEST_F(EventPump, CtrlWheelPinchesWithoutTouchingTheGame) {
    std::vector<Pinch::Kind> pinches;
    Ref<PinchRecognizer> recogniser =
        PinchRecognizer::create([&](const Pinch& p) { pinches.push_back(p.kind); });
    scene->addChild(recogniser);
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = -1;
    push(wheel); // no ctrl: an ordinary scroll, ignored
    pump.pump();
    SDL_SetModState(KMOD_LCTRL);
    push(wheel);
    wheel.wheel.y = 1;
    push(wheel);
    pump.pump();
    EXPECT_EQ(pinches, (std::vector{Pinch::Kind::Closing, Pinch::Kind::Opening}));
    EXPECT_TRUE(layer->seen.empty());
    EXPECT_EQ(Director::instance().liveTouchCount(), 0u);
}

TEST_F(EventPump, EscapeAndTheAndroidBackKeyAreTheBackKey) {
    key(SDLK_ESCAPE);
    key(SDLK_AC_BACK);
    key(SDLK_SPACE);
    pump.pump();
    EXPECT_EQ(layer->seen, (std::vector<std::string>{"back", "back"}));
}

// Typed text reaches an entry field through the director: characters as they come, Backspace as
// "\b", Return and the keypad's Enter as a line end.
TEST_F(EventPump, TypedTextBackspaceAndReturnReachTheScene) {
    SDL_Event typed{};
    typed.type = SDL_TEXTINPUT;
    std::snprintf(typed.text.text, sizeof typed.text.text, "%s", "-4");
    push(typed);
    key(SDLK_BACKSPACE);
    key(SDLK_RETURN);
    key(SDLK_KP_ENTER);
    pump.pump();
    EXPECT_EQ(layer->seen, (std::vector<std::string>{"text -4", "text \b", "text \n", "text \n"}));
}

TEST_F(EventPump, GoingAwayCancelsHeldTouches) {
    mouse(SDL_MOUSEBUTTONDOWN, 100, 40);
    window(SDL_WINDOWEVENT_MINIMIZED);
    mouse(SDL_MOUSEBUTTONUP, 100, 40); // the release of a cancelled press is not a touch
    pump.pump();
    EXPECT_EQ(layer->seen, (std::vector<std::string>{"began 0 (50, 300)", "cancelled 0 (50, 300)"}));
    EXPECT_EQ(Director::instance().liveTouchCount(), 0u);
}

TEST_F(EventPump, TheIntroMovieIsATripToTheBackgroundAndBack) {
    host.playIntroMovie();
    EXPECT_TRUE(pump.pump());
    EXPECT_EQ(application.steps,
              (std::vector<std::string>{"inactive", "background", "foreground", "active"}));
    EXPECT_FALSE(pump.inBackground());
}

// What the host shows over the game (the intro clip) sees the input first: while it takes it the
// game sees nothing, and a press (a touch beginning, Escape) is told apart from the rest.
TEST_F(EventPump, ACoverTakesTheInputWhileItIsUp) {
    bool up = true;
    std::vector<bool> presses;
    pump.input().setCover([&](bool press) {
        presses.push_back(press);
        return up;
    });
    mouse(SDL_MOUSEBUTTONDOWN, 100, 40);
    mouse(SDL_MOUSEBUTTONUP, 100, 40);
    key(SDLK_ESCAPE);
    SDL_Event typed{};
    typed.type = SDL_TEXTINPUT;
    std::snprintf(typed.text.text, sizeof typed.text.text, "%s", "7");
    push(typed);
    pump.pump();
    EXPECT_EQ(presses, (std::vector<bool>{true, false, true, false}));
    EXPECT_EQ(layer->seen, std::vector<std::string>{});

    up = false;
    mouse(SDL_MOUSEBUTTONDOWN, 100, 40);
    key(SDLK_ESCAPE);
    pump.pump();
    EXPECT_EQ(layer->seen, (std::vector<std::string>{"began 0 (50, 300)", "back"}));
}
