// Writes a seed input for the settings store fuzzer into the folder given as the only argument:
// a real store holding an entry of every kind, as the game's save leaves it.
#include "SeedFolder.h"

#include "engine/SettingsStore.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    int exitCode = 0;
    const char* folder = seedFolder(argc, argv, exitCode);
    if (!folder)
        return exitCode;
    auto store = engine::SettingsStore::open(std::string(folder) + "/seed.sqlite");
    store->setBool("bool_music_muted", true);
    store->setInt("Stars0", 3);
    store->setFloat("number_save_coins", 1250.5f);
    store->setString("starsList", "Stars0;Stars1");
    return store->flush() ? 0 : 1;
}
