// The move rule, recording every tile it is asked to click before it makes the move.
#pragma once

#include <vector>

#include "board/moves.h"

namespace morvane::testing {

class MoveSpy final : public Moves {
 public:
  using Moves::Moves;

  void tileClick(std::int16_t t) override {
    clicks.push_back(t);
    Moves::tileClick(t);
  }

  std::vector<int> clicks;
};

}  // namespace morvane::testing
