// Scripted random draws, counted.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/random_source.h"

namespace morvane::testing {

class FakeRandomSource final : public RandomSource {
 public:
  void reseedFromClock() override { ++reseeds; }
  float draw() override {
    ++draws;
    return script.empty() ? 0.0f : script[(draws - 1) % script.size()];
  }

  std::vector<float> script;  // cycled through; 0 (tile 1) when empty
  std::size_t draws = 0;
  std::size_t reseeds = 0;
};

}  // namespace morvane::testing
