// fenceline: the desktop game. Parses the command line and hands over to the desktop runner.
// Log lines go to the data folder's log file (standard error too with --verbose); a run that
// fails shows its last lines on standard error.
#include "engine/LogDestination.h"
#include "host/desktop/DesktopGame.h"
#include "host/desktop/DesktopOptions.h"

#include <cstdio>
#include <filesystem>
#include <span>
#include <system_error>

int main(int argc, char** argv) {
    std::string error;
    auto options = parseDesktopCommandLine(std::span<const char* const>(argv + 1, argv + argc), error);
    if (!options) {
        std::fprintf(stderr, "fenceline: %s\n%s\n", error.c_str(), kDesktopUsageLine);
        return 2;
    }
    if (options->help) {
        std::fputs(desktopUsage().c_str(), stdout);
        return 0;
    }
    if (options->version) {
        std::printf("fenceline %s\n", desktopVersion());
        return 0;
    }
    std::string logFile = options->logFile;
    if (logFile.empty()) {
        std::string folder = options->dataDir.empty() ? defaultDataDir() : options->dataDir;
        std::error_code ignored; // a folder that cannot be made is reported by the log file's open
        std::filesystem::create_directories(folder, ignored);
        logFile = folder + "/" + kDesktopLogFileName;
    }
    engine::LogDestination log(logFile, options->verbose);
    int code = runDesktopGame(*options);
    if (code != 0)
        log.showRecentOnStandardError("fenceline");
    return code;
}

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// The sanitizer build run by hand: the display, GL and sound drivers keep allocations alive until
// exit, and SDL unloads some of them before the leak check, which then cannot name (or suppress)
// them. The libraries therefore stay loaded, and only their leaks are suppressed: ours still fail.
extern "C" int dlclose(void*) {
    return 0;
}

extern "C" const char* __lsan_default_suppressions() {
    return
#include "host/desktop/LeakSuppressions.inc"
        ;
}
#endif
#endif
