// SceneLoading: the first scene of the process. Shows the splash, does a fresh process's one-time
// work (the random seed, the first-run defaults, the sounds), the new-game defaults, fills the
// asset registry from the sheet definitions, loads the stored game once, and after at least two
// seconds on a fresh process hands over to the main menu. Takes no input.
#pragma once

#include "engine/Value.h"
#include "framework/TGScene.h"

#include <string>
#include <string_view>
#include <vector>

class SceneLoading : public TGScene {
public:
    static engine::Ref<engine::Scene> scene();

    // The persistence calls every scene makes through here.
    static bool doSaveData();
    static bool doLoadData();
    static void firstRunInitState();
    static void newGameInitState();

    // The pieces of `text` between separators, empty pieces included, in order: "a;;b" gives
    // "a", "", "b"; "" gives one empty piece; "a;" gives "a", "".
    static engine::Ref<engine::Array> _splitDialog(std::string_view text, char separator);
    // Registers the pictures of every sheet of newImageParsingArray (also for a host that opens a
    // scene without this one).
    static void _doAssetParse();
    // The sheets parsed, in order, and the sounds registered.
    static const std::vector<std::string>& newImageParsingArray();
    static const std::vector<std::string>& musicFiles();
    static const std::vector<std::string>& effectFiles();

    // Seconds the splash stays at least on a fresh process.
    static constexpr float kFreshSplashSeconds = 2.0f;
    // Interval of the world-creation step.
    static constexpr float kWorldCreationInterval = 1.0f;

    bool allowInput() override { return false; }
    std::string screenFolder() override { return "screen_splash"; }
    void generate() override;
    void update(float dt) override;

    float timer() const { return _timer; }
    bool built() const { return _built; }
    bool switched() const { return _switched; }

private:
    void _firstRun();
    void _newGame();
    void _initSound();
    void _manageWorldCreation();
    void _buildLevel() { _built = true; }

    float _timer = 0;
    bool _built = false;
    bool _switched = false;
};
