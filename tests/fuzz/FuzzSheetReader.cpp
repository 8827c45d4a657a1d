// libFuzzer target for the structured text reader: any bytes must read without a crash, a sanitizer
// report or a hang, and every picture the sheet reader accepts as whole must write and read back
// to the same picture.
#include "engine/Log.h"
#include "framework/TGImageAsset.h"
#include "framework/TGSaveObject.h"
#include "framework/TGStringParser.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

bool samePicture(const TGImageAsset& a, const TGImageAsset& b) {
    return a.assetId == b.assetId && a.rect == b.rect && a.tiled == b.tiled && a.tilePoint == b.tilePoint &&
           a.tileSize == b.tileSize;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Broken input is expected to log; the fuzzer's own output is what matters.
    engine::setLogSink([](const std::string&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);

    auto assets = TGStringParser::readSheetFile(text);
    if (!assets.empty()) {
        auto again = TGStringParser::readSheetFile(TGStringParser::writeSheetFile(assets));
        if (again.size() != assets.size())
            __builtin_trap();
        for (size_t i = 0; i < assets.size(); ++i)
            if (!samePicture(*assets[i], *again[i]))
                __builtin_trap();
    }

    // The item-by-item and object readers on the same bytes.
    auto parser = TGStringParser::initWithString(text);
    while (!parser->atEnd())
        if (!parser->newParsedChunk())
            parser->newParsedString();
    parser->loadString(text);
    parser->newParsedObject(true);
    parser->newParsedRectangle();
    parser->newParsedWP();
    return 0;
}
