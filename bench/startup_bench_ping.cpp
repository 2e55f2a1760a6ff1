// Ping replies to figures: reply times, their 95th percentile, and the late time as the union of
// the spans in which a ping had waited past the allowance.
#include "startup_bench_ping.h"

#include <algorithm>
#include <cmath>

namespace startup_bench {

namespace {

double milliseconds(Clock::duration span) {
  return std::chrono::duration<double, std::milli>(span).count();
}

}  // namespace

PingFigures summarizePings(const std::vector<Ping>& pings, Clock::time_point mapped,
                           Clock::time_point end, Clock::duration allowance) {
  PingFigures figures;
  if (pings.empty()) {
    return figures;
  }
  std::vector<double> waits;
  Clock::time_point lateUntil = mapped;  // end of the late span counted so far
  for (const Ping& ping : pings) {
    const Clock::time_point answered = ping.answered.value_or(end);
    figures.unanswered += ping.answered ? 0 : 1;
    waits.push_back(milliseconds(answered - ping.sent));
    const Clock::time_point lateFrom = std::max(ping.sent + allowance, lateUntil);
    if (answered > lateFrom) {
      figures.lateMs += milliseconds(answered - lateFrom);
      lateUntil = answered;
    }
    if (ping.answered && answered - ping.sent > allowance) {
      figures.lastLateMs =
          std::max(figures.lastLateMs.value_or(0), milliseconds(answered - mapped));
    }
  }
  std::sort(waits.begin(), waits.end());
  figures.longestMs = waits.back();
  const auto rank = static_cast<size_t>(std::ceil(0.95 * static_cast<double>(waits.size()))) - 1;
  figures.percentile95Ms = waits[std::min(rank, waits.size() - 1)];
  return figures;
}

}  // namespace startup_bench
