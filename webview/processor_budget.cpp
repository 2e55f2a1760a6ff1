// A window may end anywhere between two readings and begin anywhere in the stretch before: of all
// the windows that ended since the reading before, the one that may have used the most began just
// after the reading before the first one wholly inside any of them. Charging that much is never
// less than the page used, and at most the two stretches at its edges more: while the page works
// the readings come every half second, so a page is never ended much before it passes the budget.
#include "webview/processor_budget.h"

namespace morvane {

ProcessorBudget::ProcessorBudget(Clock::duration budget, Clock::duration window)
    : budget_(budget), window_(window) {}

void ProcessorBudget::restart(Clock::time_point at) {
  readings_.clear();
  readings_.push_back({at, Clock::duration::zero()});
}

bool ProcessorBudget::charge(Clock::time_point at, Clock::duration used) {
  if (readings_.empty()) {
    restart(at);
  }
  const Clock::time_point earliestStart = readings_.back().at - window_;
  readings_.push_back({at, readings_.back().usedSinceRestart + used});
  while (readings_.size() > 1 && readings_[1].at <= earliestStart) {
    readings_.pop_front();
  }
  return readings_.back().usedSinceRestart - readings_.front().usedSinceRestart > budget_;
}

}  // namespace morvane
