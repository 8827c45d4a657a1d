// Start-up of the headless program, as a script or a test farm runs it: `fenceline --headless
// --frames 1`, from exec to exit, spawned anew each iteration. Once with the build's asset pack
// (the first scene decodes its sheet picture) and once with an empty asset folder (the program
// alone: loading, services, the application's start-up, one frame, the save on the way out).
// Also reports the shared libraries the run maps, counted from the dynamic loader's own report.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

const std::string kProgram = std::string(FENCELINE_BINARY_DIR) + "/bin/fenceline";

// Runs the program with the arguments; output goes to `output` (a file). Exit status or -1.
int spawnProgram(const std::vector<std::string>& arguments, const std::string& output,
                 const std::vector<std::string>& extraEnvironment = {}) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(kProgram.c_str()));
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (char** entry = environ; *entry; ++entry)
        envp.push_back(*entry);
    for (const std::string& entry : extraEnvironment)
        envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t child = 0;
    int failed = posix_spawn(&child, kProgram.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (failed)
        return -1;
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// Argument 1: with the build's asset pack; 0: with an empty asset folder.
void BM_HeadlessStartup(benchmark::State& state) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "fenceline-startup-bench";
    std::filesystem::remove_all(folder);
    // A pack's folders without their files: the program checks for images/ before it starts.
    std::filesystem::create_directories(folder / "assets" / "images");
    const std::string assets =
        state.range(0) ? std::string(FENCELINE_BINARY_DIR) + "/assets" : (folder / "assets").string();
    const std::string output = (folder / "output.txt").string();
    const std::vector<std::string> arguments = {
        "--headless", "--frames", "1", "--data", (folder / "data").string(), "--assets", assets};

    // The libraries mapped, from the loader's report of one run.
    if (spawnProgram(arguments, output, {"LD_DEBUG=files"}) != 0) {
        state.SkipWithError("the program did not run");
        return;
    }
    int libraries = 0;
    if (FILE* report = std::fopen(output.c_str(), "r")) {
        char line[1024];
        while (std::fgets(line, sizeof line, report))
            libraries += std::string(line).find("generating link map") != std::string::npos;
        std::fclose(report);
    }

    for (auto _ : state) {
        if (spawnProgram(arguments, output) != 0) {
            state.SkipWithError("the program failed");
            break;
        }
    }
    state.counters["libraries_mapped"] = libraries;
    std::filesystem::remove_all(folder);
}

} // namespace

BENCHMARK(BM_HeadlessStartup)
    ->ArgName("assets")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2);

BENCHMARK_MAIN();
