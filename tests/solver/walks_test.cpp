// The four walks, the turn bound and the stop flag.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <vector>

#include "solver/walks.h"
#include "support/form_fixture.h"
#include "support/move_spy.h"

namespace morvane::testing {
namespace {

// Off the grid, so no walk ever gets there.
constexpr std::int16_t kNowhere = 1;

// Walks built by this fixture take its own StopInt, which no test here sets; the Stop button is
// tested through form->walks() and form->StopInt() instead. The spy is handed to the walks as
// their way to move tiles, so spy.clicks holds their clicks in order.
class WalksTest : public FormFixture {
 protected:
  // The targets in the cases are multiples of this tile size, such as 3690 = 3 x 1230 and 4410 = 3
  // x 1470. With another size they would miss the grid, and walks meant to end would run to their
  // bound.
  void SetUp() override {
    FormFixture::SetUp();
    ASSERT_EQ(form->tileSize().TileWidthInt, 1230);
    ASSERT_EQ(form->tileSize().TileHeightInt, 1470);
  }

  // The finish check lets events run too; with the scramble's gate shut it returns at once, so
  // every pump counted is the walk's own.
  void quietFinishCheck() { form->controls().Command1->setEnabled(false); }

  // The bound counts turns, not clicks: an index passed over in a cycle uses up a turn without a
  // click.
  Walks walksBoundedAt(int turns) { return Walks(board(), spy, StopInt, random, pump, turns); }

