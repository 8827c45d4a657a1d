// Test files written and read with libpng, and the block bitmap font.
#include "TestFiles.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Gives the host tests PNG files, a two-glyph bitmap font and ways to start the built programs.
// runInspect and runFenceline put together a shell command and pass it to runCommand, which blocks
// until the command ends, taking standard output from a pipe and standard error from a file in a
// folder that lives as long as the call. spawnFenceline uses no shell and returns without waiting,
// which leaves the child for its caller to wait for. It hands the child this process's environ,
// which POSIX has programs declare themselves.
extern char** environ;

namespace testfiles {

TemporaryFolder::TemporaryFolder(const std::string& label) {
    // The process id separates test processes; the counter separates folders within one, even when
    // they share a label.
    static int counter = 0;
    _path = std::filesystem::temp_directory_path() /
            ("fenceline-" + label + "-" + std::to_string(getpid()) + "-" + std::to_string(++counter));
    std::filesystem::remove_all(_path);
    std::filesystem::create_directories(_path);
}

TemporaryFolder::~TemporaryFolder() {
    // A destructor that throws ends the program, so a failed removal is reported to a variable
    // nobody reads.
    std::error_code ignored;
    std::filesystem::remove_all(_path, ignored);
}

bool writePng(const std::filesystem::path& file, int width, int height, const std::vector<Rgba>& pixels) {
    // libpng is given no buffer length and would read past the end of a vector that is too short.
    if (pixels.size() != static_cast<size_t>(width) * height)
        return false;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    // The stride counts components, not pixels: four for each RGBA pixel.
    return png_image_write_to_file(&image, file.c_str(), 0, pixels.data(), width * 4, nullptr) != 0;
}

bool readPng(const std::filesystem::path& file, int& width, int& height, std::vector<Rgba>& pixels) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    // This step reads just the header. It fills in the size, which the buffer below depends on,
    // and the format must be set between the two steps.
    if (!png_image_begin_read_from_file(&image, file.c_str()))
        return false;
    image.format = PNG_FORMAT_RGBA;
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    pixels.assign(static_cast<size_t>(width) * height, Rgba{});
    return png_image_finish_read(&image, nullptr, pixels.data(), width * 4, nullptr) != 0;
}

void writeBlockFont(const std::filesystem::path& folder, int cell) {
    // Each block has a clear pixel on every side. With cell 8 the picture is 20 x 10, and the
    // blocks cover columns 1 to 8 and 11 to 18.
    int width = cell * 2 + 4;
    int height = cell + 2;
    std::vector<Rgba> pixels(static_cast<size_t>(width) * height, Rgba{0, 0, 0, 0});
    for (int glyph = 0; glyph < 2; ++glyph) {
        for (int y = 0; y < cell; ++y) {
            for (int x = 0; x < cell; ++x)
                pixels[static_cast<size_t>(y + 1) * width + 1 + glyph * (cell + 2) + x] = {255, 255, 255,
                                                                                           255};
        }
    }
    writePng(folder / "block.png", width, height, pixels);
    std::ofstream fnt(folder / "block.fnt");
    fnt << "info face=\"Block\" size=" << cell
        << " bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=0 "
        << "aa=1 padding=0,0,0,0 spacing=0,0\n";
    fnt << "common lineHeight=" << cell + 4 << " base=" << cell << " scaleW=" << width << " scaleH=" << height
        << " pages=1 packed=0\n";
    fnt << "page id=0 file=\"block.png\"\n";
    fnt << "chars count=2\n";
    for (int glyph = 0; glyph < 2; ++glyph) {
        // The x here must match the offset used when drawing the blocks above; ids 65 and 66 are
        // 'A' and 'B'.
        fnt << "char id=" << (65 + glyph) << " x=" << 1 + glyph * (cell + 2) << " y=1 width=" << cell
            << " height=" << cell << " xoffset=0 yoffset=0 xadvance=" << cell + 2 << " page=0 chnl=15\n";
    }
}

bool hasVirtualDisplay() {
    return std::system("command -v xvfb-run >/dev/null 2>&1") == 0;
}

namespace {

// Runs a shell command with standard error sent to a file: its exit code and both outputs.
int runCommand(const std::string& command, const std::filesystem::path& errorFile, std::string* output,
               std::string* errors) {
    // popen's pipe carries standard output alone, so standard error goes to a file and the two
    // stay apart.
    FILE* pipe = popen((command + " 2>" + errorFile.string()).c_str(), "r");
    if (!pipe)
        return -1;
    std::string text;
    char buffer[4096];
    // Reading until the end also keeps the command from blocking on a full pipe.
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe))
        text.append(buffer, n);
    int status = pclose(pipe);
    if (output)
        *output = text;
    // Read after pclose, when the command has ended and its messages are all in the file.
    if (errors) {
        std::ifstream in(errorFile);
        errors->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

int runInspect(const std::string& arguments, std::string* output, std::string* errors) {
    TemporaryFolder folder("inspect-run");
    return runCommand(std::string(FENCELINE_BINARY_DIR) + "/bin/fenceline-inspect " + arguments,
                      folder.path() / "stderr.txt", output, errors);
}

int runFenceline(const std::string& arguments, std::string* output, std::string* errors, bool virtualDisplay,
                 const std::string& extraEnvironment) {
    // Must outlive runCommand, which reads the error file back before it returns.
    TemporaryFolder folder("fenceline-run");
    std::filesystem::path errorFile = folder.path() / "stderr.txt";
    // Desktop drivers keep allocations alive until exit; leak reports from them are noise here.
    std::string environment = virtualDisplay
                                  ? "ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy xvfb-run -a "
                                  : "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "
                                    "SDL_AUDIODRIVER=dummy ";
    // This env comes last, right before the program, so its words override the settings to its
    // left.
    if (!extraEnvironment.empty())
        environment += "env " + extraEnvironment + " ";
    return runCommand(environment + std::string(FENCELINE_BINARY_DIR) + "/bin/fenceline " + arguments,
                      errorFile, output, errors);
}

pid_t spawnFenceline(const std::vector<std::string>& arguments, const std::filesystem::path& errors) {
    std::string program = std::string(FENCELINE_BINARY_DIR) + "/bin/fenceline";
    std::vector<std::string> words = {program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    // These pointers lead into the strings of words, which must stay unchanged until posix_spawn
    // has returned.
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child carries these out before the program starts; this process keeps its own outputs.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t child = -1;
    // posix_spawn returns an error number instead of setting errno, and child may hold anything
    // after a failure, hence the reset to -1.
    if (posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ) != 0)
        child = -1;
    posix_spawn_file_actions_destroy(&actions);
    return child;
}

} // namespace testfiles
