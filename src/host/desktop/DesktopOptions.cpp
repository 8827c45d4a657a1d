// Parsing of the desktop game's command line. Sizes and counts are checked here so that the
// rest of the program can trust them; every mistake gets a message naming the option.
#include "host/desktop/DesktopOptions.h"

#include "definitions/GameTypes.h"
#include "host/desktop/TouchScript.h"

#include <charconv>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace {

// Large enough for any real screen, small enough that a surface of that size can be allocated.
constexpr int kMaxSide = 8192;

// Accepts the text only if the number fills it entirely: "12" passes, while "12x" stops at the x
// and fails. A leading space or plus sign fails too, as does a number too large for the type, and
// a minus sign is refused for unsigned types. After "12x" out already holds 12, so callers must
// ignore it when the result is false.
template <typename Number>
bool parseNumber(std::string_view text, Number& out) {
    if (text.empty())
        return false;
    auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), out);
    return failure == std::errc() && end == text.data() + text.size();
}

// Splits at the first x, so "480x320" gives 480 and 320, while "1x2x3" fails because "2x3" is not
// a number. Width may already be overwritten when height turns out bad; the caller then drops the
// whole options object.
bool parseSize(std::string_view text, int& width, int& height) {
    size_t cross = text.find('x');
    if (cross == std::string_view::npos)
        return false;
    if (!parseNumber(text.substr(0, cross), width) || !parseNumber(text.substr(cross + 1), height))
        return false;
    // Zero and negative sizes parse as numbers and are stopped only here.
    return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide;
}

} // namespace

