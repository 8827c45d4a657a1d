// Event names live in ConstantsEvent and value-store keys in CloudKey, nowhere else: the sources
// are read as text, so a name typed by hand anywhere under src/ fails here with its file and line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path kSources = fs::path(FENCELINE_SOURCE_DIR) / "src";
const fs::path kEvents = kSources / "framework" / "TGEvents.h";
const fs::path kKeys = kSources / "framework" / "TGCloudKeys.h";

std::vector<std::string> readLines(const fs::path& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The texts a catalogue defines whose constant name starts with prefix, mapped to the names.
std::multimap<std::string, std::string> catalogue(const fs::path& path, const std::string& prefix) {
    // A constant may wrap: the name on one line, the text on the next.
    std::string text;
    for (const std::string& line : readLines(path))
        text += line + "\n";
    static const std::regex constant(R"(static constexpr const char\* (\w+) =\s*"([^"]*)\")");
    std::multimap<std::string, std::string> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), constant); it != std::sregex_iterator();
         ++it)
        if ((*it)[1].str().rfind(prefix, 0) == 0)
            found.emplace((*it)[2].str(), (*it)[1].str());
    return found;
}

struct Stray {
    std::string where;
    std::string text;
};

// Quoted texts in src/ (comments included) that are event names or value-store keys: by their
// prefix, or by being a text the catalogues define.
std::vector<Stray> strays(const std::set<std::string>& known) {
    static const std::regex quoted(R"xx("([^"\\]*)")xx");
    static const std::regex named(R"(^(event|bool|number)_[a-z0-9_%]*[a-z0-9]$)");
    std::vector<Stray> found;
    for (const auto& entry : fs::recursive_directory_iterator(kSources)) {
        const fs::path& path = entry.path();
        if (!entry.is_regular_file() || path == kEvents || path == kKeys)
            continue;
        if (path.extension() != ".h" && path.extension() != ".cpp")
            continue;
        const std::vector<std::string> lines = readLines(path);
        for (size_t n = 0; n < lines.size(); ++n) {
            const std::string& line = lines[n];
            for (auto it = std::sregex_iterator(line.begin(), line.end(), quoted);
                 it != std::sregex_iterator(); ++it) {
                const std::string text = (*it)[1].str();
                if (known.count(text) || std::regex_match(text, named))
                    found.push_back(
                        {fs::relative(path, kSources).string() + ":" + std::to_string(n + 1), text});
            }
        }
    }
    return found;
}

} // namespace

TEST(NameCatalogue, NoEventNameOrValueStoreKeyIsTypedOutsideItsCatalogue) {
    const auto events = catalogue(kEvents, "EVENT_");
    const auto keys = catalogue(kKeys, "");
    // Guards the reader itself: a catalogue it cannot parse would make this test pass vacuously.
    ASSERT_GT(events.size(), 50u);
    ASSERT_GT(keys.size(), 50u);
    ASSERT_EQ(events.count("event_input"), 1u);
    ASSERT_EQ(keys.count("number_game_scale_mod"), 1u);

    std::set<std::string> known;
    for (const auto& [text, name] : events)
        known.insert(text);
    for (const auto& [text, name] : keys)
        known.insert(text);
    for (const Stray& stray : strays(known))
        ADD_FAILURE()
            << stray.where << ": \"" << stray.text
            << "\" is typed by hand; use the ConstantsEvent or CloudKey constant (add it there if new)";
}

// Two constants of one text (a merge that appended a name twice) make one stored value or event
// look like two independent ones.
TEST(NameCatalogue, EveryNameHasOneConstant) {
    for (const auto& [path, prefix] : {std::pair{kEvents, "EVENT_"}, std::pair{kKeys, ""}}) {
        const auto names = catalogue(path, prefix);
        for (auto it = names.begin(); it != names.end(); it = names.upper_bound(it->first))
            EXPECT_EQ(names.count(it->first), 1u) << path.filename() << ": \"" << it->first
                                                  << "\" is defined " << names.count(it->first) << " times";
    }
}
