// fenceline-inspect: looks inside the game's data and prints it as JSON on standard output.
// Commands: "definitions" (the static game data). Log lines go to standard error.
#include "InspectDefinitions.h"
#include "InspectJson.h"

#include <cstdio>
#include <cstring>

namespace {

int usage() {
    std::fprintf(stderr, "usage: fenceline-inspect definitions\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2)
        return usage();
    if (std::strcmp(argv[1], "definitions") == 0) {
        json_t* document = inspect::definitionsDocument();
        const bool written = inspect::print(document);
        json_decref(document);
        return written ? 0 : 1;
    }
    std::fprintf(stderr, "fenceline-inspect: unknown command \"%s\"\n", argv[1]);
    return usage();
}
