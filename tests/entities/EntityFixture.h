// Combat entity tests: the pack fixture (real director, value store, sound manager and the
// placeholder pack's sheets) with a pack scene running, a recorder of posted events, and records.
// Touches go in through the director's entry point (FrameworkFixture's touchDown and friends).
#pragma once

#include "PackFixture.h"

#include "definitions/Database.h"
#include "engine/NotificationCenter.h"
#include "framework/TGFormulas.h"

#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

namespace entitytest {

// A snapshot record as a save splits it: every field its text.
inline engine::Ref<engine::Array> textRecord(std::initializer_list<const char*> fields) {
    auto record = engine::Array::create();
    for (const char* field : fields)
        record->add(field);
    return record;
}

// A record's fields as numbers, to compare records.
inline std::vector<float> numbers(const engine::Array& record) {
    std::vector<float> out;
    for (const auto& value : record.items())
        out.push_back(value.asFloat());
    return out;
}

// Every event of one name posted while the recorder lives, payloads kept.
class EventRecorder {
public:
    explicit EventRecorder(const char* name) {
        engine::NotificationCenter::instance().observe(name, this, [this](engine::Dictionary* payload) {
            payloads.push_back(engine::Ref<engine::Dictionary>(payload));
        });
    }
    ~EventRecorder() { engine::NotificationCenter::instance().remove(this); }
    EventRecorder(const EventRecorder&) = delete;
    EventRecorder& operator=(const EventRecorder&) = delete;

    size_t countOfType(int type) const {
        size_t n = 0;
        for (const auto& p : payloads)
            n += p && p->get("type").asInt() == type;
        return n;
    }

    std::vector<engine::Ref<engine::Dictionary>> payloads;
};

// The pack fixture with a pack scene running (the test's camera is the screen centre, so world
// points are the view points a finger touches) and a restart on another screen configuration.
class EntityFixture : public PackFixture {
protected:
    void SetUp() override {
        PackFixture::SetUp();
        // The registry's first use sets the scale modifier for the screen: have it happen before
        // a test sets its own.
        Database::instance();
        TGCloud::instance()->setNumber(CloudKey::NUMBER_GAME_SCALE_MOD, 1);
        TGFormulas::seed(20261223);
        scene = runPackScene();
    }

    void TearDown() override {
        scene = nullptr;
        PackFixture::TearDown();
    }

    // A fresh engine, value store and pack scene for a device of this screen configuration.
    void startScene(int graphicsType, float width, float height) {
        scene = nullptr;
        resetEngine();
        configureScreen(graphicsType, width, height);
        TGCloud* cloud = TGCloud::instance();
        cloud->setNumber(CloudKey::NUMBER_GAME_SCALE_MOD, 1);
        engine::TextureCache::shared().removeAllTextures();
        for (const char* sheet : {"effects", "l1_game", "ui", "hud"}) {
            auto text = engine::Services::files().readFile(TGSpriteBatchDefinition::dataPath(sheet));
            ASSERT_TRUE(text) << sheet;
            cloud->assetManager()->addImageAssetsFromSheetText(*text);
        }
        scene = runPackScene();
    }

    TGSpriteBatch* game() const { return scene->batch(PackScene::GAME); }
    TGSpriteBatch* effects() const { return scene->batch(PackScene::EFFECTS); }
    TGSpriteBatch* hud() const { return scene->batch(PackScene::HUD); }

    static float s() { return ConstantsApp::scaleConstant(); }
    // Seconds per frame of the headless director.
    static float frameSeconds() {
        return static_cast<float>(engine::Director::instance().animationInterval());
    }
    static int framesFor(float seconds) {
        return static_cast<int>(std::ceil(seconds / frameSeconds() - 1e-3f));
    }

    size_t logsContaining(const std::string& part) const {
        size_t n = 0;
        for (const auto& line : capturedLog->lines)
            n += line.find(part) != std::string::npos;
        return n;
    }

    engine::Ref<PackScene> scene;
};

} // namespace entitytest
