// JNI calls of the host. Text crosses as UTF-16 (NewString/GetStringChars) because the "UTF"
// calls of JNI speak modified UTF-8, which mangles characters outside the BMP and can abort the VM
// on bytes that are not UTF-8 at all; a message parameter is outside input.
#include "host/android/JniHost.h"

#include "bridge/BridgeJson.h"
#include "engine/Log.h"
#include "host/android/JavaInterface.h"

#include <vector>

namespace android_host {
namespace {

// Decodes one UTF-8 sequence at text[i]; advances i. Bad bytes decode as U+FFFD, one byte each.
char32_t decodeUtf8(std::string_view text, size_t& i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    // The high bits of the lead byte give the sequence length. It is 0 for a stray continuation
    // byte (0x80 to 0xBF) and for 0xF8 and above, neither of which can start a sequence.
    unsigned char lead = byte(i);
    size_t length = lead < 0x80           ? 1
                    : (lead >> 5) == 0x6  ? 2
                    : (lead >> 4) == 0xE  ? 3
                    : (lead >> 3) == 0x1E ? 4
                                          : 0;
    // The length is checked against the text before any continuation byte is read. A sequence cut
    // off at the end, such as E2 82, becomes two U+FFFD: one for the lead, one for the leftover
    // 0x82.
    if (length == 0 || i + length > text.size()) {
        ++i;
        return 0xFFFD;
    }
    // Masks off the length bits: 0x1F, 0x0F or 0x07 remain for two, three or four bytes. E2 82 AC
    // starts as 0x2, grows to 0x82 and ends as 0x20AC.
    char32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            // Skips the lead alone, so the byte that broke the sequence is decoded afresh: E2 41
            // 42 yields U+FFFD, "A", "B".
            ++i;
            return 0xFFFD;
        }
        code = (code << 6) | (byte(i + k) & 0x3F);
    }
    // The smallest code each length may carry, indexed by length. It rejects overlong forms: C0 80
    // decodes to 0, which is below 0x80.
    static constexpr char32_t kSmallest[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kSmallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        ++i;
        return 0xFFFD;
    }
    i += length;
    return code;
}

// Expects a code point up to 0x10FFFF that is not a surrogate; it checks neither. fromJavaString
// replaces lone surrogates before calling it.
void appendUtf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

jmethodID findMethod(JNIEnv* env, jclass type, const JavaMethod& method) {
    jmethodID id = env->GetStaticMethodID(type, method.name, method.signature);
    // A failed lookup leaves its error pending, and the constructor goes straight on to the next
    // lookup, which JNI does not allow in that state. The null id is what later turns the call
    // into a no-op.
    if (env->ExceptionCheck())
        env->ExceptionClear(); // NoSuchMethodError: the app does without this call
    return id;
}

} // namespace

jstring newJavaString(JNIEnv* env, std::string_view utf8) {
    std::vector<jchar> units;
    // Enough for any input: no sequence yields more units than it has bytes (four bytes give two
    // units, a bad byte gives one).
    units.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        char32_t code = decodeUtf8(utf8, i);
        if (code >= 0x10000) {
            // Splits the code into a surrogate pair. U+1F600 leaves 0xF600, whose upper bits 0x3D
            // give 0xD83D and whose low ten bits 0x200 give 0xDE00.
            code -= 0x10000;
            units.push_back(static_cast<jchar>(0xD800 + (code >> 10)));
            units.push_back(static_cast<jchar>(0xDC00 + (code & 0x3FF)));
        } else {
            units.push_back(static_cast<jchar>(code));
        }
    }
    // The length is passed explicitly, so a U+0000 inside the text does not end it. The result is
    // a local reference that the caller deletes.
    jstring text = env->NewString(units.data(), static_cast<jsize>(units.size()));
    if (env->ExceptionCheck())
        env->ExceptionClear();
    return text;
}

