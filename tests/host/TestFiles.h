// Real files for the host tests: a temporary folder per test, PNG pictures written with libpng,
// and a tiny bitmap font whose glyphs are solid blocks so that their pixels can be checked.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

namespace testfiles {

struct Rgba {
    uint8_t r, g, b, a;
};

// A fresh, empty folder under the system's temporary folder, removed by the destructor.
class TemporaryFolder {
public:
    explicit TemporaryFolder(const std::string& label);
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    const std::filesystem::path& path() const { return _path; }

private:
    std::filesystem::path _path;
};

// Writes an RGBA PNG of width x height; pixels row by row from the top. False when it cannot.
bool writePng(const std::filesystem::path& file, int width, int height, const std::vector<Rgba>& pixels);

// Reads an RGBA PNG back (any libpng-readable PNG is converted to RGBA).
bool readPng(const std::filesystem::path& file, int& width, int& height, std::vector<Rgba>& pixels);

// Writes folder/block.fnt and folder/block.png: glyphs 'A' and 'B', each a solid white
// cell x cell block advancing cell + 2, line height cell + 4.
void writeBlockFont(const std::filesystem::path& folder, int cell);

// Runs the fenceline program with these arguments and no sound device, with no display or, with
// virtualDisplay, on a virtual X display (xvfb-run); its exit code (-1 when it did not exit
// normally), with what it wrote to standard output and standard error. environment: extra
// words for env(1) before the program: NAME=VALUE (winning over the defaults above), -u NAME.
int runFenceline(const std::string& arguments, std::string* output, std::string* errors,
                 bool virtualDisplay = false, const std::string& environment = "");
// Runs fenceline-inspect with these arguments: its exit code, standard output and standard error.
int runInspect(const std::string& arguments, std::string* output, std::string* errors);
// Whether xvfb-run is there for runFenceline's virtual display.
bool hasVirtualDisplay();

// Starts the fenceline program with these arguments (no shell, no sound device settings), its
// standard output to /dev/null and standard error to the file; the child's process id, or -1.
pid_t spawnFenceline(const std::vector<std::string>& arguments, const std::filesystem::path& errors);

} // namespace testfiles
