// Random draws for the scramble and the solver, reseeded from the time of day.
#pragma once

namespace morvane {

class RandomSource {
 public:
  virtual ~RandomSource() = default;

  // Folds the current time of day into the generator's state.
  virtual void reseedFromClock() = 0;

  // A uniformly distributed value in [0, 1).
  virtual float draw() = 0;
};

}  // namespace morvane