  MoveSpy spy{board(), form->tileSize(),  *form->controls().Command1, form->Timer2(), pump,
              boxes,   form->tileNames(), form->boardLayout()};
  std::int16_t StopInt = 0;
};

struct WalkCase {
  const char* what;
  std::function<bool(Walks&)> walk;
  // Mostly written as cycles times turns in a cycle, so that a walk that gives up does so at the
  // end of a cycle and its clicks show the whole order.
  int bound;
  // True when the walk reached its target, false when it gave up at the bound.
  bool ended;
  std::vector<int> clicks;
  // Kept apart from the clicks because the two can differ: a skipped index may pump without
  // clicking, and a sweep clicks without pumping.
  int pumps;
};

void PrintTo(const WalkCase& c, std::ostream* out) {
  *out << c.what;
}

class WalkClicksTest : public WalksTest, public ::testing::WithParamInterface<WalkCase> {};

// From the solved board: the blank at column 4, row 3.
TEST_P(WalkClicksTest, ClicksItsCycleInOrderAndEndsAtItsTargetOrItsBound) {
  const WalkCase& c = GetParam();
  quietFinishCheck();
  Walks walks = walksBoundedAt(c.bound);
  // Only the difference is compared, so pumps made before the walk do not count.
  const int pumpsBefore = pump.pumps();

  EXPECT_EQ(c.walk(walks), c.ended);
  EXPECT_EQ(spy.clicks, c.clicks);
  EXPECT_EQ(pump.pumps() - pumpsBefore, c.pumps);
  EXPECT_EQ(walks.clicks(), static_cast<std::int64_t>(c.clicks.size()));
}

// In the first case tile 19 starts on its target, yet MovePicture1 clicks it out and back before
// it ends; the other three walks look at the target first. MovePicture1 from 3 has 17 indices and
// one extra click of 4, so 18 turns, but skipping 5 leaves 17 clicks and 17 pumps. In the
// MovePicture1New cycle from 17, the turns of 17, 18 and 19 pump once each, and the turns of 18
// and 19 are each followed by a sweep of 13, 14, 15, 18, 19: 3 + 2 x 5 = 13 clicks. A skip text
// needs a semicolon on both sides of an index.
INSTANTIATE_TEST_SUITE_P(
    Walks, WalkClicksTest,
    ::testing::Values(
        WalkCase{"MovePicture1 clicks a tile already home, away and back",
                 [](Walks& w) { return w.MovePicture1(19, 3690, 4410, 0, 0); },
                 100,
                 true,
                 {19, 19},
                 2},
        WalkCase{"MovePicture1New with its tile home clicks nothing",
                 [](Walks& w) { return w.MovePicture1New(7, 1230, 1470, "", 0); },
                 100,
                 true,
                 {},
                 0},
        WalkCase{"MovePicture2 with the blank there clicks nothing",
                 [](Walks& w) { return w.MovePicture2(6, 4920, 4410); },
                 100,
                 true,
                 {},
                 0},
        WalkCase{"MovePicture2New with the blank there clicks nothing",
                 [](Walks& w) { return w.MovePicture2New(6, 4920, 4410, ";6;", 12); },
                 100,
                 true,
                 {},
                 0},
        WalkCase{"MovePicture1 passes over SkipInt and clicks ClickInt after 18's turn",
                 [](Walks& w) { return w.MovePicture1(3, kNowhere, 0, 5, 4); },
                 2 * 18,
                 false,
                 {3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 4, 19,
                  3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 4, 19},
                 2 * 17},
        WalkCase{"MovePicture1New sweeps after the turns of 18 and 19, letting no events run",
                 [](Walks& w) { return w.MovePicture1New(17, kNowhere, 0, ";11;16;", 13); },
                 2 * 13,
                 false,
                 {17, 18, 13, 14, 15, 18, 19, 19, 13, 14, 15, 18, 19,
                  17, 18, 13, 14, 15, 18, 19, 19, 13, 14, 15, 18, 19},
                 2 * 3},
        WalkCase{"MovePicture2 walks xNewInt to 19",
                 [](Walks& w) { return w.MovePicture2(17, kNowhere, 0); },
                 2 * 3,
                 false,
                 {17, 18, 19, 17, 18, 19},
                 2 * 3},
        WalkCase{"MovePicture2New starts every cycle at ClickInt",
                 [](Walks& w) { return w.MovePicture2New(17, kNowhere, 0, "", 15); },
                 2 * 5,
                 false,
                 {15, 16, 17, 18, 19, 15, 16, 17, 18, 19},
                 2 * 5},
        WalkCase{"MovePicture2New without ClickInt starts at xNewInt",
                 [](Walks& w) { return w.MovePicture2New(17, kNowhere, 0, "", 0); },
                 2 * 3,
                 false,
                 {17, 18, 19, 17, 18, 19},
                 2 * 3},
        WalkCase{"the skip text \"16\" lists nothing",
                 [](Walks& w) { return w.MovePicture2New(15, kNowhere, 0, "16", 0); },
                 5,
                 false,
                 {15, 16, 17, 18, 19},
                 5},
        WalkCase{"the skip text \"0\" lists nothing",
                 [](Walks& w) { return w.MovePicture1New(15, kNowhere, 0, "0", 0); },
                 5,
                 false,
                 {15, 16, 17, 18, 19},
                 5},
        WalkCase{"a skip list passes over exactly its indices, and still lets events run",
                 [](Walks& w) { return w.MovePicture2New(11, kNowhere, 0, ";11;12;16;17;18;", 0); },
                 9,
                 false,
                 {13, 14, 15, 19},
                 9},
        WalkCase{"a cycle that passes over every index still gives up",
                 [](Walks& w) { return w.MovePicture2New(18, kNowhere, 0, ";18;19;", 0); },
                 50,
                 false,
                 {},
                 50}));

// The cycle from 10 to 19 takes ten steps, so step 1000 ends the hundredth cycle on 19 and step
// 1001 is back at 10. The random index then replaces the next one in order, 11.
TEST_F(WalksTest, MovePicture1GoesOnFromARandomIndexOnEvery1001stStep) {
  quietFinishCheck();
  random.script = {0.5f};  // floor(9 x 0.5 + 10) = 14
  Walks walks = walksBoundedAt(1003);

  EXPECT_FALSE(walks.MovePicture1(10, kNowhere, 0, 0, 0));

  ASSERT_EQ(spy.clicks.size(), 1003u);
  EXPECT_EQ(spy.clicks[999], 19);
  EXPECT_EQ(spy.clicks[1000], 10);  // step 1001 still clicks where the cycle stands
  EXPECT_EQ(spy.clicks[1001], 14);
  EXPECT_EQ(spy.clicks[1002], 15);
  EXPECT_EQ(*std::min_element(spy.clicks.begin(), spy.clicks.end()), 10);
  // The generator is reseeded on every step, though a number is drawn only once.
  EXPECT_EQ(random.reseeds, 1003u);
  EXPECT_EQ(random.draws, 1u);
}

// The finish check stays open here, unlike in the tests that count pumps. Tile 19 alone makes up
// the cycle, so three turns are three clicks of it: only the second restores the order, which
// gives one message and stops the timer, and the third leaves the tile in column 4.
TEST_F(WalksTest, TheBoardPassingThroughOrderIsReportedAndTheWalkGoesOn) {
  form->Timer2().start();
  Walks walks = walksBoundedAt(3);

  EXPECT_FALSE(walks.MovePicture2New(19, kNowhere, 0, "", 0));

  // Out, back into order, out again.
  EXPECT_EQ(boxes.informed, QStringList{"You Finished"});
  EXPECT_FALSE(form->Timer2().isActive());
  EXPECT_EQ(cellOfTile(19), (Cell{3, 4}));
}

TEST_F(WalksTest, TheWindowsWalksGiveUpAtTheirBoundInsteadOfHanging) {
  quietFinishCheck();
  Walks& walks = form->walks();

  EXPECT_FALSE(walks.MovePicture2(15, kNowhere, 0));

  // The form's own walks carry the full bound, and the walk uses exactly that many turns.
  EXPECT_EQ(walks.turns(), Walks::kTurnBound);
}

class ProgramEndingTest : public WalksTest,
                          public ::testing::WithParamInterface<std::function<bool(Walks&)>> {};

// With the full bound in place, only the program's end can stop these walks so early. They return
// false, as when giving up, whereas a stop by the flag returns true.
TEST_P(ProgramEndingTest, EveryWalkStopsWhenTheProgramIsEnding) {
  Walks walks = walksBoundedAt(Walks::kTurnBound);
  pump.onPump(3, [this] { pump.endProgram(); });

  EXPECT_FALSE(GetParam()(walks));
  // An upper limit, not an exact count, since the finish check is open and its pumps also count
  // towards the third.
  EXPECT_LE(spy.clicks.size(), 10u);
}

// Each walk starts at 1, so its first cycle has at least 19 turns. Ten clicks or fewer therefore
// mean that it broke off inside the cycle.
INSTANTIATE_TEST_SUITE_P(
    Walks, ProgramEndingTest,
    ::testing::Values([](Walks& w) { return w.MovePicture1(1, kNowhere, 0, 0, 0); },
                      [](Walks& w) { return w.MovePicture1New(1, kNowhere, 0, "", 1); },
                      [](Walks& w) { return w.MovePicture2(1, kNowhere, 0); },
                      [](Walks& w) { return w.MovePicture2New(1, kNowhere, 0, "", 0); }));

TEST_F(WalksTest, StopEndsMovePicture1NewAtOnceAndASecondStopClearsIt) {
  QPushButton& stop = *form->controls().Command3;
  EXPECT_EQ(form->StopInt(), 0);

  stop.click();
  EXPECT_EQ(form->StopInt(), -1);
  // The target cannot be reached, so the true result comes from the flag alone, and no click is
  // made before the flag is looked at.
  EXPECT_TRUE(form->walks().MovePicture1New(17, kNowhere, 0, "", 13));
  EXPECT_EQ(form->walks().clicks(), 0);

  stop.click();
  EXPECT_EQ(form->StopInt(), 0);
}

// The finish check is shut so that the second pump is the walk's own, in the turn of 18. The flag
// is not looked at again until the cycle is over, so the sweeps and the turn of 19 still run.
TEST_F(WalksTest, AStopHandledWhileEventsRunEndsTheWalkBeforeItsNextCycle) {
  quietFinishCheck();
  pump.onPump(2, [this] { form->controls().Command3->click(); });

  EXPECT_TRUE(form->walks().MovePicture1New(17, kNowhere, 0, ";11;16;", 13));

  EXPECT_EQ(form->walks().clicks(), 13);  // the one cycle under way
  EXPECT_EQ(form->StopInt(), -1);
}

}  // namespace
}  // namespace morvane::testing
