// The desktop game's autoplay runs: the autoplay player feeding the device's entry points, the
// recording of a run (a touch script with the options it needs, and the state digests as comment
// lines "# digest FRAME HEX"), the check of a replay's digests against its recording, and in a
// campaign one battle report per battle.
#pragma once

#include "autoplay/AutoPlayer.h"
#include "host/desktop/BattleReport.h"
#include "host/desktop/DesktopOptions.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class DeviceInput;
}

class AutoplayRun {
public:
    // The options of the run; false (logged) when a --replay file's digests cannot be read.
    explicit AutoplayRun(const DesktopOptions& options);
    bool load(std::string& error);

    // Before frame framesRun + 1 is stepped: the player's events into the input, recorded.
    void beforeFrame(int framesRun, engine::DeviceInput& input);
    // After the frame: the digest when one is due, checked against the recording on a replay.
    void afterFrame(int framesRun);
    // The player has reached its goal or given up.
    bool finished() const { return _player && _player->finished(); }

    // Writes the recording (with the frames actually run); false (logged) when it cannot.
    bool writeRecording(int framesRun) const;
    // The digests taken, by frame, in order.
    const std::vector<std::pair<int, uint64_t>>& digests() const { return _digests; }
    // The first frame whose digest differs from the recording's; nothing while they agree.
    std::optional<int> divergedAt() const { return _divergedAt; }
    const AutoPlayer* player() const { return _player.get(); }

    // A campaign's reports: one document per battle, written to standard output as each ends.
    void observeCampaign(int framesRun);
    // The campaign's closing document: where it stopped and why.
    std::string campaignSummary(int framesRun) const;

    // The "# digest FRAME HEX" comment of a recording.
    static std::string digestLine(int frame, uint64_t digest);

private:
    DesktopOptions _options;
    std::unique_ptr<AutoPlayer> _player;
    std::vector<AutoplayEvent> _events; // one frame's, reused
    std::vector<std::string> _lines;    // the recording's body
    std::vector<std::pair<int, uint64_t>> _digests;
    std::map<int, uint64_t> _recorded; // a replay's digests by frame
    std::optional<int> _divergedAt;
    // The campaign: the report of the battle being played, and how many have been written.
    std::unique_ptr<BattleReport> _report;
    bool _reportSawBattle = false;
    int _reportsWritten = 0;
};
