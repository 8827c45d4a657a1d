// The two yes/no questions of the front end on one layout: SceneNewGameConfirm (continue the
// battle left running, or abandon it) and SceneExitConfirm (quit the app). Each answer runs once:
// the leaving flag (and, while the battle loads, the input lock) absorb repeated presses.
#pragma once

#include "framework/TGLabel.h"
#include "framework/TGScene.h"

#include <functional>
#include <string>

class SceneConfirm : public TGScene {
public:
    std::string screenFolder() override { return "screen_ui"; }
    bool doesUseUISheet() override { return true; }
    bool allowInput() override { return !_inputLock; }
    void generate() override;
    void initUI() override;
    void update(float dt) override;

    virtual void _onYesButton() = 0;
    virtual void _onBackButton() = 0;

    bool leaving() const { return _leaving; }
    bool inputLocked() const { return _inputLock; }
    float backCooldown() const { return _backCooldown; }
    TGButtonObject* yesButton() const { return _yes.get(); }
    TGButtonObject* noButton() const { return _no.get(); }
    TGLabel* titleLabel() const { return _labels[0].get(); }
    // The title and the two lines.
    const engine::Ref<TGLabel>* labels() const { return _labels; }

protected:
    // The title and the two lines of the question.
    virtual const char* _title() const = 0;
    virtual const char* _firstLine() const = 0;
    virtual const char* _secondLine() const = 0;

    bool _inputLock = false;
    bool _leaving = false;
    float _backCooldown = 0.5f;

private:
    engine::Ref<TGLabel> _labels[3];
    engine::Ref<TGButtonObject> _yes;
    engine::Ref<TGButtonObject> _no;
};

class SceneNewGameConfirm : public SceneConfirm {
public:
    static engine::Ref<engine::Scene> scene();

    // Continue: the loading curtain, then the stored battle.
    void _onYesButton() override;
    // Abandon (the No button and the Back key): the battle is dropped and saved at once.
    void _onBackButton() override;
    void _onSwitchToLevel();
    void onBackKey() override;

protected:
    const char* _title() const override { return "Continue?"; }
    const char* _firstLine() const override { return "Continue level"; }
    const char* _secondLine() const override { return "in progress?"; }
};

class SceneExitConfirm : public SceneConfirm {
public:
    static engine::Ref<engine::Scene> scene();

    // Quits: the host's quit routine (the director's end).
    void _onYesButton() override;
    // Back to the menu (the No button and the Back key).
    void _onBackButton() override;
    void onBackKey() override;

    // What "end the director" does on this host; the default logs (a test host records it).
    using QuitRoutine = std::function<void()>;
    static void setQuitRoutine(QuitRoutine routine);

protected:
    const char* _title() const override { return "Exit Game?"; }
    const char* _firstLine() const override { return "Exit"; }
    const char* _secondLine() const override { return "the game?"; }
};
