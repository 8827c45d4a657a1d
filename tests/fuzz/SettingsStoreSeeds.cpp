// Writes a seed input for the settings store fuzzer into the folder given as the only argument:
// a real store holding an entry of every kind, as the game's save leaves it.
#include "engine/SettingsStore.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    auto store = engine::SettingsStore::open(std::string(argv[1]) + "/seed.sqlite");
    store->setBool("bool_music_muted", true);
    store->setInt("Stars0", 3);
    store->setFloat("number_save_coins", 1250.5f);
    store->setString("starsList", "Stars0;Stars1");
    return store->flush() ? 0 : 1;
}
