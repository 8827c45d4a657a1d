// Entity tests: the real director (headless), notification centre, value store and sound manager,
// a recording audio player, and a scene drawing from the placeholder pack's own sheets (the game
// sheet of the first location, the effects sheet and the HUD sheet) with their pictures
// registered, as the loading scene registers them. Touches go in through the director.
#pragma once

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/NotificationCenter.h"
#include "engine/Services.h"
#include "engine/TextureCache.h"
#include "engine/headless/RecordingAudioPlayer.h"
#include "framework/ConstantsApp.h"
#include "framework/TGCloud.h"
#include "framework/TGCloudKeys.h"
#include "framework/TGFormulas.h"
#include "framework/TGScene.h"
#include "framework/TGSpriteBatchDefinition.h"
#include "framework/TGUtilAssetManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <span>
#include <sstream>
#include <string>
#include <vector>

namespace entitytest {

inline const std::filesystem::path kPackRoot = std::filesystem::path(FENCELINE_BINARY_DIR) / "assets";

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

// A scene with the battle's game, effects and HUD sheets, and nothing else.
class EntityTestScene : public TGScene {
public:
    std::vector<engine::Ref<TGSpriteBatchDefinition>> spriteBatchFileArray() override {
        return {TGSpriteBatchDefinition::create("l1_game", "l1_game", false, 0, false),
                TGSpriteBatchDefinition::create("effects", "effects", false, 0, false),
                TGSpriteBatchDefinition::create("hud", "hud", false, 0, false)};
    }
    TGSpriteBatch* game() const { return spriteBatch(0); }
    TGSpriteBatch* effects() const { return spriteBatch(1); }
    TGSpriteBatch* hud() const { return spriteBatch(2); }
};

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

class EntityFixture : public ::testing::Test {
protected:
    void SetUp() override {
        previousSink = engine::setLogSink([this](const std::string& line) { logLines.push_back(line); });
        startScene(2, 480, 320);
    }

    void TearDown() override {
        scene = nullptr;
        reset();
        engine::TextureCache::shared().removeAllTextures();
        engine::TextureCache::shared().setAssetRoot("");
        engine::setLogSink(previousSink);
    }

    static void reset() {
        engine::Director::instance().purge();
        engine::NotificationCenter::instance().removeAll();
        TGCloud::resetForTesting();
        engine::Services::reset();
    }

    // A fresh engine for a device of this screen configuration, and the test scene running on it.
    void startScene(int graphicsType, float width, float height) {
        scene = nullptr;
        reset();
        audio = engine::make<engine::RecordingAudioPlayer>();
        engine::Services::setAudio(audio);
        auto& director = engine::Director::instance();
        director.setFrameSize({width, height});
        director.setDesignResolution(width, height);
        ConstantsApp::setGraphicsType(graphicsType, static_cast<int>(width), static_cast<int>(height));
        TGCloud* cloud = TGCloud::instance();
        cloud->setNumber(CloudKey::WIDTH_ORI, width);
        cloud->setNumber(CloudKey::HEIGHT_ORI, height);
        ConstantsApp::makeScreenSize(true);
        cloud->setNumber(CloudKey::NUMBER_GAME_SCALE_MOD, 1);
        TGFormulas::seed(20261223);
        engine::TextureCache::shared().removeAllTextures();
        engine::TextureCache::shared().setAssetRoot(kPackRoot.string());
        for (const char* sheet : {"l1_game", "effects", "hud"}) {
            std::ifstream in(kPackRoot / TGSpriteBatchDefinition::dataPath(sheet));
            std::stringstream text;
            text << in.rdbuf();
            ASSERT_GT(cloud->assetManager()->addImageAssetsFromSheetText(text.str()), 0) << sheet;
        }
        scene = TGScene::create<EntityTestScene>();
        auto wrapper = engine::make<engine::Scene>();
        wrapper->addChild(scene);
        director.runWithScene(wrapper);
        ASSERT_NE(scene->game(), nullptr);
        ASSERT_NE(scene->game()->texture(), nullptr) << "the placeholder pack is missing";
    }

    static float s() { return ConstantsApp::scaleConstant(); }
    // Seconds per frame of the headless director.
    static float frameSeconds() {
        return static_cast<float>(engine::Director::instance().animationInterval());
    }
    static void frames(int count = 1) {
        for (int i = 0; i < count; ++i)
            engine::Director::instance().mainLoop();
    }
    static int framesFor(float seconds) {
        return static_cast<int>(std::ceil(seconds / frameSeconds() - 1e-3f));
    }

    // Touches at world points: the test scene's camera is the screen centre, so a world point is the
    // view point a finger touches (y downwards); the director takes y upwards.
    static engine::Vec2 screenPoint(float x, float y) { return {x, ConstantsApp::_screenSize.height - y}; }
    static void touch(void (engine::Director::*entry)(std::span<const int>, std::span<const engine::Vec2>),
                      int id, float x, float y) {
        engine::Vec2 p = screenPoint(x, y);
        (engine::Director::instance().*entry)(std::span<const int>(&id, 1),
                                              std::span<const engine::Vec2>(&p, 1));
    }
    static void touchDown(int id, float x, float y) { touch(&engine::Director::touchesBegan, id, x, y); }
    static void touchMove(int id, float x, float y) { touch(&engine::Director::touchesMoved, id, x, y); }
    static void touchUp(int id, float x, float y) { touch(&engine::Director::touchesEnded, id, x, y); }

    size_t logsContaining(const std::string& part) const {
        size_t n = 0;
        for (const auto& line : logLines)
            n += line.find(part) != std::string::npos;
        return n;
    }

    engine::Ref<EntityTestScene> scene;
    engine::Ref<engine::RecordingAudioPlayer> audio;
    std::vector<std::string> logLines;
    engine::LogSink previousSink;
};

} // namespace entitytest
