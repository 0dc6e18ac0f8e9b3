// Many runs of the demo program ending at the same moment, all with one state file: every run
// reads a whole file and writes one, none fails, none takes a sound file for damaged, and what
// is left is a state that the next run reads without a word. The program's path is the first
// argument.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

std::string gDemo;

std::string ReadText(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Starts the demo headless with the state file, writing a screenshot (which also writes the
// state) and its standard error to files of its own.
pid_t StartRun(const fs::path& dir, const fs::path& state, int k)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string err = (dir / ("err" + std::to_string(k))).string();
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const std::string shot = (dir / ("shot" + std::to_string(k) + ".png")).string();
    const std::string statePath = state.string();
    std::vector<std::string> args{gDemo, "--state", statePath, "--screenshot", shot};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, gDemo.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

}  // namespace

TEST(DemoStateRaces, ManyRunsEndingTogetherLeaveOneWholeStateAndNoneFails)
{
    ASSERT_FALSE(gDemo.empty()) << "usage: test_app_state_races PATH_TO_TDGDEMO";
    setenv("TDG_BACKEND", "headless", 1);
    const fs::path dir = fs::temp_directory_path() / ("tdg_state_races_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path state = dir / "state";
    // With one temporary file shared by all runs, every try of ten rounds of twelve failed,
    // within the first four rounds.
    constexpr int kRounds = 10, kRuns = 12;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::vector<pid_t> pids;
        for (int k = 0; k < kRuns; ++k) pids.push_back(StartRun(dir, state, k));
        for (int k = 0; k < kRuns; ++k) {
            ASSERT_GT(pids[size_t(k)], 0);
            int status = 0;
            ASSERT_EQ(waitpid(pids[size_t(k)], &status, 0), pids[size_t(k)]);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "run " << k << " status " << status;
            EXPECT_EQ(ReadText(dir / ("err" + std::to_string(k))), "") << "run " << k;
        }
        EXPECT_TRUE(fs::exists(state));
        EXPECT_FALSE(fs::exists(state.string() + ".bad"));
        if (::testing::Test::HasFailure()) break;
    }
    // No temporary file is left behind.
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "state" || name.rfind("err", 0) == 0 || name.rfind("shot", 0) == 0) << name;
    }
    fs::remove_all(dir);
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (argc > 1) gDemo = argv[1];
    return RUN_ALL_TESTS();
}
