// The move rule and the finish check.
#include <gtest/gtest.h>

#include <QTest>
#include <array>
#include <ostream>
#include <vector>

#include "board/moves.h"
#include "platform/twips.h"
#include "support/form_fixture.h"

namespace morvane::testing {
namespace {

// Checks which tiles may trade places with the blank and when the board counts as finished. The
// first suite gives decideExchange bare positions in twips, while the others click tiles on the
// fixture's form and read back cells, message boxes and Timer2. The fixture's pump is counted to
// see how far a finish check got, and its callback puts a click inside a running check. The place
// cases are multiples of this size: column 4 starts at 4 x 1230 = 4920, row 3 at 3 x 1470 = 4410.
constexpr TileSize kSize{1230, 1470};

struct DecideCase {
  const char* what;
  // Places give left before top, whereas the cells in the later cases give row before column.
  Place tile;
  Place blank;
  Exchange expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// DecideCase; without it a failing parameter prints as raw bytes.
void PrintTo(const DecideCase& c, std::ostream* out) {
  *out << c.what;
}

class DecideExchangeTest : public ::testing::TestWithParam<DecideCase> {};

TEST_P(DecideExchangeTest, OnlyANeighbourInTheBlanksRowOrColumnMoves) {
  const DecideCase c = GetParam();
  EXPECT_EQ(decideExchange(c.tile, c.blank, kSize), c.expected) << c.what;
}

// A neighbour lies exactly one tile size away on one axis and level on the other. The last case is
// 3690 + 15 = 3705, one pixel of 15 twips off, which leaves a gap of 1215 instead of 1230 and so
// no exchange.
INSTANTIATE_TEST_SUITE_P(
    Places, DecideExchangeTest,
    ::testing::Values(DecideCase{"left of the blank", {3690, 4410}, {4920, 4410}, Exchange::Lefts},
                      DecideCase{"right of the blank", {1230, 0}, {0, 0}, Exchange::Lefts},
                      DecideCase{"above the blank", {4920, 2940}, {4920, 4410}, Exchange::Tops},
                      DecideCase{"below the blank", {0, 1470}, {0, 0}, Exchange::Tops},
                      DecideCase{"diagonal", {3690, 2940}, {4920, 4410}, Exchange::None},
                      DecideCase{"two columns away", {2460, 4410}, {4920, 4410}, Exchange::None},
                      DecideCase{"two rows away", {4920, 1470}, {4920, 4410}, Exchange::None},
                      DecideCase{
                          "off the grid by a pixel", {3705, 4410}, {4920, 4410}, Exchange::None}));

using MovesTest = FormFixture;

struct MoveCase {
  const char* what;
  std::vector<int> before;  // clicks that bring the blank to where the case needs it
  int tile;
  // Row first, then column, both counted from zero; {3, 4} is the blank's home.
  Cell tileAfter;
  Cell blankAfter;
};

void PrintTo(const MoveCase& c, std::ostream* out) {
  *out << c.what;
}

class TileMoveTest : public FormFixture, public ::testing::WithParamInterface<MoveCase> {};

// The second click works because the exchange leaves tile and blank neighbours, so the same rule
// applies in reverse and must restore both cells.
TEST_P(TileMoveTest, ANeighbourMovesIntoTheBlankAndBackAgain) {
  const MoveCase c = GetParam();
  for (int t : c.before) {
    click(t);
  }
  const Cell tileBefore = cellOfTile(c.tile);
  const Cell blankBefore = blankCell();

  click(c.tile);
  EXPECT_EQ(cellOfTile(c.tile), c.tileAfter) << c.what;
  EXPECT_EQ(blankCell(), c.blankAfter) << c.what;

  click(c.tile);
  EXPECT_EQ(cellOfTile(c.tile), tileBefore) << c.what;
  EXPECT_EQ(blankCell(), blankBefore) << c.what;
}

// The blank starts at {3, 4}, which has no neighbour on its right or below, so those cases first
// bring it inward. For "right", tile 19 moves the blank to {3, 3} and tile 14 then moves it up to
// {2, 3}, with tile 15 beside it at {2, 4}.
INSTANTIATE_TEST_SUITE_P(Neighbours, TileMoveTest,
                         ::testing::Values(MoveCase{"left", {}, 19, {3, 4}, {3, 3}},
                                           MoveCase{"above", {}, 15, {3, 4}, {2, 4}},
                                           MoveCase{"right", {19, 14}, 15, {2, 3}, {2, 4}},
                                           MoveCase{"below", {15, 14}, 19, {2, 3}, {3, 3}}));

TEST_F(MovesTest, DiagonalAndFarTilesStayButTheFinishCheckStillRuns) {
  // Tile 14 at {2, 3} touches the blank only at a corner; tiles 1 and 13 are farther off.
  for (int t : {14, 1, 13}) {
    click(t);
    EXPECT_EQ(cellOfTile(t), (Cell{rowOfCell(t - 1), columnOfCell(t - 1)}));
    EXPECT_EQ(blankCell(), (Cell{3, 4}));
  }
  // The board is in order, so each of those checks reported it.
  EXPECT_EQ(boxes.informed, QStringList(3, "You Finished"));
}

struct PressCase {
  const char* what;
  Qt::MouseButton button;
  bool releasedOnTheBlank;  // otherwise where it was pressed
  bool moves;
};

void PrintTo(const PressCase& c, std::ostream* out) {
  *out << c.what;
}

class TilePressTest : public FormFixture, public ::testing::WithParamInterface<PressCase> {};

TEST_P(TilePressTest, OnlyALeftPressReleasedOnTheTileClicksItEvenWhereItsNumberLies) {
  const PressCase c = GetParam();
  // The number has to be showing for the press to land where it lies, near the tile's top-left
  // corner.
  board().Label4[19]->show();
  // Geometry is relative to the tile's parent but is used below as a window position, so the two
  // origins must coincide.
  const QPoint insideLabel = board().tile(19).geometry().topLeft() + QPoint(3, 3);
  const QPoint release = c.releasedOnTheBlank ? board().blank().geometry().center() : insideLabel;

  // The events go to the window and not to a widget, so Qt itself picks the receiver by position,
  // as it does for a real pointer.
  QTest::mousePress(form->windowHandle(), c.button, {}, insideLabel);
  QTest::mouseMove(form->windowHandle(), release);
  QTest::mouseRelease(form->windowHandle(), c.button, {}, release);

  EXPECT_EQ(cellOfTile(19), (c.moves ? Cell{3, 4} : Cell{3, 3})) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Presses, TilePressTest,
                         ::testing::Values(PressCase{"left click", Qt::LeftButton, false, true},
                                           PressCase{"right click", Qt::RightButton, false, false},
                                           PressCase{"left press taken off the tile",
                                                     Qt::LeftButton, true, false}));

struct FinishCase {
  const char* what;
  Rows rows;
  bool finished;
  int comparisons;  // one pump before each
};

void PrintTo(const FinishCase& c, std::ostream* out) {
  *out << c.what;
}

class FinishCheckTest : public FormFixture, public ::testing::WithParamInterface<FinishCase> {};

TEST_P(FinishCheckTest, ReportsOnlyRowsInOrderWithTheBlankAtTheEnd) {
  const FinishCase c = GetParam();
  arrange(c.rows);
  // Started by hand so that the check has a running timer to stop; an unfinished board must leave
  // it running.
  form->Timer2().start();
  const int before = pump.pumps();

  form->moves().finishCheck();

  EXPECT_EQ(boxes.informed.size(), c.finished ? 1 : 0) << c.what;
  EXPECT_EQ(form->Timer2().isActive(), !c.finished) << c.what;
  EXPECT_EQ(pump.pumps() - before, c.comparisons) << c.what;
}

// A full check makes 4 + 4 + 4 + 3 = 15 comparisons of neighbouring tiles, as the last row has
// only four, and it stops at the first that fails. Whole rows may stand in any order. The blank is
// looked at last, without a pump, which is why a blank at the wrong end still counts 15.
INSTANTIATE_TEST_SUITE_P(
    Boards, FinishCheckTest,
    ::testing::Values(
        FinishCase{"solved",
                   {{{1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}, {11, 12, 13, 14, 15}, {16, 17, 18, 19, 0}}},
                   true,
                   15},
        FinishCase{"last row on top",
                   {{{16, 17, 18, 19, 0}, {1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}, {11, 12, 13, 14, 15}}},
                   true,
                   15},
        FinishCase{"rows rotated",
                   {{{6, 7, 8, 9, 10}, {11, 12, 13, 14, 15}, {1, 2, 3, 4, 5}, {16, 17, 18, 19, 0}}},
                   true,
                   15},
        FinishCase{"blank at the left end of the last row",
                   {{{1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}, {11, 12, 13, 14, 15}, {0, 16, 17, 18, 19}}},
                   false,
                   15},
        FinishCase{"tiles 1 and 2 swapped",
                   {{{2, 1, 3, 4, 5}, {6, 7, 8, 9, 10}, {11, 12, 13, 14, 15}, {16, 17, 18, 19, 0}}},
                   false,
                   1},
        // Lefts rise through every group, but tiles 5 and 10 have traded rows.
        FinishCase{"tiles 5 and 10 swapped",
                   {{{1, 2, 3, 4, 10}, {6, 7, 8, 9, 5}, {11, 12, 13, 14, 15}, {16, 17, 18, 19, 0}}},
                   false,
                   4},
        FinishCase{"tiles 18 and 19 swapped",
                   {{{1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}, {11, 12, 13, 14, 15}, {16, 17, 19, 18, 0}}},
                   false,
                   15}));

TEST_F(MovesTest, NoReportWhileAScrambleRuns) {
  // The disabled button is what marks a scramble as running. The board is solved here, so without
  // that mark the click would report a finish; the unchanged pump count shows that no comparison
  // was even begun.
  form->controls().Command1->setEnabled(false);
  const int before = pump.pumps();
  click(1);
  EXPECT_TRUE(boxes.informed.isEmpty());
  EXPECT_EQ(pump.pumps(), before);
}

TEST_F(MovesTest, AClickHandledInsideTheFinishCheckRunsWholeAndTheCheckGoesOnFromThere) {
  click(19);  // one move from solved: no report
  ASSERT_TRUE(boxes.informed.isEmpty());

  // While the next check pumps its third comparison, the player slides tile 19 home; that click
  // reports the finish itself, and the outer check, going on over the board as it now is, too.
  pump.onPump(3, [this] { click(19); });
  // Tile 1 is far from the blank, so this click moves nothing and serves only to start the outer
  // check.
  click(1);

  EXPECT_EQ(boxes.informed, QStringList(2, "You Finished"));
  EXPECT_EQ(cellOfTile(19), (Cell{3, 3}));
  EXPECT_EQ(blankCell(), (Cell{3, 4}));
}

}  // namespace
}  // namespace morvane::testing
