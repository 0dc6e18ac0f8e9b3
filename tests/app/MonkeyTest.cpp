// The monkey over the demo's main window. A few fixed seeds run in every test run, one test
// each; scripts/soak runs many more through TDG_MONKEY_SEEDS=FIRST:COUNT and TDG_MONKEY_EVENTS.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/app/DemoMonkey.h"

namespace {

// An empty variable counts as unset. Text that does not start with a number becomes 0 through
// atoi, not the fallback.
int32_t EnvInt(const char* name, int32_t fallback)
{
    const char* v = std::getenv(name);
    return v != nullptr && *v != '\0' ? std::atoi(v) : fallback;
}

void RunSeed(int32_t seed, int32_t events)
{
    TDemoMonkey monkey{uint32_t(seed)};
    const std::string failure = monkey.Run(events);
    // A non-fatal check, so the summary below is still printed and a loop over seeds goes on after
    // a failure.
    EXPECT_EQ(failure, "") << "seed " << seed;
    std::printf("monkey seed %d: %d events, %d modal windows answered%s\n", seed, monkey.EventsRun(),
                monkey.ModalsAnswered(), failure.empty() ? "" : ", FAILED");
}

class DemoMonkeySeed : public ::testing::TestWithParam<int32_t> {};

TEST_P(DemoMonkeySeed, KeepsGridTreeAndSumsConsistent)
{
    RunSeed(GetParam(), 20000);
}

INSTANTIATE_TEST_SUITE_P(FixedSeeds, DemoMonkeySeed, ::testing::Values(1, 2, 3));

TEST(DemoMonkey, SeedsFromTheEnvironment)
{
    const char* seeds = std::getenv("TDG_MONKEY_SEEDS");
    if (seeds == nullptr || *seeds == '\0') GTEST_SKIP() << "scripts/soak sets TDG_MONKEY_SEEDS=FIRST:COUNT";
    const std::string s = seeds;
    const size_t colon = s.find(':');
    const int32_t first = std::atoi(s.substr(0, colon).c_str());
    // "5:3" runs seeds 5, 6 and 7; "5" alone runs just seed 5. The npos case needs its own branch:
    // npos + 1 wraps to 0, so the seed itself would be read as the count.
    const int32_t count = colon == std::string::npos ? 1 : std::atoi(s.substr(colon + 1).c_str());
    const int32_t events = EnvInt("TDG_MONKEY_EVENTS", 20000);
    for (int32_t seed = first; seed < first + count; ++seed) RunSeed(seed, events);
}

}  // namespace
