// The asset root and whole-file reads.
#include "engine/Files.h"

#include "engine/Log.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {
namespace {

const char* kindName(FileKind kind) {
    switch (kind) {
    case FileKind::Picture:
        return "picture";
    case FileKind::Font:
        return "font";
    case FileKind::Sheet:
        return "sheet";
    case FileKind::Sound:
        return "sound";
    case FileKind::Text:
        break;
    }
    return "text file";
}

// Closes the descriptor however the read ends.
class Descriptor {
public:
    explicit Descriptor(int fd) : _fd(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (_fd >= 0)
            ::close(_fd);
    }
    int get() const { return _fd; }

private:
    int _fd;
};

} // namespace

size_t maxFileBytes(FileKind kind) {
    constexpr size_t kMegabyte = 1024 * 1024;
    switch (kind) {
    case FileKind::Picture:
        return 64 * kMegabyte; // a 4096 x 4096 picture stored uncompressed, with room to spare
    case FileKind::Font:
        return 32 * kMegabyte; // TrueType faces with large character sets run to some 20 MB
    case FileKind::Sheet:
        return 4 * kMegabyte;
    case FileKind::Sound:
        return 32 * kMegabyte; // minutes of music
    case FileKind::Text:
        break;
    }
    return 16 * kMegabyte;
}

std::optional<std::string> readOutsideFile(const std::string& path, FileKind kind) {
    auto refuse = [&](const char* reason) {
        log("Files: cannot read %s: %s", path.c_str(), reason);
        return std::nullopt;
    };
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer for ever. The type is
    // checked on the open descriptor, so the file cannot be swapped between the check and the read.
    Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.get() < 0)
        return refuse(std::strerror(errno));
    struct stat info {};
    if (::fstat(file.get(), &info) != 0)
        return refuse(std::strerror(errno));
    if (!S_ISREG(info.st_mode))
        return refuse("not a regular file");
    const size_t limit = maxFileBytes(kind);
    if (info.st_size < 0 || static_cast<unsigned long long>(info.st_size) > limit) {
        log("Files: cannot read %s: more than the %zu bytes allowed for a %s (%lld bytes)", path.c_str(),
            limit, kindName(kind), static_cast<long long>(info.st_size));
        return std::nullopt;
    }
    // The size read is the size stat gave, one byte more to notice a file that grows meanwhile.
    std::string contents(static_cast<size_t>(info.st_size) + 1, '\0');
    size_t filled = 0;
    while (filled < contents.size()) {
        ssize_t count = ::read(file.get(), contents.data() + filled, contents.size() - filled);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return refuse(std::strerror(errno));
        if (count == 0)
            break;
        filled += static_cast<size_t>(count);
    }
    if (filled > static_cast<size_t>(info.st_size))
        return refuse("it grew while it was read");
    contents.resize(filled);
    return contents;
}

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

std::optional<std::string> Files::readFile(std::string_view relative, FileKind kind) const {
    std::string path = fullPath(relative);
    if (path.empty())
        return std::nullopt;
    return readOutsideFile(path, kind);
}

} // namespace engine
