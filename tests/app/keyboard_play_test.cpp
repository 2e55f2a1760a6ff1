// Playing without a mouse: real key events go to the window holding the focus and reach the board
// and "Hint?" as the player's keys do.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeySequence>
#include <QTest>

#include "support/form_fixture.h"

namespace morvane::testing {
namespace {

// Boards are written row by row as seen on screen, with 0 for the blank. Here the blank is in the
// bottom-right corner, with tile 15 above it and tile 19 to its left.
constexpr Rows kSolved{
    {{1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}, {11, 12, 13, 14, 15}, {16, 17, 18, 19, 0}}};
// The blank has neighbours only below (5) and to the right (1), so Down and Right have no tile to
// slide.
constexpr Rows kBlankTopLeft{
    {{0, 1, 2, 3, 4}, {5, 6, 7, 8, 9}, {10, 11, 12, 13, 14}, {15, 16, 17, 18, 19}}};
// The blank has a neighbour on each side: 3 above, 12 below, 7 to the left and 8 to the right.
constexpr Rows kBlankInside{
    {{1, 2, 3, 4, 5}, {6, 7, 0, 8, 9}, {10, 11, 12, 13, 14}, {15, 16, 17, 18, 19}}};

std::string keyName(Qt::Key key) {
  return QKeySequence(key).toString().toStdString();
}

class KeyboardPlayTest : public FormFixture {
 protected:
  void SetUp() override {
    FormFixture::SetUp();
    form->activateWindow();
    // Key events reach a focus widget only in an active window. A fatal failure in SetUp() makes
    // gtest skip the test body, so no test runs on with its keys going nowhere.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  }

  void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // Sent to the native window rather than to a widget, so Qt itself picks the receiver from the
    // current focus. Sending to a widget would pass even with the focus elsewhere.
    QTest::keyClick(form->windowHandle(), key, modifiers);
  }

  // The board's stop in the tab order, reached with Shift+Tab from "Scrable" just after it.
  void tabToBoard() {
    form->controls().Command1->setFocus(Qt::TabFocusReason);
    // Qt reports Shift+Tab as Key_Backtab, not as Key_Tab with a modifier.
    press(Qt::Key_Backtab, Qt::ShiftModifier);
  }

  // Returns 0 when the focus is not on a tile; tile numbers start at 1, so the two cannot be
  // confused.
  int focusedTile() {
    for (int t = 1; t <= kTileCount; ++t) {
      if (QApplication::focusWidget() == &board().tile(t)) {
        return t;
      }
    }
    return 0;
  }

