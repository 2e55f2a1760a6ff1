// The web panel's requests: at every startup run and on every fifth tick of TimerData.
#include <gtest/gtest.h>

#include "support/form_fixture.h"

namespace morvane::testing {
namespace {

constexpr char kPanelAt1030[] = "https://panel.morvane.example/morvane.htm?12/15/26 10:30:00 AM";

class WebPanelTest : public FormFixture {
 protected:
  // The startup sequence already asked for the panel once.
  void SetUp() override {
    FormFixture::SetUp();
    web.addresses.clear();
  }

  void tickData() { tick(form->TimerData()); }
};

// A window made but not started yet.
class WebPanelStartupTest : public FormFixture {
 protected:
  void SetUp() override {}
};

TEST_F(WebPanelStartupTest, TheStartupSequenceAsksForThePanelFirstWithTheDateAndTime) {
  pump.onPump(1, [&] { EXPECT_EQ(web.addresses.size(), 1); });  // before the layout's first pass

  form->load();

  EXPECT_EQ(web.addresses, QStringList{kPanelAt1030});
  EXPECT_EQ(form->PanelTickInt(), 0);
}

TEST_F(WebPanelTest, EveryFifthTickOfTimerDataAsksAgainAndStartsTheCountOver) {
  struct Tick {
    int number;
    std::int16_t countAfter;
    qsizetype requestsAfter;
  };
  constexpr Tick kTicks[] = {
      {1, 1, 0}, {2, 2, 0}, {3, 3, 0}, {4, 4, 0}, {5, 0, 1},
      {6, 1, 1}, {7, 2, 1}, {8, 3, 1}, {9, 4, 1}, {10, 0, 2},
  };
  for (const Tick& expected : kTicks) {
    tickData();
    EXPECT_EQ(form->PanelTickInt(), expected.countAfter) << "tick " << expected.number;
    EXPECT_EQ(web.addresses.size(), expected.requestsAfter) << "tick " << expected.number;
  }
}

TEST_F(WebPanelTest, EachRequestCarriesTheTimeOfItsOwnTick) {
  for (int t = 0; t < 4; ++t) {
    tickData();
  }
  clock.time = QDateTime(QDate(2027, 1, 1), QTime(0, 0, 0));
  tickData();
  EXPECT_EQ(web.addresses, QStringList{"https://panel.morvane.example/morvane.htm?1/1/27"});
}

TEST_F(WebPanelTest, AStartupRunBetweenTicksAsksAtOnceAndLeavesTheCount) {
  for (int t = 0; t < 3; ++t) {
    tickData();
  }

  form->load();

  EXPECT_EQ(web.addresses, QStringList{kPanelAt1030});
  EXPECT_EQ(form->PanelTickInt(), 3);
  tickData();
  EXPECT_EQ(web.addresses.size(), 1);
  tickData();
  EXPECT_EQ(web.addresses.size(), 2);  // the fifth tick counted from the last timer request
}

}  // namespace
}  // namespace morvane::testing
