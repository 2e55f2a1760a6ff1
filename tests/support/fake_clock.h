// A clock that shows whatever time the test sets, written as in the United States.
#pragma once

#include "platform/clock.h"

namespace morvane::testing {

class FakeClock final : public Clock {
 public:
  QDateTime now() const override { return time; }
  QLocale locale() const override { return regional; }
  QDateTime time{QDate(2026, 12, 15), QTime(10, 30, 0)};
  QLocale regional{QLocale::English, QLocale::UnitedStates};
};

}  // namespace morvane::testing
