// Lifetimes across one frame: nodes, scenes and observers destroyed by the very callbacks the
// frame is running (an update, a timer, an action's call, a notification handler), each
// way round. AddressSanitizer turns anything left dangling into a failure.
#include "EngineTestSupport.h"

#include "engine/Actions.h"
#include "engine/Node.h"
#include "engine/NotificationCenter.h"
#include "engine/Scene.h"

#include <functional>

using namespace engine;
using enginetest::EngineTest;

namespace {

// A node that observes an event for as long as it lives, as every game object does.
class Listener : public Node {
public:
    Listener(std::vector<std::string>& journal, std::string name)
        : _journal(journal), _name(std::move(name)) {
        NotificationCenter::instance().observe("event_test", this, [this](Dictionary*) {
            _journal.push_back(_name);
            if (onEvent)
                onEvent();
        });
    }
    ~Listener() override { NotificationCenter::instance().remove(this); }
    void update(float) override {
        _journal.push_back(_name + ".update");
        if (onUpdate)
            onUpdate();
    }

    std::function<void()> onEvent;
    std::function<void()> onUpdate;

private:
    std::vector<std::string>& _journal;
    std::string _name;
};

class LifetimeTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        scene = Scene::create();
        director().runWithScene(scene);
        for (const char* name : {"a", "b", "c"}) {
            auto node = make<Listener>(journal, name);
            scene->addChild(node);
            nodes.push_back(node.get());
        }
    }
    // Removes a node from the scene, which holds its only reference.
    static void destroy(Listener* node) { node->removeFromParent(); }

    std::vector<std::string> journal;
    Ref<Scene> scene;
    std::vector<Listener*> nodes; // owned by the scene
};

TEST_F(LifetimeTest, AnUpdateMayDestroyItselfAndANodeNotYetUpdated) {
    for (Listener* node : nodes)
        node->scheduleUpdate();
    Listener* a = nodes[0];
    Listener* b = nodes[1];
    a->onUpdate = [a, b] {
        destroy(b);
        destroy(a);
    };
    frames(2);
    EXPECT_EQ(journal, (std::vector<std::string>{"a.update", "c.update", "c.update"}));
    NotificationCenter::instance().post("event_test");
    EXPECT_EQ(journal.back(), "c");
}

TEST_F(LifetimeTest, AHandlerMayDestroyItsOwnObserverAndTheNextOne) {
    Listener* a = nodes[0];
    Listener* b = nodes[1];
    a->onEvent = [a, b] {
        destroy(b);
        destroy(a);
    };
    NotificationCenter::instance().post("event_test");
    NotificationCenter::instance().post("event_test");
    EXPECT_EQ(journal, (std::vector<std::string>{"a", "c", "c"}));
    EXPECT_EQ(NotificationCenter::instance().observerCount("event_test"), 1u);
}

TEST_F(LifetimeTest, TimersAndActionsMayDestroyTheirNodeOrAnother) {
    Listener* a = nodes[0];
    Listener* b = nodes[1];
    Listener* c = nodes[2];
    int bTicks = 0;
    b->schedule(
        "tick", [&bTicks](float) { ++bTicks; }, 0);
    a->scheduleOnce(
        "end",
        [a, b](float) {
            destroy(b);
            destroy(a);
        },
        0.5f);
    c->runAction(Sequence::create({DelayTime::create(1), CallFunc::create([c] { destroy(c); }),
                                   CallFunc::create([&] { journal.push_back("after"); })}));
    frames(90);
    EXPECT_EQ(bTicks, 30); // its timer ran before a's on frame 30, then stopped with it
    EXPECT_EQ(scene->childrenCount(), 0u);
    // Removing the node stopped the rest of its sequence.
    EXPECT_EQ(journal, std::vector<std::string>{});
}

TEST_F(LifetimeTest, ASceneMayReplaceItselfFromANotificationDuringAFade) {
    Listener* a = nodes[0];
    a->onEvent = [] { Director::instance().replaceScene(Scene::create(), 0); };
    director().replaceScene(Scene::create(), 0.25f); // our scene is now the one fading out
    scene = nullptr;                                 // the director holds it alone
    frames(3);
    NotificationCenter::instance().post("event_test"); // every listener still hears it
    frames(20);
    EXPECT_EQ(journal, (std::vector<std::string>{"a", "b", "c"}));
    NotificationCenter::instance().post("event_test");
    EXPECT_EQ(journal.size(), 3u); // the old scene and its listeners are gone
    EXPECT_FALSE(director().isTransitioning());
}

} // namespace
