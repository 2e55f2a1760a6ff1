// The timed pages: Timer1's ticks in minute 0 open pages A, B and C in turn and show the window.
#include <gtest/gtest.h>

#include "support/form_fixture.h"

namespace morvane::testing {
namespace {

const OpenRequest kPageA{"https://www.partner.example/default.asp?item=204-3381-17",
                         ShowState::Normal};
const OpenRequest kPageB{"https://www.morvane.example/default.asp?item=204-3381-17",
                         ShowState::Normal};
const OpenRequest kPageC{"https://www.morvane.example/brenlow.asp?item=204-3381-17",
                         ShowState::Normal};

class TimedPagesTest : public FormFixture {
 protected:
  // A tick at the given local time, with the window hidden before it so that showing it shows.
  void tickAt(QTime time) {
    clock.time = QDateTime(QDate(2026, 12, 15), time);
    form->hide();
    tick(form->Timer1());
  }
};

TEST_F(TimedPagesTest, OutsideMinuteZeroATickOpensNothingAndShowsNothing) {
  for (const QTime time :
       {QTime(10, 1, 0), QTime(10, 30, 15), QTime(10, 59, 59), QTime(23, 1, 0)}) {
    tickAt(time);
    EXPECT_TRUE(shell.opened.empty()) << time.toString().toStdString();
    EXPECT_FALSE(form->isVisible()) << time.toString().toStdString();
    EXPECT_EQ(form->PageStepInt(), 0);
  }
}

TEST_F(TimedPagesTest, TicksInMinuteZeroOpenABAndCThenAAgainEachFollowedByAShow) {
  struct Step {
    QTime time;
    OpenRequest page;
    std::int16_t stepAfter;
  };
  const Step kSteps[] = {
      {QTime(10, 0, 30), kPageA, 1},
      {QTime(11, 0, 29), kPageB, 5},
      {QTime(14, 0, 0), kPageC, 0},  // hours without a tick in minute 0 change nothing
      {QTime(0, 0, 59), kPageA, 1},
  };
  for (const Step& step : kSteps) {
    shell.opened.clear();
    tickAt(step.time);
    EXPECT_EQ(shell.opened, std::vector<OpenRequest>{step.page});
    EXPECT_EQ(form->PageStepInt(), step.stepAfter);
    EXPECT_TRUE(form->isVisible());
  }
}

TEST_F(TimedPagesTest, TwoTicksInOneMinuteZeroOpenTwoPages) {
  tickAt(QTime(10, 0, 0, 500));
  tickAt(QTime(10, 0, 59, 499));  // 59999 ms later, still in minute 0
  EXPECT_EQ(shell.opened, (std::vector<OpenRequest>{kPageA, kPageB}));
}

}  // namespace
}  // namespace morvane::testing
