// The processor budget against readings of what a page used, spaced as the usage watch spaces them
// (every half second while the page works, up to four seconds at rest): a page past the budget
// within any window is caught, wherever the window begins, and a page never pays for the one
// before it.
#include "webview/processor_budget.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace morvane::testing {
namespace {

using namespace std::chrono_literals;
using Clock = ProcessorBudget::Clock;

// A stretch of readings: one every `period` for `length`, each charging what a page that uses
// `share` of a core used in it; or, with `restart`, the page changes there.
struct Stretch {
  std::chrono::milliseconds length;
  std::chrono::milliseconds period;
  double share;
  bool restart = false;
};

struct BudgetCase {
  const char* name;
  std::vector<Stretch> stretches;
  bool ended;  // at some reading
};

void PrintTo(const BudgetCase& budgetCase, std::ostream* out) {
  *out << budgetCase.name;
}

class BudgetOfTheProgram : public ::testing::TestWithParam<BudgetCase> {};

TEST_P(BudgetOfTheProgram, EndsAPageOnlyPastFifteenSecondsInSomeThirty) {
  ProcessorBudget budget(15s, 30s);
  Clock::time_point at{};
  budget.restart(at);
  bool ended = false;
  for (const Stretch& stretch : GetParam().stretches) {
    if (stretch.restart) {
      budget.restart(at);
      continue;
    }
    for (Clock::time_point end = at + stretch.length; at < end && !ended;) {
      at += stretch.period;
      ended = budget.charge(
          at, std::chrono::duration_cast<Clock::duration>(stretch.period * stretch.share));
    }
  }
  EXPECT_EQ(ended, GetParam().ended);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BudgetOfTheProgram,
    ::testing::Values(
        // An animation or a video, read every half second, for minutes.
        BudgetCase{"AThirdOfACoreForFiveMinutes", {{300s, 500ms, 0.33}}, false},
        BudgetCase{"JustUnderHalfACoreForFiveMinutes", {{300s, 500ms, 0.45}}, false},
        // Work too light to shorten the readings.
        BudgetCase{"AFifthOfACoreReadEveryFourSeconds", {{300s, 4s, 0.2}}, false},
        BudgetCase{"HalfACoreAndABitForAMinute", {{60s, 500ms, 0.55}}, true},
        BudgetCase{"TwoCoresForTenSeconds", {{10s, 500ms, 2.0}}, true},
        // At rest, read every four seconds; two seconds at a whole core, from 2 to 4 s, which the
        // reading at 4 s sees; then 14.04 s spread over the next 28 s: 16.04 s within 2 to 32 s,
        // though no window that begins at a reading holds more than 14.04 s.
        BudgetCase{"PastTheBudgetInAWindowThatBeginsBetweenReadings",
                   {{4s, 4s, 0.5}, {28s, 500ms, 14.04 / 28}, {30s, 4s, 0.0}},
                   true},
        // The page before used 10 s; the next one 6 s, then 9 s more.
        BudgetCase{"NextPageChargedForItsOwnWorkOnly",
                   {{10s, 500ms, 1.0},
                    {0s, 0s, 0.0, true},
                    {6s, 500ms, 1.0},
                    {30s, 4s, 0.0},
                    {9s, 500ms, 1.0}},
                   false},
        BudgetCase{"NextPagePastTheBudgetOnItsOwnEnded",
                   {{10s, 500ms, 1.0}, {0s, 0s, 0.0, true}, {16s, 500ms, 1.0}},
                   true}),
    [](const ::testing::TestParamInfo<BudgetCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace morvane::testing
