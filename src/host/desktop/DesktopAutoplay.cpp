// Autoplay runs of the desktop game: options, the player's input, recordings and replays.
#include "host/desktop/DesktopAutoplay.h"

#include "autoplay/StateDigest.h"
#include "engine/DeviceInput.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "world/AppWorld.h"

#include <jansson.h>

#include <charconv>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>

namespace {

// The trailing space belongs to the prefix: load cuts off exactly this much and expects the frame
// number right behind it.
constexpr std::string_view kDigestComment = "# digest ";

// The options a recording names on its "# args:" line: what makes the run the same one.
std::string recordedArguments(const DesktopOptions& options, int framesRun) {
    // A headless run of battle 3 with seed 7, 480 by 320, 600 frames and a digest every 60 gives
    // "--headless --battle 3 --seed 7 --size 480x320 --frames 600 --digest-every 60". A windowed
    // run has no mode word, so its list starts with the next option that applies.
    std::string args = options.mode == DesktopMode::Headless    ? "--headless"
                       : options.mode == DesktopMode::Offscreen ? "--offscreen"
                                                                : "";
    auto add = [&args](const std::string& word) {
        if (!args.empty())
            args += ' ';
        args += word;
    };
    if (options.battle)
        add("--battle " + std::to_string(*options.battle));
    if (options.battleMode != 0)
        add(std::string("--mode ") + BattleReport::modeName(options.battleMode));
    if (options.seed)
        add("--seed " + std::to_string(*options.seed));
    add("--size " + std::to_string(options.width) + "x" + std::to_string(options.height));
    // The frames really run, not the limit asked for, so that a replay ends where the recorded run
    // did.
    add("--frames " + std::to_string(framesRun));
    if (options.digestEvery > 0)
        add("--digest-every " + std::to_string(options.digestEvery));
    return args;
}

} // namespace

// Returns NotMine for an option it does not know, leaving options and error untouched. When value
// fails, nothing is written to error here, so the callback has to supply the message.
OptionParse parseAutoplayOption(std::string_view option, const std::function<bool(std::string_view&)>& value,
                                DesktopOptions& options, std::string& error) {
    std::string_view text;
    if (option == "--autoplay") {
        options.autoplay = true;
    } else if (option == "--campaign") {
        options.campaign = true;
    } else if (option == "--record" || option == "--replay") {
        if (!value(text))
            return OptionParse::Failed;
        if (text.empty()) {
            error = std::string(option) + " wants a file name";
            return OptionParse::Failed;
        }
        (option == "--record" ? options.record : options.replay) = text;
        if (option == "--replay") // a recording is a touch script: it plays as one
            options.touches = text;
    } else if (option == "--digest-every") {
        if (!value(text))
            return OptionParse::Failed;
        int every = 0;
        auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), every);
        // The whole word must be the number: "30x" parses as 30 but stops at the x and is refused,
        // as are an empty word, zero and a number too large for an int.
        if (text.empty() || failure != std::errc() || end != text.data() + text.size() || every < 1) {
            error = "--digest-every wants a positive whole number of frames, not '" + std::string(text) + "'";
            return OptionParse::Failed;
        }
        options.digestEvery = every;
    } else {
        return OptionParse::NotMine;
    }
    return OptionParse::Parsed;
}

// Checks combinations, so it has to run after all options are parsed. The first rule broken gives
// the message. The replay test stands before the touches test because --replay fills both fields,
// and the other order would blame a --touches the user never gave.
bool checkAutoplayOptions(const DesktopOptions& options, std::string& error) {
    if (options.campaign && !options.autoplay)
        error = "--campaign is played by --autoplay";
    else if (options.autoplay && options.campaign && options.battle)
        error = "--autoplay plays either a --battle or the --campaign, not both";
    else if (options.autoplay && !options.campaign && !options.battle)
        error = "--autoplay needs --battle POI or --campaign";
    else if (options.autoplay && !options.replay.empty())
        error = "--replay plays a recording: the player does not play as well";
    else if (options.autoplay && !options.touches.empty())
        error = "--autoplay is the input: it takes no --touches";
    else if (!options.record.empty() && !options.autoplay)
        error = "--record records an --autoplay run";
    else
        return true;
    return false;
}

// Without --autoplay there is no player: beforeFrame then does nothing and finished stays false,
// while digests are still taken and compared.
AutoplayRun::AutoplayRun(const DesktopOptions& options) : _options(options) {
    if (options.autoplay)
        _player = std::make_unique<AutoPlayer>(options.campaign ? AutoPlayer::Goal::Campaign
                                                                : AutoPlayer::Goal::Battle);
}

// Picks only the digest lines out of the recording; its touch events are read separately, as the
// touch script that --replay also sets. One malformed digest line fails the load.
bool AutoplayRun::load(std::string& error) {
    if (_options.replay.empty())
        return true;
    std::ifstream file(_options.replay, std::ios::binary);
    if (!file.is_open()) {
        error = _options.replay + ": cannot be read";
        return false;
    }
    std::string line;
    int number = 0;
    while (std::getline(file, line)) {
        ++number;
        if (!line.starts_with(kDigestComment))
            continue;
        std::string_view rest = std::string_view(line).substr(kDigestComment.size());
        int frame = 0;
        uint64_t digest = 0;
        auto [space, frameFailure] = std::from_chars(rest.data(), rest.data() + rest.size(), frame);
        // The bounds test must come before the dereference, since a line may end right after the
        // frame number.
        bool ok = frameFailure == std::errc() && space < rest.data() + rest.size() && *space == ' ';
        if (ok) {
            // The hex digits must reach the end of the line: a 0x prefix, a trailing blank or a
            // carriage return makes the line malformed.
            auto [end, failure] = std::from_chars(space + 1, rest.data() + rest.size(), digest, 16);
            ok = failure == std::errc() && end == rest.data() + rest.size();
        }
        if (!ok) {
            error =
                _options.replay + ":" + std::to_string(number) + ": a digest line is '# digest FRAME HEX'";
            return false;
        }
        // If a frame is listed twice, the later line wins.
        _recorded[frame] = digest;
    }
    return true;
}

