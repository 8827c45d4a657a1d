// fenceline-inspect: looks inside the game's data and prints it as JSON on standard output.
// Commands: "definitions" (the static game data), "save DIR" (the progress stored in a data
// folder). Log lines go to standard error.
#include "InspectDefinitions.h"
#include "InspectJson.h"
#include "InspectSave.h"

#include <cstdio>
#include <cstring>

namespace {

int usage() {
    std::fprintf(stderr, "usage: fenceline-inspect definitions\n       fenceline-inspect save DIR\n");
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
    if (std::strcmp(argv[1], "save") == 0) {
        if (argc != 3)
            return usage();
        json_t* document = inspect::saveDocument(argv[2]);
        if (!document)
            return 1;
        const bool written = inspect::print(document);
        json_decref(document);
        return written ? 0 : 1;
    }
    std::fprintf(stderr, "fenceline-inspect: unknown command \"%s\"\n", argv[1]);
    return usage();
}