std::string fromJavaString(JNIEnv* env, jstring text) {
    if (!text)
        return {};
    jsize length = env->GetStringLength(text);
    const jchar* units = env->GetStringChars(text, nullptr);
    if (!units) {
        env->ExceptionClear();
        return {};
    }
    std::string out;
    // Only a first guess, since one unit can take up to three bytes; the string grows if needed.
    out.reserve(static_cast<size_t>(length));
    for (jsize i = 0; i < length; ++i) {
        char32_t code = units[i];
        // The test for a following unit comes before units[i + 1] is read, so a high surrogate at
        // the very end falls through to the lone case.
        if (code >= 0xD800 && code <= 0xDBFF && i + 1 < length && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF) {
            // Reverses the split in newJavaString: 0xD83D 0xDE00 gives 0x10000 + 0xF400 + 0x200 =
            // 0x1F600. The extra increment steps over the low half.
            code = 0x10000 + ((code - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        } else if (code >= 0xD800 && code <= 0xDFFF) {
            code = 0xFFFD; // a lone surrogate
        }
        appendUtf8(out, code);
    }
    env->ReleaseStringChars(text, units);
    return out;
}

// Keeps the VM but not `env`, which is valid only on its own thread; _env() fetches it again for
// each call.
JniHost::JniHost(JavaVM* vm, JNIEnv* env) : _vm(vm) {
    jclass local = env->FindClass(kHostClass);
    if (!local) {
        env->ExceptionClear();
        engine::log("Android: no Java class %s; messages and host calls are dropped", kHostClass);
        return;
    }
    // The local reference ends when control returns to Java. The global one also keeps the class
    // loaded, without which the method ids below would become invalid.
    _class = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
    _sendMessage = findMethod(env, _class, kSendMessage);
    _playVideo = findMethod(env, _class, kPlayVideo);
    _onClickCorvane = findMethod(env, _class, kOnClickCorvane);
    _openURL = findMethod(env, _class, kOpenURL);
    _isAppOnTop = findMethod(env, _class, kIsAppOnTop);
    _getPackageVersionName = findMethod(env, _class, kGetPackageVersionName);
    _log = findMethod(env, _class, kLog);
}

JniHost::~JniHost() {
    if (JNIEnv* env = _class ? _env() : nullptr)
        env->DeleteGlobalRef(_class);
}

JNIEnv* JniHost::_env() const {
    void* env = nullptr;
    // GetEnv only looks the environment up and does not attach the thread, so callers must handle
    // null.
    if (!_vm || _vm->GetEnv(&env, JNI_VERSION_1_6) != JNI_OK)
        return nullptr; // not a Java thread: the game calls only from its main thread
    return static_cast<JNIEnv*>(env);
}

bool JniHost::_clearException(JNIEnv* env, const char* what, bool quiet) const {
    if (!env->ExceptionCheck())
        return false;
    // The order matters: the throwable is fetched first because clearing discards it, and cleared
    // before the lookups below, which must not run with an exception pending.
    jthrowable thrown = env->ExceptionOccurred();
    env->ExceptionClear();
    if (!quiet) {
        std::string description = "an exception";
        jclass throwable = env->FindClass("java/lang/Throwable");
        jmethodID toString =
            throwable ? env->GetMethodID(throwable, "toString", "()Ljava/lang/String;") : nullptr;
        if (toString) {
            auto text = static_cast<jstring>(env->CallObjectMethod(thrown, toString));
            // toString may throw as well; the generic description then stands.
            if (env->ExceptionCheck())
                env->ExceptionClear();
            else
                description = fromJavaString(env, text);
            env->DeleteLocalRef(text);
        } else {
            // Reached when the class or method lookup failed, which leaves an exception of its
            // own.
            env->ExceptionClear();
        }
        if (throwable)
            env->DeleteLocalRef(throwable);
        engine::log("Android: FencelineHost.%s threw %s; the game goes on", what, description.c_str());
    }
    env->DeleteLocalRef(thrown);
    return true;
}

// Does nothing without a method id or an environment. `what` serves only to name the call in the
// log.
void JniHost::_callWithText(jmethodID method, std::string_view text, const char* what) const {
    JNIEnv* env = method ? _env() : nullptr;
    if (!env)
        return;
    jstring argument = newJavaString(env, text);
    env->CallStaticVoidMethod(_class, method, argument);
    _clearException(env, what);
    env->DeleteLocalRef(argument);
}

std::string JniHost::_callForText(jmethodID method, const char* what) const {
    JNIEnv* env = method ? _env() : nullptr;
    if (!env)
        return {};
    auto result = static_cast<jstring>(env->CallStaticObjectMethod(_class, method));
    // After an exception the result must not be used. The caller gets "", the same as for a
    // missing method or a null result.
    if (_clearException(env, what))
        return {};
    std::string text = fromJavaString(env, result);
    env->DeleteLocalRef(result);
    return text;
}

void JniHost::sendMessage(std::string_view name, std::string_view jsonParameters) {
    // _callWithText makes this check too, but only after the envelope has been built; testing here
    // saves that work.
    if (!_sendMessage)
        return;
    _callWithText(_sendMessage, BridgeJson::envelopeText(name, jsonParameters), kSendMessage.name);
}

void JniHost::playIntroMovie() {
    _callWithText(_playVideo, "", kPlayVideo.name);
}

void JniHost::openURL(std::string_view url) {
    _callWithText(_openURL, url, kOpenURL.name);
}

void JniHost::openReferralPage() {
    _callWithText(_onClickCorvane, "", kOnClickCorvane.name);
}

bool JniHost::isAppOnTop() const {
    // The Java side answers in text and the comparison is exact, so "TRUE" would count as covered.
    return _callForText(_isAppOnTop, kIsAppOnTop.name) == "true";
}

std::string JniHost::packageVersion() const {
    return _callForText(_getPackageVersionName, kGetPackageVersionName.name);
}

// Repeats the steps of _callWithText instead of calling it, because that helper reports an
// exception through engine::log.
void JniHost::log(const std::string& line) const {
    JNIEnv* env = _log ? _env() : nullptr;
    if (!env)
        return;
    jstring argument = newJavaString(env, line);
    env->CallStaticVoidMethod(_class, _log, argument);
    _clearException(env, kLog.name, true); // logging a failed log call would loop
    env->DeleteLocalRef(argument);
}

} // namespace android_host