// Works in two stages: the loop reads one option per round and checks its value alone, then the
// rules between options run on the finished result, so those rules do not depend on the order of
// the arguments. The first mistake ends parsing with its message in error. When an option that
// stores a value is repeated, the last one wins.
std::optional<DesktopOptions> parseDesktopOptions(std::span<const char* const> arguments,
                                                  std::string& error) {
    DesktopOptions options;
    bool framesGiven = false;
    for (size_t i = 0; i < arguments.size(); ++i) {
        std::string_view option = arguments[i];
        // "--opt=value" is "--opt value".
        std::optional<std::string_view> inlineValue;
        // Only the first equals sign splits, so "--data=a=b" gives the value "a=b". Arguments
        // without two leading dashes stay whole and are reported whole if they are not known.
        if (size_t equals = option.find('='); option.starts_with("--") && equals != std::string_view::npos) {
            inlineValue = option.substr(equals + 1);
            option = option.substr(0, equals);
        }
        // Options with a value take it from the next argument.
        auto value = [&](std::string_view& out) {
            // Taking the inline value also clears it. That marks it as used for the check at the
            // end of the loop body, which treats a value still present as a mistake.
            if (inlineValue) {
                out = *inlineValue;
                inlineValue.reset();
                return true;
            }
            if (i + 1 >= arguments.size()) {
                error = std::string(option) + " needs a value";
                return false;
            }
            // Moves the loop's own index, so the value is not read again as an option. The
            // argument is taken whatever it looks like, which is what lets "--log -" work.
            out = arguments[++i];
            return true;
        };
        std::string_view text;
        // Parsing goes on after --help and --version, so a bad option further along is still
        // reported as an error.
        if (option == "--help" || option == "-h") {
            options.help = true;
        } else if (option == "--version") {
            options.version = true;
        } else if (option == "--verbose") {
            options.verbose = true;
        } else if (option == "--overlay") {
            options.overlay = true;
        } else if (option == "--log") {
            if (!value(text))
                return std::nullopt;
            // "--log=" arrives here as an empty value. It has to be refused because an empty
            // logFile already means the log in the data folder.
            if (text.empty()) {
                error = "--log wants a file name, or - for standard error";
                return std::nullopt;
            }
            options.logFile = text;
        } else if (option == "--size") {
            if (!value(text))
                return std::nullopt;
            if (!parseSize(text, options.width, options.height)) {
                error = "--size wants WIDTHxHEIGHT (1 to " + std::to_string(kMaxSide) + " each), not '" +
                        std::string(text) + "'";
                return std::nullopt;
            }
        } else if (option == "--offscreen") {
            // Shares one field with --headless, so the later of the two decides.
            options.mode = DesktopMode::Offscreen;
        } else if (option == "--headless") {
            options.mode = DesktopMode::Headless;
        } else if (option == "--frames") {
            if (!value(text))
                return std::nullopt;
            // Zero is refused because in the options it means running until the window closes.
            if (!parseNumber(text, options.frames) || options.frames < 1) {
                error = "--frames wants a positive whole number, not '" + std::string(text) + "'";
                return std::nullopt;
            }
            framesGiven = true;
        } else if (option == "--screenshot") {
            if (!value(text))
                return std::nullopt;
            options.screenshot = text;
        } else if (option == "--seed") {
            // Unsigned, so a negative seed fails to parse. Zero is a valid seed, and the optional
            // keeps it apart from no seed given.
            uint64_t seed = 0;
            if (!value(text))
                return std::nullopt;
            if (!parseNumber(text, seed)) {
                error = "--seed wants a whole number, not '" + std::string(text) + "'";
                return std::nullopt;
            }
            options.seed = seed;
        } else if (option == "--data") {
            if (!value(text))
                return std::nullopt;
            options.dataDir = text;
        } else if (option == "--assets") {
            if (!value(text))
                return std::nullopt;
            options.assetsDir = text;
        } else if (option == "--sheets") {
            options.sheets = true;
        } else if (option == "--entities") {
            options.entities = true;
        } else if (option == "--scene") {
            if (!value(text))
                return std::nullopt;
            // The accepted names are spelled out three times: in this test, in the message below
            // and in the help text. A new scene has to be added to each.
            if (text != "worldmap" && text != "store" && text != "perks" && text != "continue" &&
                text != "exit" && text != "about") {
                error = "--scene wants worldmap, store, perks, continue, exit or about, not '" +
                        std::string(text) + "'";
                return std::nullopt;
            }
            options.scene = text;
        } else if (option == "--battle") {
            // Parsed into a local first, so options.battle is set only by a valid point. Being
            // optional, it tells point 0 from no battle at all.
            int poi = 0;
            if (!value(text))
                return std::nullopt;
            if (!parseNumber(text, poi) || poi < 0 || poi >= WORLD_MAP_POI_COUNT) {
                error = "--battle wants a point of interest from 0 to " +
                        std::to_string(WORLD_MAP_POI_COUNT - 1) + ", not '" + std::string(text) + "'";
                return std::nullopt;
            }
            options.battle = poi;
        } else if (option == "--mode") {
            if (!value(text))
                return std::nullopt;
            if (text == "story")
                options.battleMode = GAME_MODE_STORY;
            else if (text == "endless")
                options.battleMode = GAME_MODE_ENDLESS;
            else if (text == "challenge")
                options.battleMode = GAME_MODE_CHALLENGE;
            else {
                error = "--mode wants story, endless or challenge, not '" + std::string(text) + "'";
                return std::nullopt;
            }
        } else if (option == "--report") {
            options.report = true;
        } else if (option == "--trace") {
            if (!value(text))
                return std::nullopt;
            // Each kind sets its own flag, so repeated --trace options add up instead of replacing
            // one another.
            if (text == "camera") {
                options.traceCamera = true;
            } else if (text == "drops") {
                options.traceDrops = true;
            } else if (text == "health") {
                options.traceHealth = true;
            } else {
                error = "--trace knows camera, drops and health, not '" + std::string(text) + "'";
                return std::nullopt;
            }
        } else if (option == "--touches") {
            if (!value(text))
                return std::nullopt;
            options.touches = text;
        } else if (OptionParse mine = parseAutoplayOption(option, value, options, error);
                   mine != OptionParse::NotMine) {
            // The autoplay options get the same value lambda, so a value they take moves the index
            // and clears an inline value just as above. A parsed option goes on to the leftover
            // check below.
            if (mine == OptionParse::Failed)
                return std::nullopt;
        } else if (!option.starts_with("-")) {
            // An empty argument ends here too, since it does not start with a dash.
            error = "unexpected argument '" + std::string(option) + "'";
            return std::nullopt;
        } else {
            error = "unknown option '" + std::string(option) + "' (try --help)";
            return std::nullopt;
        }
        // A value nobody took means the option is a plain switch: "--verbose=1" is refused with
        // "--verbose takes no value".
        if (inlineValue) {
            error = std::string(option) + " takes no value";
            return std::nullopt;
        }
    }
    // Leaves before the rules between options, so "--headless --help" shows the help without
    // asking for --frames. Callers must look at help and version first, because the other fields
    // may not fit together.
    if (options.help || options.version)
        return options;
    // Here 0 stands for no --mode, so this relies on the mode constants set above being non-zero.
    // The battle is tested for presence, not value, so point 0 counts.
    if (options.battleMode != 0 && !options.battle) {
        error = "--mode is the mode of a --battle";
        return std::nullopt;
    }
    if ((options.traceCamera || options.traceDrops || options.traceHealth) && !options.battle) {
        error = "--trace reports on a --battle";
        return std::nullopt;
    }
    if (!checkAutoplayOptions(options, error))
        return std::nullopt;
    // Without a window there is nothing for the player to close, so the run needs a frame count or
    // must end by itself, as autoplay does.
    if (options.mode != DesktopMode::Window && !framesGiven && !options.endsByItself()) {
        error = std::string(options.mode == DesktopMode::Offscreen ? "--offscreen" : "--headless") +
                " needs --frames N";
        return std::nullopt;
    }
    if (!options.screenshot.empty() && options.mode == DesktopMode::Headless) {
        error = "--screenshot needs a renderer; --headless has none";
        return std::nullopt;
    }
    // The comparison is case-sensitive, so "shot.PNG" is refused.
    if (!options.screenshot.empty() && !std::string_view(options.screenshot).ends_with(".png")) {
        error = "--screenshot writes PNG: give a file name ending in .png, not '" + options.screenshot + "'";
        return std::nullopt;
    }
    // Autoplay is no exception here: a run that ends by itself still needs --frames for a
    // screenshot.
    if (!options.screenshot.empty() && !framesGiven) {
        error = "--screenshot is taken after the last frame: give --frames N";
        return std::nullopt;
    }
    return options;
}

