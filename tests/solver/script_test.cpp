// The Fix It script: its targets, the stop flag, where it leaves the board and where it stops.
#include <gtest/gtest.h>

#include <QImage>
#include <ostream>
#include <random>
#include <vector>

#include "solver/script.h"
#include "solver/walks.h"
#include "support/form_fixture.h"
#include "support/move_spy.h"

namespace morvane::testing {
namespace {

// Enough for every walk of the script that ends; a walk that cannot end gives up quickly.
constexpr int kTestBound = 50000;

class ScriptTest : public FormFixture {
 protected:
  // The script as written, with the move rule watched and a bound of the test's own.
  MoveSpy spy{board(), form->tileSize(),  *form->controls().Command1, form->Timer2(), pump,
              boxes,   form->tileNames(), form->boardLayout()};
  std::int16_t StopInt = 0;
  Walks walks{board(), spy, StopInt, random, pump, kTestBound};
  SolverScript script{walks, form->tileSize(), SolverScript::kAsWritten};
};

constexpr Rows kSolved{
    {{1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}, {11, 12, 13, 14, 15}, {16, 17, 18, 19, 0}}};

struct TargetCase {
  const char* what;
  Rows board;
  int step;
  int walked;  // the tile, or 0 for the blank
  float left;
  float top;
};

void PrintTo(const TargetCase& c, std::ostream* out) {
  *out << c.what;
}

class ScriptTargetTest : public ScriptTest, public ::testing::WithParamInterface<TargetCase> {};

// With the built-in picture's tiles of 1230 by 1470 twips.
TEST_P(ScriptTargetTest, AWalkEndsAtItsGridPlaceInTwipsOfTheTileSize) {
  const TargetCase& c = GetParam();
  ASSERT_EQ(form->tileSize().TileWidthInt, 1230);
  ASSERT_EQ(form->tileSize().TileHeightInt, 1470);
  arrange(c.board);

  EXPECT_TRUE(script.runStep(c.step));

  const QWidget& walked =
      c.walked == 0 ? static_cast<QWidget&>(board().blank()) : board().tile(c.walked);
  EXPECT_EQ(leftOf(walked), c.left);
  EXPECT_EQ(topOf(walked), c.top);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, ScriptTargetTest,
    ::testing::Values(
        TargetCase{"step 4 parks tile 5 bottom right", kSolved, 4, 5, 4920, 4410},
        TargetCase{"step 62 walks the blank to column 1, row 3, below tile 17",
                   {{{1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}, {11, 17, 12, 13, 14}, {16, 15, 0, 18, 19}}},
                   62,
                   0,
                   1230,
                   4410}));

TEST_F(ScriptTest, ATargetBeyondSixteenBitsStopsTheScriptAtItsStep) {
  // Tiles of 8670 twips: column 4 would lie at 34680, beyond what the walks take.
  QImage wide(3200, 400, QImage::Format_RGB32);
  wide.fill(Qt::gray);
  form->PictureClip1().setPicture(wide);
  form->load();

  EXPECT_FALSE(script.run());

  EXPECT_EQ(spy.clicks, (std::vector<int>{1, 2, 3}));  // steps 1 to 3; step 4 never starts
}

TEST_F(ScriptTest, WithTheStopFlagSetTheTenMovePicture1NewStepsReturnAtOnce) {
  walks.toggleStop();
  std::vector<int> returnedAtOnce;

  for (int n = 1; n <= script.stepCount(); ++n) {
    const std::size_t clicksBefore = spy.clicks.size();
    const bool ended = script.runStep(n);  // the others run as usual, and may give up
    if (script.step(n).operation == Operation::MovePicture1New && ended &&
        spy.clicks.size() == clicksBefore) {
      returnedAtOnce.push_back(n);
    }
  }

  EXPECT_EQ(returnedAtOnce, (std::vector<int>{29, 34, 35, 55, 60, 61, 65, 66, 69, 70}));
  EXPECT_GT(spy.clicks.size(), 0u);
}

TEST_F(ScriptTest, AWalkThatGivesUpStopsTheScriptThere) {
  Walks shortWalks(board(), spy, StopInt, random, pump, 10);
  SolverScript shortScript(shortWalks, form->tileSize(), SolverScript::kAsWritten);

  EXPECT_FALSE(shortScript.run());

  // Steps 1 to 3 end after one click each; step 4 walks tile 5 from its home and gives up after
  // ten turns of its cycle, and nothing follows.
  EXPECT_EQ(spy.clicks, (std::vector<int>{1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}));
}

TEST_F(ScriptTest, FixItOnASeededScrambleBringsRowsZeroAndOneHomeAndParksTile14) {
  std::mt19937 generator(114);
  random.script.resize(Scramble::kSteps + 1000);
  for (float& draw : random.script) {
    draw = static_cast<float>(generator() >> 8) / 16777216.0f;
  }
  form->scramble().run();
  ASSERT_NE(tileAt({0, 0}), 1);

  form->controls().Command2->click();

  for (int t = 1; t <= 10; ++t) {
    EXPECT_EQ(cellOfTile(t), (Cell{rowOfCell(t - 1), columnOfCell(t - 1)})) << t;
  }
  EXPECT_EQ(cellOfTile(14), (Cell{2, 4}));
}

}  // namespace
}  // namespace morvane::testing
