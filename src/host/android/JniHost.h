// The host over JNI: messages and host operations become calls of FencelineHost's static methods
// on the game's main thread. Incoming messages are queued by the base class from any Java thread.
#pragma once

#include "engine/Host.h"

#include <jni.h>

#include <string>
#include <string_view>

namespace android_host {

class JniHost final : public engine::Host {
public:
    // Looks FencelineHost up through `env`; a missing class or method leaves that call a no-op.
    JniHost(JavaVM* vm, JNIEnv* env);
    ~JniHost() override;

    void sendMessage(std::string_view name, std::string_view jsonParameters) override;
    void playIntroMovie() override;
    void openURL(std::string_view url) override;
    void openReferralPage() override;
    // Anything but the text "true" (also a missing method or an exception) means covered.
    bool isAppOnTop() const override;
    std::string packageVersion() const override;

    // One line of the game's log to FencelineHost.log, if the app has it. Main thread only.
    void log(const std::string& line) const;

private:
    JNIEnv* _env() const;
    void _callWithText(jmethodID method, std::string_view text, const char* what) const;
    std::string _callForText(jmethodID method, const char* what) const;
    // Clears a pending Java exception; true if there was one. Logs it unless `quiet`.
    bool _clearException(JNIEnv* env, const char* what, bool quiet = false) const;

    JavaVM* _vm;
    jclass _class = nullptr; // global reference
    jmethodID _sendMessage = nullptr;
    jmethodID _playVideo = nullptr;
    jmethodID _onClickCorvane = nullptr;
    jmethodID _openURL = nullptr;
    jmethodID _isAppOnTop = nullptr;
    jmethodID _getPackageVersionName = nullptr;
    jmethodID _log = nullptr;
};

// Java text from UTF-8; invalid sequences become U+FFFD rather than aborting the VM (NewStringUTF
// takes modified UTF-8 only). Null when `env` cannot allocate.
jstring newJavaString(JNIEnv* env, std::string_view utf8);
// UTF-8 from Java text; "" for null.
std::string fromJavaString(JNIEnv* env, jstring text);

} // namespace android_host