  // A snapshot of the whole board: index 0 holds the blank's cell and index t the cell of tile t.
  // Comparing two snapshots shows any move.
  std::array<Cell, kTileCount + 1> cells() {
    std::array<Cell, kTileCount + 1> cells{blankCell()};
    for (int t = 1; t <= kTileCount; ++t) {
      cells[t] = cellOfTile(t);
    }
    return cells;
  }
};

struct ArrowCase {
  const char* board;
  const Rows* rows;
  Qt::Key arrow;
  int moved;  // 0: nothing moves
};

// The arrow names the direction the tile travels, not the side it is on. On the solved board Down
// moves 15, which lies above the blank, and Up moves nothing because no row lies below.
TEST_F(KeyboardPlayTest, AnArrowSlidesTheTileOnTheSideItPointsAwayFromIntoTheBlank) {
  const ArrowCase cases[] = {
      {"solved", &kSolved, Qt::Key_Down, 15},        {"solved", &kSolved, Qt::Key_Right, 19},
      {"solved", &kSolved, Qt::Key_Up, 0},           {"solved", &kSolved, Qt::Key_Left, 0},
      {"top left", &kBlankTopLeft, Qt::Key_Up, 5},   {"top left", &kBlankTopLeft, Qt::Key_Left, 1},
      {"top left", &kBlankTopLeft, Qt::Key_Down, 0}, {"top left", &kBlankTopLeft, Qt::Key_Right, 0},
      {"inside", &kBlankInside, Qt::Key_Down, 3},    {"inside", &kBlankInside, Qt::Key_Up, 12},
      {"inside", &kBlankInside, Qt::Key_Right, 7},   {"inside", &kBlankInside, Qt::Key_Left, 8},
  };
  for (const ArrowCase& test : cases) {
    SCOPED_TRACE(std::string(test.board) + ", " + keyName(test.arrow));
    arrange(*test.rows);
    form->tileNames().nameAll();
    tabToBoard();
    ASSERT_NE(focusedTile(), 0);
    const auto before = cells();
    boxes.informed.clear();

    press(test.arrow);

    if (test.moved == 0) {
      EXPECT_EQ(cells(), before);
      // A click on a solved board reports "You Finished" even when the tile cannot move, so on the
      // solved cases an empty list shows that no click took place.
      EXPECT_TRUE(boxes.informed.isEmpty()) << "a key that moves nothing clicked a tile";
    } else {
      // The two trade places: the tile stands where the blank was, and the blank where the tile
      // was.
      EXPECT_EQ(cellOfTile(test.moved), before[0]);
      EXPECT_EQ(blankCell(), before[test.moved]);
      EXPECT_EQ(focusedTile(), test.moved) << "the focus did not follow the moved tile";
    }
    EXPECT_TRUE(gridIsWhole());
  }
}

TEST_F(KeyboardPlayTest, TheBoardIsOneTabStopThatKeepsTheLastFocusedTile) {
  EXPECT_EQ(QApplication::focusWidget(), form->controls().Command1)
      << "the window does not open with the focus on \"Scrable\"";
  press(Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(focusedTile(), 1);
  press(Qt::Key_Right);  // tile 19 slides right and takes the focus
  ASSERT_EQ(focusedTile(), 19);

  // Round the whole tab chain: the first stop after the board is "Scrable", and the board is
  // met again only at tile 19.
  press(Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), form->controls().Command1);
  int presses = 0;
  // The limit of 60 presses ends the loop if Tab never returns to the board; the check after it
  // then fails with 0.
  while (focusedTile() == 0 && presses < 60) {
    press(Qt::Key_Tab);
    ++presses;
  }
  EXPECT_EQ(focusedTile(), 19) << "Tab did not come back to the board at the tile it left";
}

TEST_F(KeyboardPlayTest, CtrlWithAnArrowMovesTheFocusOverTheBlankAndStopsAtTheEdge) {
  arrange(kBlankInside);
  tabToBoard();
  board().tile(7).setFocus();
  struct Step {
    Qt::Key arrow;
    int focused;
  };
  // From tile 7 at row 1, column 1 (counted from 0), the blank at row 1, column 2.
  const Step steps[] = {{Qt::Key_Right, 8}, {Qt::Key_Left, 7},  {Qt::Key_Left, 6},
                        {Qt::Key_Left, 6},  {Qt::Key_Up, 1},    {Qt::Key_Up, 1},
                        {Qt::Key_Right, 2}, {Qt::Key_Down, 7},  {Qt::Key_Right, 8},
                        {Qt::Key_Right, 9}, {Qt::Key_Down, 14}, {Qt::Key_Down, 19}};
  // The steps build on each other. Right from 7 skips the blank to 8, two Lefts reach 6, and a
  // third stays there at the edge. The last Down ends on 19.
  for (const Step& step : steps) {
    press(step.arrow, Qt::ControlModifier);
    EXPECT_EQ(focusedTile(), step.focused) << "after Ctrl+" << keyName(step.arrow);
  }
  const auto before = cells();
  // Moves the focus from 19 up to 14, the tile Shift+Tab must find again below.
  press(Qt::Key_Up, Qt::ControlModifier);
  EXPECT_EQ(cells(), before) << "moving the focus moved a tile";

  form->controls().Command1->setFocus();
  press(Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(focusedTile(), 14) << "Shift+Tab did not come back to the last focused tile";
}

TEST_F(KeyboardPlayTest, SpaceOrEnterOnTheFocusedTileIsAClickOfIt) {
  for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}) {
    SCOPED_TRACE(keyName(key));
    // Puts the board back to its starting layout, so each key begins with tile 19 beside the
    // blank.
    form->load();
    boxes.informed.clear();
    tabToBoard();
    board().tile(19).setFocus();

    press(key);
    EXPECT_EQ(cellOfTile(19), (Cell{3, 4}));
    EXPECT_TRUE(boxes.informed.isEmpty());
    // The second press slides 19 back and completes the board, which brings the report.
    press(key);
    EXPECT_EQ(cellOfTile(19), (Cell{3, 3}));
    EXPECT_EQ(boxes.informed, QStringList{"You Finished"});

    // A tile away from the blank stays, and the finish check runs as for any click.
    press(Qt::Key_Up, Qt::ControlModifier);
    ASSERT_EQ(focusedTile(), 14);
    press(key);
    EXPECT_EQ(cellOfTile(14), (Cell{2, 3}));
    // The board is still solved, so the click on 14 adds a second report without moving anything.
    EXPECT_EQ(boxes.informed.size(), 2);
  }
}

TEST_F(KeyboardPlayTest, AKeyThatCompletesTheBoardReportsYouFinishedAndStopsTheCounter) {
  // Leaves the board one move from solved: 15 drops into the corner, and the blank above it lets
  // Up bring it back.
  click(15);
  form->Timer2().start();
  tabToBoard();

  press(Qt::Key_Up);

  EXPECT_EQ(cellOfTile(15), (Cell{2, 4}));
  EXPECT_EQ(boxes.informed, QStringList{"You Finished"});
  EXPECT_FALSE(form->Timer2().isActive());
}

TEST_F(KeyboardPlayTest, DuringAScrambleAnArrowMovesAsAClickWouldAndReportsNothing) {
  tabToBoard();
  int expected = -1;
  int moved = 0;
  pump.onPump(100, [&] {
    // Kept as a copy, since the key press below moves the blank and the old cell is needed to see
    // which tile arrived there.
    const Cell blank = blankCell();
    // The tile above the blank is slid down; with the blank in row 0 there is none, so the tile
    // below is slid up.
    const bool fromAbove = blank.row > 0;
    expected = tileAt({fromAbove ? blank.row - 1 : blank.row + 1, blank.column});
    press(fromAbove ? Qt::Key_Down : Qt::Key_Up);
    moved = tileAt(blank);
  });
  form->scramble().run();

  ASSERT_NE(expected, -1) << "the scramble never let the key in";
  EXPECT_EQ(moved, expected) << "the key did not slide the tile beside the blank";
  EXPECT_TRUE(boxes.informed.isEmpty());
  EXPECT_TRUE(gridIsWhole());
}

TEST_F(KeyboardPlayTest, TheEndOfAScrambleGivesTheFocusBackToScrableUnlessThePlayerMovedIt) {
  QPushButton& scrable = *form->controls().Command1;
  for (const bool playerMovesIt : {false, true}) {
    scrable.setFocus(Qt::TabFocusReason);
    QWidget* handedTo = nullptr;
    pump.onPump(100, [&] {
      handedTo = QApplication::focusWidget();
      if (playerMovesIt) {
        board().tile(1).setFocus(Qt::BacktabFocusReason);
      }
    });
    // Space clicks "Scrable", and the scramble runs inside that key event. When press() returns it
    // has ended, so the focus can be checked at once.
    press(Qt::Key_Space);
    EXPECT_EQ(handedTo, form->controls().Command4) << "the disabled button kept the focus";
    // The cast gives both branches a common type; pointers to two different widget classes would
    // not compile here.
    QWidget* expected = playerMovesIt ? static_cast<QWidget*>(&board().tile(1)) : &scrable;
    EXPECT_EQ(QApplication::focusWidget(), expected) << "player moves it: " << playerMovesIt;
  }
}

TEST_F(KeyboardPlayTest, HintShowsTheNumbersWhileSpaceIsHeldOnIt) {
  auto numbersShown = [this] {
    int shown = 0;
    for (int t = 1; t <= kTileCount; ++t) {
      shown += board().Label4[t]->isVisible() ? 1 : 0;
    }
    return shown;
  };
  QPushButton& hint = *form->controls().Command8;
  hint.setFocus(Qt::TabFocusReason);

  // Press and release are sent apart, because keyClick() would send both and leave no moment to
  // count the numbers.
  QTest::keyPress(form->windowHandle(), Qt::Key_Space);
  EXPECT_EQ(numbersShown(), kTileCount);
  EXPECT_EQ(board().Label4[19]->text(), "19");
  QTest::keyRelease(form->windowHandle(), Qt::Key_Space);
  EXPECT_EQ(numbersShown(), 0);

  // The release goes elsewhere once the focus has left: leaving ends the hint.
  QTest::keyPress(form->windowHandle(), Qt::Key_Space);
  ASSERT_EQ(numbersShown(), kTileCount);
  // Space is still down and no release has been sent, so only the loss of focus can hide the
  // numbers.
  press(Qt::Key_Tab);
  ASSERT_NE(QApplication::focusWidget(), &hint);
  EXPECT_EQ(numbersShown(), 0);
}

}  // namespace
}  // namespace morvane::testing
