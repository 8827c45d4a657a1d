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
#include <sqlite3.h>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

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

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Pages from one fixed pool instead of one allocation each: SQLite's allocations, each one
    // recorded by the address sanitizer, were most of an input's time besides the file system.
    static int headerBytes = 0;
    sqlite3_config(SQLITE_CONFIG_PCACHE_HDRSZ, &headerBytes);
    constexpr int kPages = 256;
    const int slot = 4096 + headerBytes;
    static std::vector<char> pool(static_cast<size_t>(slot) * kPages);
    sqlite3_config(SQLITE_CONFIG_PAGECACHE, pool.data(), slot, kPages);
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The files of the last input (the store, its journal, what was moved aside) go; the folder stays.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder(), error))
        std::filesystem::remove_all(entry.path(), error);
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
