// "Fix It": a fixed sequence of walks and clicks that brings rows 0 and 1 home, then works the
// bottom two rows column by column. It looks at nothing between its steps.
#pragma once

#include <cstdint>
#include <vector>

#include "board/grid.h"

namespace morvane {

class Walks;

enum class Operation { MovePicture1, MovePicture1New, MovePicture2, MovePicture2New, Click };

struct ScriptStep {
  // The step's number in the script as written; 0 for a walk a variant adds.
  int number;
  Operation operation;
  // The walked tile, the first index of the blank's walk, or the tile clicked.
  std::int16_t tile;
  // The target place on the grid; the place in twips follows the tile size when the step runs.
  int column;
  int row;
  std::int16_t SkipInt;
  const char* SkipStr;
  std::int16_t ClickInt;
};

// Two changes to the script as written, which the solver bench compares with it; the program runs
// the script as written.
struct ScriptVariant {
  // Step 57 passes ";16;", as its twin step 31 does, instead of "16", which lists nothing.
  bool step57PassesOver16 = false;
  // Phases 6 and 10 walk the blank below their pair before clicking it, as phases 5, 8 and 9 do.
  bool blankWalkBeforePairs = false;

  bool operator==(const ScriptVariant&) const = default;
};

class SolverScript {
 public:
  static constexpr ScriptVariant kAsWritten{};
  // The script as written reaches its end most often over 1000 seeded scrambles; step 57's text
  // changes no outcome there, and the blank walks lose more runs than they save (bench/README.md).
  static constexpr ScriptVariant kChosen{.step57PassesOver16 = false,
                                         .blankWalkBeforePairs = false};

  SolverScript(Walks& walks, const TileSize& tileSize, ScriptVariant variant = kChosen);

  // The Click event of the hidden Command2. Runs the steps in order; false when it stopped early
  // at a step that gave up.
  bool run();

  int stepCount() const { return static_cast<int>(steps_.size()); }
  const ScriptStep& step(int n) const { return steps_.at(static_cast<std::size_t>(n - 1)); }

  // Runs step n (counted from 1). False when its walk gave up, or its target does not fit the
  // 16 bits the walks take.
  [[nodiscard]] bool runStep(int n);

 private:
  Walks& walks_;
  const TileSize& tileSize_;
  std::vector<ScriptStep> steps_;
};

}  // namespace morvane
