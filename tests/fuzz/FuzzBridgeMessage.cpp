// libFuzzer target for what the app's Java side can send: an envelope or a message's parameter
// text goes through the bridge's parser and into a callback, and the parsed parameters are sent
// back out. Nothing may crash, leak or read out of bounds.
#include "bridge/NativeBridge.h"

#include "engine/Log.h"
#include "engine/Services.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

NativeBridge& fuzzedBridge() {
    static NativeBridge* bridge = [] {
        engine::setLogSink(nullptr); // the bridge logs every bad input; keep the fuzzer quiet
        auto* created = new NativeBridge();
        created->registerCallback("ShowAD", "ShowAD", [created](const engine::Dictionary& parameters) {
            created->send("ShowAD", parameters); // round trip: parsed values must serialise again
        });
        return created;
    }();
    return *bridge;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    NativeBridge& bridge = fuzzedBridge();
    std::string_view text(reinterpret_cast<const char*>(data), size);
    bridge.receiveEnvelope(text);
    bridge.receive("ShowAD", text);
    // The recording host would keep every message; start each input with a fresh one.
    engine::Services::reset();
    return 0;
}
