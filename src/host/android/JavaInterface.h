// The Java side as libfenceline.so expects it: the one place that names its classes and methods.
//
// The app's activity calls the static native methods of org.fenceline.FencelineNative (declared in
// java/org/fenceline/FencelineNative.java, shipped with the library). The library calls back into
// static methods of org.fenceline.FencelineHost, which the app provides:
//
//   static void   sendMessage(String envelope)       one bridge message, the JSON envelope
//   static void   playVideo(String name)             the intro movie; the name is always ""
//   static void   onClickCorvane(String name)        the publisher's referral page; always ""
//   static void   openURL(String url)
//   static String isAppOnTop()                       exactly "true" while the game is in front
//   static String getPackageVersionName()
//   static void   log(String line)                   one log line of the game (logcat on a phone)
//
// A method the app leaves out is skipped silently; one that throws is logged and the exception
// cleared, so the game goes on.
#pragma once

namespace android_host {

inline constexpr const char* kHostClass = "org/fenceline/FencelineHost";

struct JavaMethod {
    const char* name;
    const char* signature;
};

inline constexpr JavaMethod kSendMessage{"sendMessage", "(Ljava/lang/String;)V"};
inline constexpr JavaMethod kPlayVideo{"playVideo", "(Ljava/lang/String;)V"};
inline constexpr JavaMethod kOnClickCorvane{"onClickCorvane", "(Ljava/lang/String;)V"};
inline constexpr JavaMethod kOpenURL{"openURL", "(Ljava/lang/String;)V"};
inline constexpr JavaMethod kIsAppOnTop{"isAppOnTop", "()Ljava/lang/String;"};
inline constexpr JavaMethod kGetPackageVersionName{"getPackageVersionName", "()Ljava/lang/String;"};
inline constexpr JavaMethod kLog{"log", "(Ljava/lang/String;)V"};

} // namespace android_host
