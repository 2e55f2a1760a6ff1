// A generator that folds each clock reading into its state instead of restarting from it, so
// that reseeds within one reading of the clock still lead to different draws.
#pragma once

#include <cstdint>

#include "platform/random_source.h"

namespace morvane {

class Clock;

class ClockSeededRandom final : public RandomSource {
 public:
  explicit ClockSeededRandom(const Clock& clock);

  void reseedFromClock() override;
  float draw() override;

 private:
  std::uint64_t next();

  const Clock& clock_;
  std::uint64_t state_;
};

}  // namespace morvane