// Reads the command line twice: a quick scan finds the script, then the full parser gets the
// script's options followed by the whole command line. With "--size 480x320" in the script and
// "--size 1280x720" typed, the typed size wins. A switch turned on by the script stays on, as no
// option turns it off.
std::optional<DesktopOptions> parseDesktopCommandLine(std::span<const char* const> arguments,
                                                      std::string& error) {
    // The last --touches names the script; its options go first, so that later ones override them.
    std::string scriptPath;
    for (size_t i = 0; i < arguments.size(); ++i) {
        std::string_view argument = arguments[i];
        // A final --touches without a file name does not match here; the full parser reports the
        // missing value.
        if ((argument == "--touches" || argument == "--replay") && i + 1 < arguments.size())
            scriptPath = arguments[++i];
        else if (argument.starts_with("--touches="))
            scriptPath = argument.substr(std::string_view("--touches=").size());
        else if (argument.starts_with("--replay=")) // a recording is a touch script
            scriptPath = argument.substr(std::string_view("--replay=").size());
    }
    if (scriptPath.empty())
        return parseDesktopOptions(arguments, error);
    std::optional<TouchScript> script = TouchScript::load(scriptPath, error);
    if (!script)
        return std::nullopt;
    // Holds bare pointers, so the script's strings must live until parsing is done. The parsed
    // options copy their text into strings of their own and do not depend on them afterwards.
    std::vector<const char*> all;
    for (const std::string& word : script->arguments())
        all.push_back(word.c_str());
    all.insert(all.end(), arguments.begin(), arguments.end());
    // A mistake may come from either source, so the message also names the script whenever it
    // contributed options.
    std::optional<DesktopOptions> options = parseDesktopOptions(all, error);
    if (!options && !script->arguments().empty())
        error += " (with the options of " + scriptPath + ":1)";
    return options;
}

