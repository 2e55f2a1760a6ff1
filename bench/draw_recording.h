// Random sources around the real generator: one keeps the draws of a scramble, the other hands the
// same draws out again, so that every measured run makes the same moves.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "platform/random_source.h"

namespace morvane::bench {

class DrawRecorder final : public RandomSource {
 public:
  explicit DrawRecorder(RandomSource& generator) : generator_(generator) {}

  void reseedFromClock() override { generator_.reseedFromClock(); }
  float draw() override {
    const float r = generator_.draw();
    draws_.push_back(r);
    return r;
  }

  const std::vector<float>& draws() const { return draws_; }

 private:
  RandomSource& generator_;
  std::vector<float> draws_;
};

// Still reseeds and draws from the generator, so a replay does the generator's work too, but
// answers with the recorded draws.
class DrawReplayer final : public RandomSource {
 public:
  DrawReplayer(RandomSource& generator, std::vector<float> draws)
      : generator_(generator), draws_(std::move(draws)) {}

  void reseedFromClock() override { generator_.reseedFromClock(); }
  float draw() override {
    const float fresh = generator_.draw();
    return next_ < draws_.size() ? draws_[next_++] : fresh;
  }

 private:
  RandomSource& generator_;
  std::vector<float> draws_;
  std::size_t next_ = 0;
};

}  // namespace morvane::bench
