// libFuzzer target for a settings store file changed from outside: the input becomes the whole
// database file, which is opened and read back through every typed getter. A store that cannot
// be used must be logged and set aside, never crash the game.
//
// The file lives on a memory file system (/dev/shm where there is one), so the store runs its
// own code path, file, journal, renames and syncs included, without waiting for a disk.
#include "engine/Log.h"
#include "engine/SettingsStore.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// Never destroyed, so the exit handler that removes the folder can still read its name.
const std::string& folder() {
    static const std::string* path = [] {
        engine::setLogSink(nullptr);
        std::error_code error;
        std::filesystem::path base = std::filesystem::is_directory("/dev/shm", error)
                                         ? std::filesystem::path("/dev/shm")
                                         : std::filesystem::temp_directory_path();
        std::string pattern = (base / "fenceline-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            std::abort();
        std::atexit([] { std::filesystem::remove_all(folder()); });
        return new std::string(pattern);
    }();
    return *path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::filesystem::remove_all(folder());
    std::filesystem::create_directories(folder());
    std::string path = folder() + "/" + engine::SettingsStore::kFileName;
    if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    auto store = engine::SettingsStore::open(path);
    for (const std::string& key : store->keys()) {
        store->getBool(key);
        store->getInt(key);
        store->getFloat(key);
        store->getString(key);
        store->kindOf(key);
    }
    store->setString("string_probe", "x");
    store->flush();
    return 0;
}