// Plain fixed text: limits and defaults are typed out, not computed. The parser takes the last
// point from WORLD_MAP_POI_COUNT, while "0 to 19" here must be changed by hand, as must the
// default size.
std::string desktopUsage() {
    return "Usage: fenceline [options]\n"
           "  --size WxH          device screen to pretend to be: 480x320, 1280x720 or any WxH (default "
           "1280x720)\n"
           "  --offscreen         render into a software surface; no window, no display needed\n"
           "  --headless          no renderer at all: only step the game\n"
           "  --frames N          stop after N frames (needed with --offscreen, --headless, --screenshot)\n"
           "  --screenshot FILE   write the last frame to FILE as PNG\n"
           "  --seed N            seed the game's random generator\n"
           "  --data DIR          where progress is stored (default $XDG_DATA_HOME/fenceline)\n"
           "  --assets DIR        asset root with images/, fonts/ and sounds/ (default: the build's assets)\n"
           "  --sheets            open the sheet viewer: every sheet's pictures with their ids\n"
           "  --entities          open the entities demo: builders, drops to tap, puffs, the HUD's meters\n"
           "  --scene NAME        open a front-end scene directly: worldmap, store,\n"
           "                      perks, continue, exit or about\n"
           "  --battle POI        open the battle of point of interest POI (0 to 19) directly\n"
           "  --mode MODE         its mode: story, endless or challenge (default: the point's own)\n"
           "  --report            at the end, print a JSON report of the battle on standard output\n"
           "  --trace camera      the report also traces the camera and the zoom\n"
           "  --trace drops       the report also traces every drop: where it lay on screen\n"
           "                      and when it was collected or vanished\n"
           "  --trace health      the report also traces the building's health whenever it changed\n"
           "                      (--trace may be given more than once)\n"
           "  --touches FILE      play the touch script FILE (see README.md) as input\n"
           "  --autoplay          the autoplay player plays the --battle (or the --campaign)\n"
           "  --campaign          with --autoplay: the whole game from the front end, every battle\n"
           "                      in map order (one report per battle)\n"
           "  --record FILE       with --autoplay: write the run's options and input to FILE, a touch\n"
           "                      script that --replay plays back\n"
           "  --replay FILE       play a recording back and check its state digests\n"
           "  --digest-every N    print the battle's state digest every N frames (standard error)\n"
           "  --overlay           show the debug overlay from the start (F3 toggles it)\n"
           "  --verbose           log lines also go to standard error\n"
           "  --log FILE          write log lines to FILE (- for standard error; default: the data\n"
           "                      folder's fenceline.log)\n"
           "  --version           print the version\n"
           "  -h, --help          this list\n"
           "Every --opt VALUE may also be written --opt=VALUE.\n";
}

// Only works out the name; nothing is created or checked on disk.
std::string defaultDataDir() {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is ignored, as the XDG base directory rules ask, and the same test
    // covers an empty one. "/srv/data" gives "/srv/data/fenceline", while "data" falls through to
    // HOME.
    if (dataHome && dataHome[0] == '/')
        return std::string(dataHome) + "/fenceline";
    const char* home = std::getenv("HOME");
    // An empty HOME would otherwise produce "/.local/share/fenceline", at the root of the file
    // system.
    if (home && home[0] != '\0')
        return std::string(home) + "/.local/share/fenceline";
    // Relative to the working directory, so progress is found again only when the game starts from
    // the same folder.
    return "fenceline-data";
}
