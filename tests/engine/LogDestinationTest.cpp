// The log file: every line, in order, whether the program ends, fails or crashes.
#include "engine/LogDestination.h"
#include "engine/Log.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::string readAll(const fs::path& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class LogDestinationTest : public ::testing::Test {
protected:
    void SetUp() override {
        _folder = fs::temp_directory_path() / ("log-destination-" + std::to_string(getpid()));
        fs::create_directories(_folder);
    }
    void TearDown() override { fs::remove_all(_folder); }
    fs::path file() const { return _folder / "run.log"; }

private:
    fs::path _folder;
};

TEST_F(LogDestinationTest, EveryLineReachesTheFileInOrderAcrossManyBlocks) {
    std::string expected;
    {
        engine::LogDestination destination(file().string(), false);
        // Far more than one block, one line longer than a block, and an empty line.
        for (int i = 0; i < 5000; ++i) {
            std::string line = "line " + std::to_string(i) + std::string(static_cast<size_t>(i % 37), 'x');
            engine::log("%s", line.c_str());
            expected += line + "\n";
            if (i == 2500) {
                std::string longLine(40000, 'L');
                engine::log("%s", longLine.c_str());
                expected += longLine + "\n";
                engine::log("%s", "");
                expected += "\n";
            }
        }
    }
    EXPECT_EQ(readAll(file()), expected);
}

// A crash after a few lines: the lines still pending in the block are in the file, and the
// crash goes on into whatever handled the signal before.
TEST_F(LogDestinationTest, ACrashWritesThePendingLinesAndStillDiesOfItsSignal) {
    for (int signal : {SIGSEGV, SIGABRT}) {
        SCOPED_TRACE(signal);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            engine::LogDestination destination(file().string(), false);
            engine::log("before the crash %d", 1);
            engine::log("before the crash %d", 2);
            std::raise(signal);
            _exit(0); // not reached
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // Dead of the signal, or ended by the handler that was there before (a sanitizer's
        // report exits with its own status): never carried on as if nothing happened.
        if (WIFSIGNALED(status))
            EXPECT_EQ(WTERMSIG(status), signal);
        else
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 0) << status;
        EXPECT_EQ(readAll(file()), "before the crash 1\nbefore the crash 2\n");
    }
}

TEST_F(LogDestinationTest, AFailingExitShowsTheLastLinesAndTheFileHoldsThemAll) {
    std::string expected;
    testing::internal::CaptureStderr();
    {
        engine::LogDestination destination(file().string(), false);
        for (int i = 0; i < 30; ++i) {
            engine::log("step %d", i);
            expected += "step " + std::to_string(i) + "\n";
        }
        destination.showRecentOnStandardError("prog");
        EXPECT_EQ(readAll(file()), expected); // written before it is named
    }
    std::string shown = testing::internal::GetCapturedStderr();
    EXPECT_EQ(shown.find("prog: step 9\n"), std::string::npos);
    EXPECT_NE(shown.find("prog: step 10\nprog: step 11\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find("prog: step 29\nprog: the whole log is in "), std::string::npos) << shown;
}

} // namespace
