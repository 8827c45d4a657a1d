// The README's strip of screens, taken again offscreen by scripts/screens into the build folder:
// every picture shows something, no two screens look alike, and the committed thumbnails are
// what the game draws now (the offscreen renderer draws the same bytes for the same run).
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<testfiles::Rgba> pixels;
};

std::map<std::string, Picture> readFolder(const std::filesystem::path& folder) {
    std::map<std::string, Picture> pictures;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".png")
            continue;
        Picture picture;
        EXPECT_TRUE(testfiles::readPng(entry.path(), picture.width, picture.height, picture.pixels))
            << entry.path();
        pictures[entry.path().stem().string()] = std::move(picture);
    }
    return pictures;
}

uint32_t key(const testfiles::Rgba& p) {
    return static_cast<uint32_t>(p.r) << 16 | static_cast<uint32_t>(p.g) << 8 | p.b;
}

// A black or one-colour screen: the commonest colour covers nearly all of it, or hardly any
// colours are there at all.
bool looksBlank(const Picture& picture) {
    std::unordered_map<uint32_t, size_t> counts;
    for (const testfiles::Rgba& p : picture.pixels)
        ++counts[key(p)];
    size_t commonest = 0;
    for (const auto& [colour, count] : counts)
        commonest = std::max(commonest, count);
    return counts.size() < 32 || commonest * 10 > picture.pixels.size() * 9;
}

// The share of pixels that differ clearly (by more than 24 in a channel).
double differingShare(const Picture& a, const Picture& b) {
    size_t differing = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i) {
        const testfiles::Rgba& p = a.pixels[i];
        const testfiles::Rgba& q = b.pixels[i];
        differing += std::abs(p.r - q.r) > 24 || std::abs(p.g - q.g) > 24 || std::abs(p.b - q.b) > 24;
    }
    return static_cast<double>(differing) / static_cast<double>(a.pixels.size());
}

std::string sizeOf(const std::string& name) {
    return name.substr(name.rfind('-') + 1);
}

} // namespace

TEST(Screens, EveryScreenIsTakenShowsSomethingDiffersAndMatchesTheReadme) {
    const std::filesystem::path out = std::filesystem::path(FENCELINE_BINARY_DIR) / "screens-test";
    const std::string command =
        "BUILD_DIR=" + std::string(FENCELINE_BINARY_DIR) + " " + std::string(FENCELINE_SOURCE_DIR) +
        "/scripts/screens --out " + out.string() + " >" +
        (std::filesystem::path(FENCELINE_BINARY_DIR) / "screens-test.log").string() + " 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << "see " << FENCELINE_BINARY_DIR << "/screens-test.log";

    std::map<std::string, Picture> full = readFolder(out / "full");
    ASSERT_GE(full.size(), 20u);
    for (const auto& [name, picture] : full) {
        const std::string size = sizeOf(name);
        EXPECT_EQ(std::to_string(picture.width) + "x" + std::to_string(picture.height), size) << name;
        EXPECT_FALSE(looksBlank(picture)) << name << " looks blank";
    }
    // Screens of one size, pairwise: a scene that failed to open shows another's picture.
    for (auto a = full.begin(); a != full.end(); ++a) {
        for (auto b = std::next(a); b != full.end(); ++b) {
            if (sizeOf(a->first) != sizeOf(b->first))
                continue;
            EXPECT_GT(differingShare(a->second, b->second), 0.002)
                << a->first << " and " << b->first << " look the same";
        }
    }

    // The committed thumbnails: the same set, and the same pixels as those made just now.
    std::map<std::string, Picture> fresh = readFolder(out / "thumbnails");
    std::map<std::string, Picture> committed =
        readFolder(std::filesystem::path(FENCELINE_SOURCE_DIR) / "docs/screens");
    std::set<std::string> freshNames, committedNames;
    for (const auto& [name, picture] : fresh)
        freshNames.insert(name);
    for (const auto& [name, picture] : committed)
        committedNames.insert(name);
    EXPECT_EQ(freshNames, committedNames) << "docs/screens/ is out of date: run scripts/screens";
    for (const auto& [name, picture] : fresh) {
        auto stored = committed.find(name);
        if (stored == committed.end())
            continue;
        EXPECT_EQ(stored->second.width, picture.width) << name;
        EXPECT_EQ(stored->second.height, picture.height) << name;
        if (stored->second.pixels.size() != picture.pixels.size())
            continue;
        size_t differing = 0;
        for (size_t i = 0; i < picture.pixels.size(); ++i)
            differing += key(picture.pixels[i]) != key(stored->second.pixels[i]);
        EXPECT_EQ(differing, 0u) << "docs/screens/" << name
                                 << ".png is not what the game draws now: run scripts/screens";
    }
}
