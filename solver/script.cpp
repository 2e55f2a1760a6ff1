// The script's steps as a table, and running them.
#include "solver/script.h"

#include <QString>
#include <array>
#include <limits>

#include "solver/walks.h"

namespace morvane {

namespace {

// Turns a fixed table into solver steps and plays them through the walks. The small constexpr
// makers fill one table row each, and stepsOf copies the table, numbers the rows and applies the
// chosen variant when a SolverScript is made. run then takes the steps in order, and runStep turns
// a grid place into twips with product16 before calling the matching walk. Each step counts on the
// board its predecessors left, so the order of the rows is part of the method.
constexpr ScriptStep walkTile(std::int16_t tile, int column, int row, std::int16_t SkipInt,
                              std::int16_t ClickInt) {
  return {0, Operation::MovePicture1, tile, column, row, SkipInt, "", ClickInt};
}
// SkipStr lists an index only between semicolons: ";11;16;" passes over 11 and 16, while "0" and
// "16" pass over nothing. A ClickInt above 0 adds a sweep from that index to the last tile.
constexpr ScriptStep walkTileNew(std::int16_t tile, int column, int row, const char* SkipStr,
                                 std::int16_t ClickInt) {
  return {0, Operation::MovePicture1New, tile, column, row, 0, SkipStr, ClickInt};
}
// The index is where the click cycle starts, not the piece that travels. walkBlank(6, 4, 1) clicks
// 6 and up until the blank stands at column 4, row 1, so tiles 1 to 5 stay where they are.
constexpr ScriptStep walkBlank(std::int16_t xNewInt, int column, int row) {
  return {0, Operation::MovePicture2, xNewInt, column, row, 0, "", 0};
}
// A ClickInt other than 0 replaces xNewInt as the start of the cycle: with 17 and 12 the clicks
// run from 12.
constexpr ScriptStep walkBlankNew(std::int16_t xNewInt, int column, int row, const char* SkipStr,
                                  std::int16_t ClickInt) {
  return {0, Operation::MovePicture2New, xNewInt, column, row, 0, SkipStr, ClickInt};
}
constexpr ScriptStep click(std::int16_t tile) {
  return {0, Operation::Click, tile, 0, 0, 0, "", 0};
}

// Row by row through rows 0 and 1, each line's last two tiles parked and slid home as a pair;
// then column by column through the bottom two rows.
constexpr std::array<ScriptStep, 70> kAsWrittenSteps{{
    walkTile(1, 0, 0, 0, 0),  // 1
    walkTile(2, 1, 0, 0, 0),
    walkTile(3, 2, 0, 0, 0),
    walkTile(5, 4, 3, 0, 4),  // 4: tile 5 parked in the corner
    walkTile(4, 4, 2, 5, 0),  // 5: tile 4 parked above it
    walkBlank(6, 4, 1),
    click(4),
    click(5),
    walkBlank(6, 4, 0),
    click(4),  // 10
    click(5),
    walkBlank(6, 3, 0),
    click(4),
    click(5),
    walkTile(6, 0, 1, 0, 0),  // 15
    walkTile(7, 1, 1, 0, 0),
    walkTile(8, 2, 1, 0, 0),
    walkTile(9, 4, 3, 0, 0),
    walkTile(10, 3, 3, 0, 0),
    walkBlank(11, 4, 2),  // 20
    click(9),
    click(10),
    walkBlank(11, 4, 1),
    click(9),
    click(10),  // 25
    walkBlank(11, 3, 1),
    click(9),
    click(10),
    walkTileNew(16, 0, 2, "0", 11),  // 29: column 0 of the bottom rows
    walkTile(11, 1, 2, 16, 0),       // 30
    walkBlankNew(11, 0, 3, ";11;16;", 0),
    click(16),
    click(11),
    walkTileNew(17, 1, 2, ";11;16;", 13),  // 34: column 1
    walkTileNew(12, 2, 2, ";16;17;", 0),   // 35
    click(17),
    click(12),
    click(9),
    click(10),
    walkBlank(11, 3, 3),  // 40
    click(9),
    click(10),
    walkBlank(11, 4, 3),
    click(9),
    click(10),  // 45
    walkBlank(11, 4, 2),
    click(9),
    click(10),
    walkBlank(11, 4, 1),
    click(9),  // 50
    click(10),
    walkBlank(11, 3, 1),
    click(9),
    click(10),
    walkTileNew(16, 0, 2, "0", 11),  // 55: column 0 again
    walkTile(11, 1, 2, 16, 0),
    walkBlankNew(17, 0, 3, "16", 12),
    click(16),
    click(11),
    walkTileNew(17, 1, 2, ";11;16;", 12),  // 60: column 1 again
    walkTileNew(12, 2, 2, ";11;16;17;", 0),
    walkBlankNew(13, 1, 3, ";11;16;17;", 0),
    click(17),
    click(12),
    walkTileNew(18, 2, 2, ";11;16;", 12),  // 65: column 2
    walkTileNew(13, 3, 2, ";11;16;17;18;", 0),
    click(18),
    click(13),
    walkTileNew(19, 3, 2, ";11;12;16;17;18;", 14),  // 69: 19 and 14 parked
    walkTileNew(14, 4, 2, ";11;16;17;18;", 0),      // 70
}};

// These count from 1 in the table above: 36 is click(17) and 67 is click(18). A row added or
// removed before them means changing them too.
constexpr int kStep57 = 57;
constexpr int kPhase6Pair = 36;
constexpr int kPhase10Pair = 67;

std::vector<ScriptStep> stepsOf(ScriptVariant variant) {
  std::vector<ScriptStep> steps(kAsWrittenSteps.begin(), kAsWrittenSteps.end());
  // Numbered before any insertion, so a step keeps its table number when its position shifts. With
  // both blank walks added, number 36 runs 37th and number 67 runs 69th.
  for (std::size_t i = 0; i < steps.size(); ++i) {
    steps[i].number = static_cast<int>(i) + 1;
  }
  if (variant.step57PassesOver16) {
    steps[kStep57 - 1].SkipStr = ";16;";
  }
  if (variant.blankWalkBeforePairs) {
    // The later one first, so the earlier place still counts from the table.
    steps.insert(steps.begin() + (kPhase10Pair - 1), walkBlankNew(14, 2, 3, ";11;16;17;18;", 0));
    steps.insert(steps.begin() + (kPhase6Pair - 1), walkBlankNew(13, 1, 3, ";11;16;17;", 0));
  }
  return steps;
}

// A target is a 16-bit product of a grid index and the tile size, formed when its step runs.
bool product16(int index, std::int16_t size, std::int16_t& out) {
  // The 16-bit size is widened to int first, so the range test sees the true product: 4 * 9000
  // gives 36000, above 32767, and is refused with `out` untouched.
  const int product = index * size;
  if (product < std::numeric_limits<std::int16_t>::min() ||
      product > std::numeric_limits<std::int16_t>::max()) {
    return false;
  }
  out = static_cast<std::int16_t>(product);
  return true;
}

}  // namespace

// The walks and the tile size are held by reference and must outlive the script; a tile size
// changed later applies from the next step run.
SolverScript::SolverScript(Walks& walks, const TileSize& tileSize, ScriptVariant variant)
    : walks_(walks), tileSize_(tileSize), steps_(stepsOf(variant)) {}

bool SolverScript::run() {
  for (int n = 1; n <= stepCount(); ++n) {
    if (!runStep(n)) {
      return false;
    }
  }
  return true;
}

bool SolverScript::runStep(int n) {
  const ScriptStep& s = step(n);
  // A click has no target and reports no failure, so it leaves before the products are formed.
  if (s.operation == Operation::Click) {
    walks_.click(s.tile);
    return true;
  }
  std::int16_t LeftInt = 0;
  std::int16_t Top1Int = 0;
  if (!product16(s.column, tileSize_.TileWidthInt, LeftInt) ||
      !product16(s.row, tileSize_.TileHeightInt, Top1Int)) {
    return false;
  }
  const QString SkipStr = QString::fromLatin1(s.SkipStr);
  switch (s.operation) {
    case Operation::MovePicture1:
      return walks_.MovePicture1(s.tile, LeftInt, Top1Int, s.SkipInt, s.ClickInt);
    // Also true when the stop flag ended the walk, in which case run goes on to the next step.
    case Operation::MovePicture1New:
      return walks_.MovePicture1New(s.tile, LeftInt, Top1Int, SkipStr, s.ClickInt);
    case Operation::MovePicture2:
      return walks_.MovePicture2(s.tile, LeftInt, Top1Int);
    case Operation::MovePicture2New:
      return walks_.MovePicture2New(s.tile, LeftInt, Top1Int, SkipStr, s.ClickInt);
    case Operation::Click:
      break;
  }
  return true;
}

}  // namespace morvane
