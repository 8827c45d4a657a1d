// fenceline: the desktop game. Parses the command line and hands over to the desktop runner.
#include "host/desktop/DesktopGame.h"
#include "host/desktop/DesktopOptions.h"

#include <cstdio>
#include <span>

int main(int argc, char** argv) {
    std::string error;
    auto options = parseDesktopCommandLine(std::span<const char* const>(argv + 1, argv + argc), error);
    if (!options) {
        std::fprintf(stderr, "fenceline: %s\n", error.c_str());
        return 2;
    }
    if (options->help) {
        std::fputs(desktopUsage().c_str(), stdout);
        return 0;
    }
    return runDesktopGame(*options);
}
