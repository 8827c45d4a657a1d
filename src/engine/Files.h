// Files of the app package: every asset the game names is a path relative to one asset root.
// The game's paths come from data files, so they are treated as outside input: absolute paths and
// ".." components are refused, and nothing outside the root can be reached by name.
//
// Every reader of an outside file (pictures, fonts, sheets, sounds, text) reads it through
// readOutsideFile: only a regular file is read, it is opened without blocking (a FIFO or a device
// put in an asset's place cannot stall the game), and its size is checked against the limit of its
// kind before anything is read. Each refusal is one log line naming the file and the reason.
#pragma once

#include "engine/Object.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// What an outside file holds; each kind has its own size limit.
enum class FileKind { Picture, Font, Sheet, Sound, Text };

// The largest file of each kind that is read. Far above what the game ships (its largest sheet
// picture is a few megabytes), far below what would exhaust a phone's memory.
size_t maxFileBytes(FileKind kind);

// The whole file at `path` (a path as given, not under the asset root), or nothing when it is
// missing, not a regular file, over the limit of its kind or unreadable, with a log line.
std::optional<std::string> readOutsideFile(const std::string& path, FileKind kind);

class Files : public Object {
public:
    // An empty directory means the current one (the default).
    void setAssetRoot(std::string_view directory);
    const std::string& assetRoot() const { return _root; }

    // The path to open for an asset, or "" (with a log line) when the relative path is refused.
    std::string fullPath(std::string_view relative) const;
    // The whole file through readOutsideFile, or nothing when it is refused, missing, too large or
    // unreadable (logged).
    std::optional<std::string> readFile(std::string_view relative, FileKind kind = FileKind::Text) const;
    // True for an existing regular file; refused paths are false.
    bool exists(std::string_view relative) const;

    // True when `relative` names something under the root: not empty, not absolute, no ".."
    // component, no NUL byte.
    static bool isSafeRelativePath(std::string_view relative);

private:
    std::string _root = ".";
};

} // namespace engine