std::string AutoplayRun::digestLine(int frame, uint64_t digest) {
    return std::string(kDigestComment) + std::to_string(frame) + " " + StateDigest::hex(digest);
}

// Events are stamped with the count of frames already finished. DesktopGame::step plays a touch
// script with the same count at the same point, before the director steps, so a replayed event
// reaches the same frame.
void AutoplayRun::beforeFrame(int framesRun, engine::DeviceInput& input) {
    if (!_player)
        return;
    _events.clear();
    _player->decide(framesRun, _events);
    for (const AutoplayEvent& event : _events) {
        if (!_options.record.empty())
            _lines.push_back(event.scriptLine(framesRun));
        event.playInto(input);
    }
}

void AutoplayRun::afterFrame(int framesRun) {
    // Here framesRun already includes the frame just stepped: with a digest every 60, the first is
    // taken after 60 frames. Without an interval a replay is not compared at all.
    if (_options.digestEvery <= 0 || framesRun % _options.digestEvery != 0)
        return;
    uint64_t digest = StateDigest::of(engine::Director::instance().runningScene());
    _digests.emplace_back(framesRun, digest);
    std::fprintf(stderr, "digest %d %s\n", framesRun, StateDigest::hex(digest).c_str());
    if (!_options.record.empty())
        _lines.push_back(digestLine(framesRun, digest));
    // Only the first divergence is kept and reported; later digests are still taken, printed and
    // recorded.
    if (_divergedAt)
        return;
    // Frames are compared only where both runs took a digest: every 60 frames against a recording
    // made every 90 first meets at frame 180.
    auto recorded = _recorded.find(framesRun);
    if (recorded != _recorded.end() && recorded->second != digest) {
        _divergedAt = framesRun;
        engine::log("Replay: diverged at frame %i (digest %s, recorded %s)", framesRun,
                    StateDigest::hex(digest).c_str(), StateDigest::hex(recorded->second).c_str());
        std::fprintf(stderr, "fenceline: the replay diverged at frame %d: digest %s, recorded %s\n",
                     framesRun, StateDigest::hex(digest).c_str(), StateDigest::hex(recorded->second).c_str());
    }
}

bool AutoplayRun::writeRecording(int framesRun) const {
    if (_options.record.empty())
        return true;
    std::ofstream file(_options.record, std::ios::binary | std::ios::trunc);
    file << "# args: " << recordedArguments(_options, framesRun) << "\n";
    file << "# An autoplayed run: every input event by frame (fenceline --replay FILE plays it back).\n";
    for (const std::string& line : _lines)
        file << line << "\n";
    // Flushed before the test so that a failure to write buffered data shows as well; a file that
    // could not be opened fails the same test.
    file.flush();
    if (!file) {
        engine::log("Autoplay: cannot write the recording %s", _options.record.c_str());
        return false;
    }
    return true;
}

// A report is opened ahead of its battle and observes the frames leading up to it.
// _reportSawBattle tells those frames from the ones after the battle: the first frame outside a
// battle once one was seen writes the document and drops the report, and the next call starts a
// new one. A battle still running when the run stops is therefore not written or counted here.
void AutoplayRun::observeCampaign(int framesRun) {
    if (!_options.campaign)
        return;
    if (!_report) {
        _report = std::make_unique<BattleReport>(0, _options.seed, false);
        _report->enableHistory();
        _reportSawBattle = false;
    }
    _report->observe(framesRun);
    bool inBattle = AppWorld::fromScene(engine::Director::instance().runningScene()) != nullptr;
    if (inBattle)
        _reportSawBattle = true;
    else if (_reportSawBattle) {
        std::fputs(_report->document().c_str(), stdout);
        std::fflush(stdout);
        ++_reportsWritten;
        _report.reset();
    }
}

std::string AutoplayRun::campaignSummary(int framesRun) const {
    // The _new setters take over each value's reference, so releasing root at the end frees the
    // whole tree.
    json_t* root = json_object();
    // Complete needs a player that finished without a stop reason; one that gave up has finished
    // too, but counts as stopped.
    json_object_set_new(root, "campaign",
                        json_string(_player && _player->finished() && _player->stopReason().empty()
                                        ? "complete"
                                        : "stopped"));
    json_object_set_new(root, "battles", json_integer(_reportsWritten));
    json_object_set_new(root, "frames", json_integer(framesRun));
    std::string why = _player ? _player->stopReason() : "";
    if (_player && !_player->finished())
        why = "the frame limit was reached";
    json_object_set_new(root, "stoppedBecause", why.empty() ? json_null() : json_string(why.c_str()));
    json_object_set_new(root, "stoppedAt", json_string(_player ? _player->where().c_str() : ""));
    // json_dumps returns memory from malloc by default, hence the free deleter; it returns null on
    // failure, which becomes an empty object below.
    std::unique_ptr<char, decltype(&std::free)> text(json_dumps(root, JSON_INDENT(2) | JSON_PRESERVE_ORDER),
                                                     &std::free);
    json_decref(root);
    return text ? std::string(text.get()) + "\n" : std::string("{}\n");
}
