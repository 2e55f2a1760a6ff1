// A clock that shows whatever time the test sets.
#pragma once

#include "platform/clock.h"

namespace morvane::testing {

class FakeClock final : public Clock {
 public:
  QDateTime now() const override { return time; }
  QDateTime time{QDate(2026, 12, 15), QTime(10, 30, 0)};
};

}  // namespace morvane::testing
