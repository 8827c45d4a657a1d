// Command-line options of the desktop game: which device it pretends to be, how it shows frames
// (a window, an offscreen surface, nothing), how long it runs, and where assets and progress live.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

enum class DesktopMode { Window, Offscreen, Headless };

struct DesktopOptions {
    int width = 1280;
    int height = 720;
    DesktopMode mode = DesktopMode::Window;
    int frames = 0;         // 0: run until the window closes
    std::string screenshot; // PNG written after the last frame; empty: none
    std::optional<uint64_t> seed;
    std::string dataDir;       // empty: the default data folder
    std::string assetsDir;     // empty: the default asset root
    bool sheets = false;       // open the sheet viewer instead of the game
    bool entities = false;     // open the entities demo instead of the game
    std::string touches;       // a touch script to play; empty: none
    std::string scene;         // open this front-end scene directly (worldmap, store, perks); empty: none
    std::optional<int> battle; // open the battle of this point of interest directly
    int battleMode = 0;        // its GAME_MODE; 0: the point's own
    bool report = false;       // print the battle report on standard output at the end
    bool traceCamera = false;  // the report also traces the camera and the zoom
    bool traceDrops = false;   // the report also traces every drop: where it lay on screen, its end
    bool traceHealth = false;  // the report also traces the building's health whenever it changed
    bool help = false;
    bool version = false; // print the version and stop
    bool verbose = false; // log lines also go to standard error
    std::string logFile;  // where log lines go ("-": standard error); empty: the data folder's
    bool overlay = false; // the debug overlay from the first frame

    // --- Autoplay, recording and replay ----------------------------------------------------------
    bool autoplay = false; // the autoplay player plays (a --battle, or the --campaign)
    bool campaign = false; // the whole game from the front end, every battle in map order
    std::string record;    // --record FILE: the run's options and input as a touch script
    std::string replay;    // --replay FILE: a recording played back, its digests checked
    int digestEvery = 0;   // print the state digest every N frames; 0: never
    // Whether the run ends by itself (the player finished, or a replay's --frames).
    bool endsByItself() const { return autoplay; }
};

// Parses argv (without the program name). On a bad option returns nothing and explains why in error.
std::optional<DesktopOptions> parseDesktopOptions(std::span<const char* const> arguments, std::string& error);
// The program's command line: with --touches FILE the options of the script's "# args:" line
// apply unless the command line gives them. A script that cannot be read or parsed is an error
// naming its file and line.
std::optional<DesktopOptions> parseDesktopCommandLine(std::span<const char* const> arguments,
                                                      std::string& error);

// --- Autoplay, recording and replay ------------------------------------------------------------
enum class OptionParse { NotMine, Parsed, Failed };
// One of the autoplay options (value() takes its value); NotMine for any other option.
OptionParse parseAutoplayOption(std::string_view option, const std::function<bool(std::string_view&)>& value,
                                DesktopOptions& options, std::string& error);
// The autoplay options' rules once the whole line is read; false with error on a mistake.
bool checkAutoplayOptions(const DesktopOptions& options, std::string& error);
// Frames an autoplayed run plays at most without --frames (an hour of game).
inline constexpr int kAutoplayFrameCap = 60 * 60 * 60;
// And a campaign (a day of game).
inline constexpr int kCampaignFrameCap = 24 * kAutoplayFrameCap;

// The --help text: every option, one per line.
std::string desktopUsage();

// The one-line reminder printed after a command-line mistake.
inline constexpr const char* kDesktopUsageLine = "usage: fenceline [options]   (fenceline --help lists them)";
// The log file in the data folder unless --log names another.
inline constexpr const char* kDesktopLogFileName = "fenceline.log";

// "$XDG_DATA_HOME/fenceline", else "$HOME/.local/share/fenceline", else "./fenceline-data".
std::string defaultDataDir();
