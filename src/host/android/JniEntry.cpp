// The exported entry points of libfenceline.so, the static native methods of
// org.fenceline.FencelineNative (java/org/fenceline/FencelineNative.java). Every call but
// nativeMessage comes from the game's main thread, the one that started it; nativeMessage may come
// from any thread and only queues the message for the next frame.
#include "engine/Log.h"
#include "host/android/AndroidGame.h"
#include "host/android/JniHost.h"

#include <jni.h>

#include <cstdio>
#include <memory>
#include <mutex>

namespace {

// Passes the activity's native calls to the one game held in gGame, whose being non-null also
// means that a game exists. nativeStart creates the host, routes the log to it and publishes it in
// gHost before launching the game; nativeStop withdraws all three. Without a game the frame, input
// and lifecycle calls do nothing, and the queries answer 0 or an empty JSON object.
JavaVM* gVm = nullptr;
std::unique_ptr<android_host::AndroidGame> gGame;
// Guards gHost against nativeMessage from another thread while the main thread starts or stops.
std::mutex gHostMutex;
android_host::JniHost* gHost = nullptr;

void installLogSink(android_host::JniHost* host) {
    engine::setLogSink([host](const std::string& line) {
        std::fprintf(stderr, "%s\n", line.c_str());
        host->log(line);
    });
}

void restoreLogSink() {
    engine::setLogSink([](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); });
}

} // namespace

extern "C" {

// A JNIEnv belongs to one thread, while the JavaVM serves the whole process, so it is the VM that
// is kept for the host.
JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void*) {
    gVm = vm;
    return JNI_VERSION_1_6;
}

JNIEXPORT jboolean JNICALL Java_org_fenceline_FencelineNative_nativeStart(JNIEnv* env, jclass, jint width,
                                                                          jint height, jstring dataDir,
                                                                          jstring assetsDir, jlong seed) {
    if (gGame) {
        engine::log("Android: nativeStart while the game runs; ignored");
        return JNI_TRUE;
    }
    // Refused before anything is created, so there is nothing to undo.
    if (width <= 0 || height <= 0) {
        engine::log("Android: screen size %ix%i refused", static_cast<int>(width), static_cast<int>(height));
        return JNI_FALSE;
    }
    auto host = engine::make<android_host::JniHost>(gVm, env);
    android_host::AndroidStart start;
    start.width = width;
    start.height = height;
    start.dataDir = android_host::fromJavaString(env, dataDir);
    start.assetsDir = android_host::fromJavaString(env, assetsDir);
    start.seed = seed;
    // Done before the game starts, so that its start-up lines reach the host too.
    installLogSink(host.get());
    {
        std::lock_guard lock(gHostMutex);
        gHost = host.get();
    }
    // The game gets its own reference to the host. The local one keeps the host alive to the end
    // of this function, so the log sink's plain pointer still holds when a failed start drops the
    // game.
    gGame = std::make_unique<android_host::AndroidGame>(std::move(start), host);
    if (!gGame->start()) {
        {
            std::lock_guard lock(gHostMutex);
            gHost = nullptr;
        }
        gGame.reset();
        restoreLogSink();
        return JNI_FALSE;
    }
    return JNI_TRUE;
}

JNIEXPORT void JNICALL Java_org_fenceline_FencelineNative_nativeStep(JNIEnv*, jclass) {
    if (gGame)
        gGame->step();
}

JNIEXPORT void JNICALL Java_org_fenceline_FencelineNative_nativeTouch(JNIEnv*, jclass, jint phase, jint id,
                                                                      jfloat x, jfloat y) {
    if (gGame)
        gGame->touch(phase, id, x, y);
}

JNIEXPORT void JNICALL Java_org_fenceline_FencelineNative_nativeBack(JNIEnv*, jclass) {
    if (gGame)
        gGame->back();
}

JNIEXPORT void JNICALL Java_org_fenceline_FencelineNative_nativePause(JNIEnv*, jclass) {
    if (gGame)
        gGame->pause();
}

JNIEXPORT void JNICALL Java_org_fenceline_FencelineNative_nativeResume(JNIEnv*, jclass) {
    if (gGame)
        gGame->resume();
}

JNIEXPORT void JNICALL Java_org_fenceline_FencelineNative_nativeStop(JNIEnv*, jclass) {
    if (!gGame)
        return;
    gGame->stop();
    {
        // Cleared under the lock before the game goes: a nativeMessage already queueing finishes
        // first, and a later one finds null.
        std::lock_guard lock(gHostMutex);
        gHost = nullptr;
    }
    gGame.reset(); // releases the host
    restoreLogSink();
}

JNIEXPORT void JNICALL Java_org_fenceline_FencelineNative_nativeMessage(JNIEnv* env, jclass,
                                                                        jstring envelope) {
    // Converted before locking, so the main thread does not wait for it. The lock is then held
    // through the queueing, not just the null check, because nativeStop could otherwise release
    // the host in between.
    std::string text = android_host::fromJavaString(env, envelope);
    std::lock_guard lock(gHostMutex);
    if (gHost)
        gHost->queueIncomingEnvelope(text); // parsed, and refused if malformed, on the next frame
}

// The count belongs to the game object, so it starts at 0 again after a stop and a new start.
JNIEXPORT jint JNICALL Java_org_fenceline_FencelineNative_nativeFrames(JNIEnv*, jclass) {
    return gGame ? gGame->frames() : 0;
}

JNIEXPORT jstring JNICALL Java_org_fenceline_FencelineNative_nativeBattleState(JNIEnv* env, jclass) {
    return android_host::newJavaString(env, gGame ? gGame->battleState() : std::string("{}"));
}

} // extern "C"
