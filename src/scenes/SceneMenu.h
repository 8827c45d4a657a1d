// SceneMenu: the title screen. Play (the intro, the world map or the continue question), the
// information button behind a small arithmetic question for grown-ups, the sound and music
// switches, and the exit question on the Back key. Asks the host for the menu's advertisements
// and takes them down when it hands over.
#pragma once

#include "framework/TGScene.h"
#include "scenes/AlertView.h"
#include "scenes/SceneFactories.h"

class SceneMenu : public TGScene {
public:
    static engine::Ref<engine::Scene> scene();
    ~SceneMenu() override;

    std::string screenFolder() override { return "screen_menu"; }
    bool doesUseUISheet() override { return true; }
    bool allowInput() override;
    void addNotifications() override;
    void generate() override;
    void initUI() override;
    void update(float dt) override;
    void onBackKey() override;

    void _onNewGameButton();
    void _onInfoButton();
    void _askQuestion();
    void AlertCallback(bool);
    void AlertCallback2(bool);
    void _buttonMuteSFXToggle();
    void _buttonMuteSFXUpdate();
    void _buttonMuteMusicToggle();
    void _buttonMuteMusicUpdate();
    void _onSwitchScene();

    bool questionOpen() const { return _questionOpen; }
    bool leaving() const { return _leaving; }
    int expectedAnswer() const { return _expectedAnswer; }
    AlertView* alert() const { return _alert.get(); }
    TGButtonObject* playButton() const { return _playButton.get(); }
    TGButtonObject* infoButton() const { return _infoButton.get(); }
    TGButtonObject* muteSFXButton() const { return _muteSFX.get(); }
    TGButtonObject* muteMusicButton() const { return _muteMusic.get(); }

private:
    // Hands over to the scene of the factory once; later requests do nothing.
    bool _leave(const SceneFactory& factory);

    bool _questionOpen = false;
    bool _backLock = false;
    bool _appInFront = true;
    float _backCooldown = 0.5f;
    float _slideInTimer = 0;
    bool _slideInPosted = false;
    int _expectedAnswer = 0;
    // Set once the menu hands over: a second press of play or Back in the fade does nothing.
    bool _leaving = false;
    engine::Ref<AlertView> _alert;
    engine::Ref<TGButtonObject> _playButton;
    engine::Ref<TGButtonObject> _infoButton;
    engine::Ref<TGButtonObject> _muteSFX;
    engine::Ref<TGButtonObject> _muteMusic;
};
