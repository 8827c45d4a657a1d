// Things an outside reader may find in a file's place: a folder, a FIFO (no writer: an ordinary
// open would wait for ever), a file one byte over the limit of its kind (sparse, so it costs no
// disk) and a link to /dev/zero (endless bytes). Each test lets every reader meet each of them.
#pragma once

#include "engine/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace hostile {

struct Case {
    std::string name;   // the file name the reader is given
    std::string reason; // what its log line must say
};

// Creates the hostile files named `stem` + suffix in `folder` (each with `extension`), the
// over-limit one sized for `kind`; returns the cases.
inline std::vector<Case> make(const std::filesystem::path& folder, const std::string& stem,
                              const std::string& extension, engine::FileKind kind) {
    std::filesystem::create_directories(folder);
    std::vector<Case> cases = {
        {stem + "_folder" + extension, "not a regular file"},
        {stem + "_fifo" + extension, "not a regular file"},
        {stem + "_huge" + extension, "more than the"},
        {stem + "_zero" + extension, "not a regular file"},
    };
    std::filesystem::create_directories(folder / cases[0].name);
    ::mkfifo((folder / cases[1].name).c_str(), 0600);
    if (int fd = ::creat((folder / cases[2].name).c_str(), 0600); fd >= 0) {
        (void)::ftruncate(fd, static_cast<off_t>(engine::maxFileBytes(kind) + 1));
        ::close(fd);
    }
    std::filesystem::create_symlink("/dev/zero", folder / cases[3].name);
    return cases;
}

} // namespace hostile
