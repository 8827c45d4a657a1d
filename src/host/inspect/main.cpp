// fenceline-inspect: looks inside the game's data and prints it as JSON on standard output.
// Commands: "definitions" (the static game data), "save DIR" (the progress stored in a data
// folder), "sheet FILE.tgdata" (the pictures a sheet file defines). Log lines are held back and
// shown on standard error only when the command fails (--verbose shows them always).
#include "InspectDefinitions.h"
#include "InspectJson.h"
#include "InspectSave.h"
#include "InspectSheet.h"

#include "engine/LogDestination.h"

#include <cstdio>
#include <string_view>
#include <vector>

#ifndef FENCELINE_VERSION
#define FENCELINE_VERSION "0.0.0"
#endif

namespace {

constexpr const char* kUsage = "usage: fenceline-inspect [--verbose] definitions\n"
                               "       fenceline-inspect [--verbose] save DIR\n"
                               "       fenceline-inspect [--verbose] sheet FILE.tgdata\n";

int usage() {
    std::fputs(kUsage, stderr);
    return 2;
}

int help() {
    std::printf("%s"
                "Prints what the game holds as one JSON document on standard output.\n"
                "  definitions   every static table of the game (see README.md)\n"
                "  save DIR      the progress stored in the data folder DIR\n"
                "  sheet FILE    the pictures a sheet file (.tgdata) defines, with their\n"
                "                rectangles, and the sheet images beside it checked against them\n"
                "  --verbose     show the log lines on standard error\n"
                "  --version     print the version\n"
                "  -h, --help    this text\n",
                kUsage);
    return 0;
}

// Prints a document (null: the command failed, and said why in the log).
int printDocument(json_t* document) {
    if (!document)
        return 1;
    const bool written = inspect::print(document);
    json_decref(document);
    return written ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    bool verbose = false;
    std::vector<std::string_view> words;
    for (int i = 1; i < argc; ++i) {
        std::string_view argument = argv[i];
        if (argument == "--help" || argument == "-h")
            return help();
        if (argument == "--version") {
            std::printf("fenceline-inspect %s\n", FENCELINE_VERSION);
            return 0;
        }
        if (argument == "--verbose") {
            verbose = true;
        } else if (argument.starts_with("-")) {
            std::fprintf(stderr, "fenceline-inspect: unknown option \"%s\"\n", argv[i]);
            return usage();
        } else {
            words.push_back(argument);
        }
    }
    if (words.empty())
        return usage();
    engine::LogDestination log("", verbose);
    int code = 2;
    if (words[0] == "definitions") {
        if (words.size() != 1) {
            std::fprintf(stderr, "fenceline-inspect: definitions takes no arguments\n");
            return usage();
        }
        code = printDocument(inspect::definitionsDocument());
    } else if (words[0] == "save") {
        if (words.size() != 2) {
            std::fprintf(stderr, "fenceline-inspect: save takes one data folder\n");
            return usage();
        }
        code = printDocument(inspect::saveDocument(std::string(words[1])));
    } else if (words[0] == "sheet") {
        if (words.size() != 2) {
            std::fprintf(stderr, "fenceline-inspect: sheet takes one sheet file\n");
            return usage();
        }
        std::string problem;
        json_t* document = inspect::sheetDocument(std::string(words[1]), problem);
        if (!document) {
            // One line says what is wrong; the reader's own log lines add nothing to it.
            std::fprintf(stderr, "fenceline-inspect: %s\n", problem.c_str());
            return 1;
        }
        code = printDocument(document);
    } else {
        std::fprintf(stderr, "fenceline-inspect: unknown command \"%.*s\"\n",
                     static_cast<int>(words[0].size()), words[0].data());
        return usage();
    }
    if (code != 0)
        log.showRecentOnStandardError("fenceline-inspect");
    return code;
}
