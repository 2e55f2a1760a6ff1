// The scramble, the seconds counter and the number hint.
#include <gtest/gtest.h>

#include <QTest>
#include <set>

#include "board/scramble.h"
#include "platform/twips.h"
#include "support/form_fixture.h"

namespace morvane::testing {
namespace {

// Runs the scramble with scripted random draws, so that its ten thousand steps end on a known
// board, and checks the counter and the number labels around it. Each step pumps events, reseeds
// and draws a tile, then treats it like a click. Callbacks on a chosen pump act as a player who
// presses something meanwhile. Scripts repeat when they run out, so a short one covers a whole
// scramble.
constexpr float kDrawForTile19 = 0.96f;  // floor(0.96 x 19) + 1

class ScrambleTest : public FormFixture {
 protected:
  QPushButton& command1() { return *form->controls().Command1; }
};

TEST_F(ScrambleTest, MakesExactlyTenThousandDrawsEachAfterAPumpAndAReseed) {
  // These draws name tiles 2, 19, 15, 10, 1 and 14. Many of them cannot move when drawn, yet each
  // still counts as a step.
  random.script = {0.1f, 0.96f, 0.75f, 0.5f, 0.05f, 0.7f};
  const int pumpsBefore = pump.pumps();

  form->scramble().run();

  // The finish check pumps nothing while the scramble runs, so every pump is a step's own.
  EXPECT_EQ(random.draws, 10000u);
  EXPECT_EQ(random.reseeds, 10000u);
  EXPECT_EQ(pump.pumps() - pumpsBefore, 10000);
  EXPECT_TRUE(gridIsWhole());
}

TEST_F(ScrambleTest, TheButtonIsDisabledWhileItRunsThenTheCountStartsAtZero) {
  // Both flags start at the failing value, so the test also fails if the callback never runs.
  bool enabledDuring = true;
  bool clickRefused = false;
  pump.onPump(42, [&] {
    enabledDuring = command1().isEnabled();
    form->scramble().run();  // a second scramble must not start
    // A step pumps before it draws, so at the 42nd pump 41 draws are done; a nested scramble would
    // have raised that number.
    clickRefused = random.draws == 41;
  });

  form->scramble().run();

  EXPECT_FALSE(enabledDuring);
  EXPECT_TRUE(clickRefused);
  EXPECT_EQ(random.draws, 10000u);
  EXPECT_TRUE(command1().isEnabled());
  EXPECT_EQ(form->SecondsLng(), 0);
  EXPECT_TRUE(form->Timer2().isActive());
}

TEST_F(ScrambleTest, APressWhileTheBoardIsLaidOutScramblesItOnceTheLayoutHasEnded) {
  // Twelve steps bring the three tiles home again. As 10000 = 833 x 12 + 4, the scramble ends four
  // steps into a round, with the blank home but the tiles out of order. A step count divisible by
  // twelve would leave the board solved.
  random.script = {0.96f, 0.7f, 0.75f};  // tiles 19, 14 and 15 go round the blank
  int drawsDuringLayout = -1;
  pump.onPump(3, [&] {
    form->scramble().run();
    EXPECT_FALSE(command1().isEnabled());
    command1().click();  // a second press meanwhile starts nothing more
    drawsDuringLayout = static_cast<int>(random.draws);
  });

  form->boardLayout().layOut();

  EXPECT_EQ(drawsDuringLayout, 0);
  EXPECT_EQ(random.draws, 10000u);
  EXPECT_TRUE(gridIsWhole());
  EXPECT_TRUE(command1().isEnabled());
  EXPECT_TRUE(form->Timer2().isActive());
  form->moves().finishCheck();
  EXPECT_TRUE(boxes.informed.isEmpty()) << "the board was left solved";
}

TEST_F(ScrambleTest, PassingThroughOrderReportsNothingUntilTheFirstClickAfter) {
  // The number of steps is even, so the board also ends in order, and the first click afterwards
  // finds it finished.
  random.script = {kDrawForTile19};  // slides tile 19 out and back: in order every other step

  form->scramble().run();

  EXPECT_TRUE(boxes.informed.isEmpty());
  EXPECT_EQ(blankCell(), (Cell{3, 4}));
  click(1);
  EXPECT_EQ(boxes.informed, QStringList{"You Finished"});
}

TEST_F(ScrambleTest, APlayersClickInTheMiddleIsHandledAndTheGridStaysWhole) {
  random.script = {0.0f};  // tile 1, far from the blank: the scramble itself moves nothing
  pump.onPump(5000, [this] { click(19); });

  form->scramble().run();

  EXPECT_EQ(cellOfTile(19), (Cell{3, 4}));
  EXPECT_EQ(blankCell(), (Cell{3, 3}));
  EXPECT_TRUE(gridIsWhole());
}

TEST_F(ScrambleTest, ScramblingAgainWhileTheCountRunsRestartsItAtZero) {
  form->Timer2().start();
  for (int i = 0; i < 3; ++i) {
    form->secondsCounter().tick();
  }
  pump.onPump(50, [this] { form->secondsCounter().tick(); });  // the count goes on meanwhile
  int secondsDuring = 0;
  pump.onPump(51, [&] { secondsDuring = form->SecondsLng(); });

  form->scramble().run();

  // Three ticks before the scramble and one at its 50th pump; the reset to zero comes only at its
  // end.
  EXPECT_EQ(secondsDuring, 4);
  EXPECT_EQ(form->SecondsLng(), 0);
  EXPECT_EQ(form->controls().Label5->text(), "Timer: 4");  // until the next tick
  form->secondsCounter().tick();
  EXPECT_EQ(form->controls().Label5->text(), "Timer: 1");
}

TEST(ScrambleDraws, EveryDrawInZeroToOneNamesATile) {
  EXPECT_EQ(Scramble::tileForDraw(0.0f), 1);
  // 0.0526 x 19 = 0.9994 rounds down to 0 and gives tile 1, while 0.0527 x 19 = 1.0013 gives tile
  // 2.
  EXPECT_EQ(Scramble::tileForDraw(0.0526f), 1);  // just under 1/19
  EXPECT_EQ(Scramble::tileForDraw(0.0527f), 2);
  EXPECT_EQ(Scramble::tileForDraw(0.96f), 19);
  // The largest float below one. Its product with 19 must not round up to 19, or the draw would
  // name a tile 20.
  EXPECT_EQ(Scramble::tileForDraw(1.0f - 1.0f / 16777216.0f), 19);
}

using SecondsCounterTest = FormFixture;

TEST_F(SecondsCounterTest, EachTickShowsTheCountAfterTimer) {
  QLabel& label = *form->controls().Label5;
  EXPECT_EQ(label.text(), "");
  EXPECT_EQ(label.font().pointSize(), 12);
  EXPECT_TRUE(label.font().bold());
  for (const char* expected : {"Timer: 1", "Timer: 2", "Timer: 3"}) {
    form->secondsCounter().tick();
    EXPECT_EQ(label.text(), expected);
    EXPECT_TRUE(label.isVisible());
  }
}

class NumberHintTest : public FormFixture, public ::testing::WithParamInterface<Qt::MouseButton> {
 protected:
  bool anyNumberShown() {
    for (int t = 1; t <= kTileCount; ++t) {
      // isHidden reads the label's own state, whereas isVisible would also be false when a parent
      // is hidden.
      if (!board().Label4[t]->isHidden()) {
        return true;
      }
    }
    return false;
  }
};

TEST_P(NumberHintTest, HoldingAnyButtonShowsEachTilesOwnNumber) {
  click(19);  // numbers travel with their tiles
  click(14);
  QPushButton& hint = *form->controls().Command8;

  QTest::mousePress(&hint, GetParam());
  for (int t = 1; t <= kTileCount; ++t) {
    const QLabel& label = *board().Label4[t];
    // Being a child of its tile is what makes the number travel with it.
    EXPECT_EQ(label.parentWidget(), &board().tile(t));
    EXPECT_EQ(label.text(), QString::number(t));
    EXPECT_TRUE(label.isVisible());
  }
  EXPECT_TRUE(board().blank().findChildren<QLabel*>().isEmpty());

  QTest::mouseRelease(&hint, GetParam());
  EXPECT_FALSE(anyNumberShown());
  for (int t = 1; t <= kTileCount; ++t) {
    EXPECT_EQ(board().Label4[t]->font().pointSize(), 14);
    EXPECT_TRUE(board().Label4[t]->font().bold());
  }
}

INSTANTIATE_TEST_SUITE_P(Buttons, NumberHintTest,
                         ::testing::Values(Qt::LeftButton, Qt::RightButton, Qt::MiddleButton));

// Uses the parameterised fixture without a parameter, so it runs once and must not call GetParam.
TEST_F(NumberHintTest, TheStartupSequenceHidesTheNumbers) {
  form->numberHint().showNumbers();
  form->load();
  EXPECT_FALSE(anyNumberShown());
}

}  // namespace
}  // namespace morvane::testing
