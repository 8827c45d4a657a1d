// The asset root and whole-file reads.
#include "engine/Files.h"

#include "engine/Log.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace engine {

void Files::setAssetRoot(std::string_view directory) {
    _root = directory.empty() ? std::string(".") : std::string(directory);
    while (_root.size() > 1 && _root.back() == '/')
        _root.pop_back();
}

bool Files::isSafeRelativePath(std::string_view relative) {
    if (relative.empty() || relative.front() == '/' || relative.find('\0') != std::string_view::npos)
        return false;
    // Backslashes count as separators too, so "..\\x" cannot slip through on any platform.
    size_t start = 0;
    while (start <= relative.size()) {
        size_t end = relative.find_first_of("/\\", start);
        if (end == std::string_view::npos)
            end = relative.size();
        if (relative.substr(start, end - start) == "..")
            return false;
        start = end + 1;
    }
    return true;
}

std::string Files::fullPath(std::string_view relative) const {
    if (!isSafeRelativePath(relative)) {
        log("Files: refused path \"%.*s\"", static_cast<int>(relative.size()), relative.data());
        return {};
    }
    std::string path = _root;
    if (path.back() != '/')
        path += '/';
    path += relative;
    return path;
}

bool Files::exists(std::string_view relative) const {
    std::string path = fullPath(relative);
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::optional<std::string> Files::readFile(std::string_view relative) const {
    std::string path = fullPath(relative);
    if (path.empty())
        return std::nullopt;
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        log("Files: cannot read %s: %s", path.c_str(), std::strerror(errno));
        return std::nullopt;
    }
    if (!S_ISREG(info.st_mode)) {
        log("Files: cannot read %s: not a regular file", path.c_str());
        return std::nullopt;
    }
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        log("Files: cannot read %s: %s", path.c_str(), std::strerror(errno));
        return std::nullopt;
    }
    std::string contents;
    char buffer[16384];
    size_t count;
    while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        contents.append(buffer, count);
    bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        log("Files: cannot read %s: read error", path.c_str());
        return std::nullopt;
    }
    return contents;
}

} // namespace engine
