// A storm of events delivered through the event pump while the long handlers run: the scramble,
// the startup sequence run again by an accepted password, and the solver. Handlers nest inside
// each other's pumping; whatever arrives, the board must stay whole.
#include <gtest/gtest.h>

#include <QTest>
#include <random>

#include "support/form_fixture.h"

namespace morvane::testing {
namespace {

class NestedEventStorm : public FormFixture {
 protected:
  static constexpr int kEventBudget = 6000;  // keeps each run bounded whatever nests
  static constexpr int kDeepestNesting = 2;  // events inside the handlers of events, no deeper

  void SetUp() override {
    FormFixture::SetUp();
    random.script = {0.13f, 0.96f, 0.71f, 0.42f, 0.88f, 0.05f, 0.57f};
    pump.onEveryPump([this] { maybeDeliver(); });
  }

  void TearDown() override {
    RecordProperty("events_delivered", delivered_);
    std::printf("%d events delivered\n", delivered_);
  }

  void maybeDeliver() {
    if (nesting_ >= kDeepestNesting || delivered_ >= kEventBudget || storm_() % 3 != 0) {
      return;
    }
    ++nesting_;
    ++delivered_;
    deliverOne();
    --nesting_;
    // Mid-layout the board is half old, half new by design; it must be whole at every other time.
    if (!form->boardLayout().inProgress()) {
      ASSERT_TRUE(gridIsWhole()) << "after event " << delivered_;
    }
  }

  void deliverOne() {
    Controls& controls = form->controls();
    switch (storm_() % 10) {
      case 0:
      case 1: {
        const int t = static_cast<int>(storm_() % kTileCount) + 1;
        QTest::mouseClick(&board().tile(t), Qt::LeftButton);
        break;
      }
      case 2:
        QTest::mousePress(controls.Command8, hintButton());
        break;
      case 3:
        QTest::mouseRelease(controls.Command8, hintButton());
        break;
      case 4:
        QTest::mouseClick(controls.Command4, Qt::LeftButton);  // "Put it Back"
        break;
      case 5:
        // "OK" with nothing typed: the empty password is in effect, so the board is put back.
        if (controls.Frame2->isVisible()) {
          QTest::mouseClick(controls.Command7, Qt::LeftButton);
        }
        break;
      case 6:
        if (controls.Frame2->isVisible()) {
          QTest::mouseClick(controls.Command10, Qt::LeftButton);  // "Clear"
        }
        break;
      case 7:
        form->walks().toggleStop();  // "Stop" is never shown; its handler is all there is
        break;
      case 8:
        // One of the timers' ticks: the seconds counter, the panel's refresh, the timed pages.
        switch (storm_() % 3) {
          case 0:
            form->secondsCounter().tick();
            break;
          case 1:
            form->webPanel().refreshTick();
            break;
          default:
            form->timedPages().tick();
            break;
        }
        break;
      case 9: {
        const bool scrambling = !controls.Command1->isEnabled();
        const std::size_t drawsBefore = random.draws;
        QTest::mouseClick(controls.Command1, Qt::LeftButton);  // a second "Scrable"
        if (scrambling) {
          EXPECT_EQ(random.draws, drawsBefore) << "a second scramble ran inside the first";
        }
        break;
      }
    }
  }

  Qt::MouseButton hintButton() {
    constexpr Qt::MouseButton buttons[] = {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton};
    return buttons[storm_() % 3];
  }

  std::mt19937 storm_{20261215};
  int nesting_ = 0;
  int delivered_ = 0;
};

TEST_F(NestedEventStorm, DuringAScramble) {
  form->scramble().run();
  EXPECT_TRUE(gridIsWhole());
  EXPECT_TRUE(form->controls().Command1->isEnabled());
}

TEST_F(NestedEventStorm, DuringTheStartupSequenceRunAgainByAnAcceptedPassword) {
  for (int round = 0; round < 20; ++round) {
    form->passwordPanel().putItBackClick();
    form->passwordPanel().okClick();
  }
  EXPECT_TRUE(gridIsWhole());
}

TEST_F(NestedEventStorm, DuringTheSolverScript) {
  form->scramble().run();
  form->script().run();
  EXPECT_TRUE(gridIsWhole());
}

}  // namespace
}  // namespace morvane::testing
