// What the page may use of the processor: no more than a budget within any stretch of a window's
// length, told from readings of what it used between them, whenever they come.
#pragma once

#include <chrono>
#include <deque>

namespace morvane {

class ProcessorBudget {
 public:
  using Clock = std::chrono::steady_clock;

  ProcessorBudget(Clock::duration budget, Clock::duration window);

  // Another page from `at` on: what was used before is not its own.
  void restart(Clock::time_point at);
  // Charges `used`, the processor time used since the reading before (or the restart), read at
  // `at`. True when the page may have used more than the budget within some window that ended
  // after the reading before, by `at`.
  bool charge(Clock::time_point at, Clock::duration used);

 private:
  struct Reading {
    Clock::time_point at;
    Clock::duration usedSinceRestart;
  };
  Clock::duration budget_;
  Clock::duration window_;
  // From the last one at or before the window's start as the reading before saw it: the readings
  // tell only what was used between them, so a stretch that straddles the window's start is
  // charged whole rather than dropped.
  std::deque<Reading> readings_;
};

}  // namespace morvane
