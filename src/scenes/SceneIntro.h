// SceneIntro: asks the host to play the intro movie and, when the game comes back from it, either
// starts the first battle of a new game or, when the movie was only watched again from the world
// map, goes back there. Shows nothing of its own.
#pragma once

#include "framework/TGScene.h"

class SceneIntro : public TGScene {
public:
    static engine::Ref<engine::Scene> scene();
    ~SceneIntro() override;

    std::string screenFolder() override { return "screen_ui"; }
    bool doesUseUISheet() override { return true; }
    bool allowInput() override { return !_inputLock; }
    void addNotifications() override;
    void removeNotifications() override;
    void generate() override;

    void _onResignActive(engine::Dictionary*);
    void _onResumeActive(engine::Dictionary*);
    void _onGoButton(engine::Dictionary*);
    void _onMovieComplete();
    void _onBeginLevelLoad();

    bool movieFinished() const { return _movieFinished; }
    bool inputLocked() const { return _inputLock; }

    static constexpr float kNewGameHoldSeconds = 5;

private:
    bool _inputLock = false;
    bool _movieFinished = false;
};
