// Files of the app package: every asset the game names is a path relative to one asset root.
// The game's paths come from data files, so they are treated as outside input: absolute paths and
// ".." components are refused, and nothing outside the root can be reached by name.
#pragma once

#include "engine/Object.h"

#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Files : public Object {
public:
    // An empty directory means the current one (the default).
    void setAssetRoot(std::string_view directory);
    const std::string& assetRoot() const { return _root; }

    // The path to open for an asset, or "" (with a log line) when the relative path is refused.
    std::string fullPath(std::string_view relative) const;
    // The whole file, or nothing when it is refused, missing or unreadable (logged).
    std::optional<std::string> readFile(std::string_view relative) const;
    // True for an existing regular file; refused paths are false.
    bool exists(std::string_view relative) const;

    // True when `relative` names something under the root: not empty, not absolute, no ".."
    // component, no NUL byte.
    static bool isSafeRelativePath(std::string_view relative);

private:
    std::string _root = ".";
};

} // namespace engine
