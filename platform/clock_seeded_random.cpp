// SplitMix64 over a state that absorbs the milliseconds of the day at every reseed.
#include "platform/clock_seeded_random.h"

#include "platform/clock.h"

namespace morvane {

namespace {

constexpr std::uint64_t kGoldenGamma = 0x9E3779B97F4A7C15ull;

std::uint64_t mix(std::uint64_t z) {
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

}  // namespace

ClockSeededRandom::ClockSeededRandom(const Clock& clock)
    : clock_(clock), state_(mix(static_cast<std::uint64_t>(clock.now().toMSecsSinceEpoch()))) {}

void ClockSeededRandom::reseedFromClock() {
  const auto reading = static_cast<std::uint64_t>(clock_.msecsSinceStartOfDay());
  // The earlier state stays in: equal readings give different seeds.
  state_ = mix(state_ ^ (reading * kGoldenGamma));
}

float ClockSeededRandom::draw() {
  // The top 24 bits fill a float's mantissa exactly, so the value never rounds up to 1.
  return static_cast<float>(next() >> 40) * (1.0f / 16777216.0f);
}

std::uint64_t ClockSeededRandom::next() {
  state_ += kGoldenGamma;
  return mix(state_);
}

}  // namespace morvane
