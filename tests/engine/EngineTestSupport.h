// Shared test helpers for the engine runtime: a fixture that starts from a clean director and
// notification centre, and a node that draws one solid quad over its content so that frames
// can be inspected with the recording renderer.
#pragma once

#include "engine/Director.h"
#include "engine/NotificationCenter.h"
#include "engine/Renderer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace enginetest {

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }

    static void reset() {
        engine::Director::instance().purge();
        engine::NotificationCenter::instance().removeAll();
    }
    static engine::Director& director() { return engine::Director::instance(); }
    static void frames(int count) {
        for (int i = 0; i < count; ++i)
            engine::Director::instance().mainLoop();
    }
};

// Draws its content rectangle as one solid quad in its displayed colour.
class QuadNode : public engine::Node {
public:
    explicit QuadNode(std::string name = "", std::vector<std::string>* drawLog = nullptr)
        : _name(std::move(name)), _drawLog(drawLog) {
        setContentSize({10, 10});
    }

    void draw(engine::Renderer& renderer, const engine::DrawState& state) override {
        if (_drawLog)
            _drawLog->push_back(_name);
        const engine::Size size = contentSize();
        engine::Quad quad;
        quad.corners[0] = state.world.apply({0, 0});
        quad.corners[1] = state.world.apply({size.width, 0});
        quad.corners[2] = state.world.apply({size.width, size.height});
        quad.corners[3] = state.world.apply({0, size.height});
        quad.color = {state.color.r, state.color.g, state.color.b, state.opacity};
        renderer.drawQuad(nullptr, quad);
    }

private:
    std::string _name;
    std::vector<std::string>* _drawLog;
};

} // namespace enginetest
