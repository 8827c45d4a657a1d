// The command line of every seed writer: exactly one argument, a folder that exists. Anything else
// (no argument, two, an option such as --help) writes nothing and creates nothing.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string_view>
#include <system_error>

// The folder to write into, or null after printing the usage (exitCode: 0 for --help, else 2).
inline const char* seedFolder(int argc, char** argv, int& exitCode) {
    const char* program = argc > 0 ? argv[0] : "seeds";
    if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
        std::printf("usage: %s FOLDER\nWrites seed inputs into FOLDER, which must exist.\n", program);
        exitCode = 0;
        return nullptr;
    }
    std::error_code error;
    if (argc == 2 && argv[1][0] != '-' && std::filesystem::is_directory(argv[1], error))
        return argv[1];
    std::fprintf(stderr, "usage: %s FOLDER (an existing folder, the only argument)\n", program);
    exitCode = 2;
    return nullptr;
}
