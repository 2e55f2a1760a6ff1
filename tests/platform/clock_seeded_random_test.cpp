// The scramble's generator under a clock that does not move.
#include <gtest/gtest.h>

#include <array>

#include "board/scramble.h"
#include "platform/clock_seeded_random.h"
#include "support/fake_clock.h"

namespace morvane {
namespace {

TEST(ClockSeededRandom, AFrozenClockStillGivesWellSpreadTiles) {
  testing::FakeClock clock;  // every reading the same
  ClockSeededRandom random(clock);
  std::array<int, 20> counts{};
  constexpr int kDraws = 19000;
  for (int i = 0; i < kDraws; ++i) {
    random.reseedFromClock();
    const float r = random.draw();
    ASSERT_GE(r, 0.0f);
    ASSERT_LT(r, 1.0f);
    ++counts[Scramble::tileForDraw(r)];
  }
  // 1000 expected for each tile, with a standard deviation near 31: the bound is generous.
  for (int t = 1; t <= 19; ++t) {
    EXPECT_GT(counts[t], 850) << "tile " << t;
    EXPECT_LT(counts[t], 1150) << "tile " << t;
  }
}

}  // namespace
}  // namespace morvane
