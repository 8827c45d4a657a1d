// The pinch recogniser: only recognisers on a running scene hear a pinch, with its direction.
#include "engine/PinchRecognizer.h"
#include "engine/Director.h"
#include "engine/Scene.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(PinchRecognizer, ReachesOnlyRecognisersOnTheRunningScene) {
    Director& director = Director::instance();
    std::vector<PinchRecognizer::Direction> heard;
    float scale = 0;
    // The handler writes to this test's locals by reference, so it must not be called once the
    // test has returned.
    auto recogniser = PinchRecognizer::create([&](PinchRecognizer& pinch) {
        heard.push_back(pinch.direction());
        scale = pinch.scale();
    });
    PinchRecognizer::dispatch(0.5f); // not on a scene yet
    EXPECT_TRUE(heard.empty());

    Ref<Scene> scene = Scene::create();
    scene->addChild(recogniser);
    director.runWithScene(scene);
    PinchRecognizer::dispatch(0.5f);
    PinchRecognizer::dispatch(2.0f);
    // A scale below 1 arrives as Closing and one above 1 as Opening, in dispatch order; scale
    // holds just the latest pinch, 2.0 after 0.5.
    EXPECT_EQ(heard, (std::vector{PinchRecognizer::Direction::Closing, PinchRecognizer::Direction::Opening}));
    EXPECT_FLOAT_EQ(scale, 2.0f);

    recogniser->removeFromParent(true);
    PinchRecognizer::dispatch(0.5f);
    EXPECT_EQ(heard.size(), 2u);
    director.purge();
}

TEST(PinchRecognizer, AHandlerMayEndItsOwnScene) {
    Director& director = Director::instance();
    Ref<Scene> scene = Scene::create();
    int calls = 0;
    auto first = PinchRecognizer::create([&](PinchRecognizer&) {
        ++calls;
        // This takes both recognisers off the scene while dispatch is still inside the first one's
        // handler.
        scene->removeAllChildren(true);
    });
    auto second = PinchRecognizer::create([&](PinchRecognizer&) { ++calls; });
    scene->addChild(first);
    scene->addChild(second);
    director.runWithScene(scene);
    // With the test's own references dropped before the dispatch, the removal inside the handler
    // gives up the scene's hold on a recogniser that is still running.
    first = nullptr;
    second = nullptr;
    PinchRecognizer::dispatch(0.7f);
    EXPECT_EQ(calls, 1); // the second was removed before its turn
    director.purge();
}
