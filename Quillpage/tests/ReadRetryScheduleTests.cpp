// When the site page reads again a file that cannot be read, and when it says so.
#include <core/ReadRetrySchedule.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Orvane::Quillon::ReadRetrySchedule;

namespace {

constexpr unsigned kQuick = ReadRetrySchedule::kQuickIntervalMs;
constexpr unsigned kSlow = ReadRetrySchedule::kSlowIntervalMs;

// The failed reads of a file that stays unreadable, each as its interval, "!" where the page then
// says that the file cannot be read.
std::vector<std::string> Fail(ReadRetrySchedule& schedule, int reads)
{
    std::vector<std::string> steps;
    for (int read = 0; read < reads; ++read) {
        const ReadRetrySchedule::Step step = schedule.Failed();
        steps.push_back(std::to_string(step.intervalMs) + (step.sayUnreadable ? "!" : ""));
    }
    return steps;
}

std::vector<std::string> Steps(int quick, int slow)
{
    std::vector<std::string> steps(static_cast<size_t>(quick), std::to_string(kQuick));
    steps.insert(steps.end(), static_cast<size_t>(slow), std::to_string(kSlow) + "!");
    return steps;
}

TEST(ReadRetrySchedule, QuickReadsFirstThenSlowOnesThatSaySoForAsLongAsItLasts)
{
    EXPECT_EQ(ReadRetrySchedule::kQuickReads * kQuick, 5000u);
    EXPECT_EQ(ReadRetrySchedule::kQuickReadsAfterChange * kQuick, 10000u);
    const struct {
        const char* what;
        ReadRetrySchedule::Start start;
        int quick;
    } cases[] = {
        {"after a refresh: five seconds", ReadRetrySchedule::Start::Refresh, ReadRetrySchedule::kQuickReads},
        {"after a change: ten seconds", ReadRetrySchedule::Start::Change, ReadRetrySchedule::kQuickReadsAfterChange},
    };
    for (const auto& c : cases) {
        ReadRetrySchedule schedule;
        schedule.Restart(c.start);
        // The slow reads never end by themselves.
        EXPECT_EQ(Fail(schedule, c.quick + 100), Steps(c.quick, 100)) << c.what;
    }
}

TEST(ReadRetrySchedule, RestartGivesTheQuickReadsBackAndStopEndsThem)
{
    ReadRetrySchedule schedule;
    schedule.Restart(ReadRetrySchedule::Start::Refresh);
    Fail(schedule, ReadRetrySchedule::kQuickReads + 3);
    // Said to be unreadable, then the file changed: quiet again.
    schedule.Restart(ReadRetrySchedule::Start::Change);
    EXPECT_EQ(Fail(schedule, ReadRetrySchedule::kQuickReadsAfterChange + 1),
              Steps(ReadRetrySchedule::kQuickReadsAfterChange, 1));
    // Halfway through, a refresh starts the quick reads from the beginning.
    schedule.Restart(ReadRetrySchedule::Start::Refresh);
    Fail(schedule, 5);
    schedule.Restart(ReadRetrySchedule::Start::Refresh);
    EXPECT_EQ(Fail(schedule, ReadRetrySchedule::kQuickReads + 1), Steps(ReadRetrySchedule::kQuickReads, 1));
    // Stopped in the quick reads: a read that fails without a restart says so at once.
    schedule.Restart(ReadRetrySchedule::Start::Change);
    Fail(schedule, 2);
    schedule.Stop();
    EXPECT_EQ(Fail(schedule, 1), Steps(0, 1));
}

}
