// What the startup bench makes of a window's replies to pings: how long the window kept a click
// waiting, and when it last did.
#pragma once

#include <optional>
#include <vector>

#include "startup_bench_x.h"

namespace startup_bench {

struct PingFigures {
  double longestMs = 0;  // a ping still unanswered at the end counts until the end
  double percentile95Ms = 0;
  double lateMs = 0;  // time during which some ping had waited more than the allowance
  std::optional<double> lastLateMs;  // after the map, when the last late reply came
  int unanswered = 0;
};

PingFigures summarizePings(const std::vector<Ping>& pings, Clock::time_point mapped,
                           Clock::time_point end, Clock::duration allowance);

}  // namespace startup_bench
