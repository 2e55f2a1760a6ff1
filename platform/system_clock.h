// The machine's local clock and the user's regional settings.
#pragma once

#include "platform/clock.h"

namespace morvane {

class SystemClock final : public Clock {
 public:
  QDateTime now() const override { return QDateTime::currentDateTime(); }
  std::int32_t msecsSinceStartOfDay() const override;
  QLocale locale() const override { return QLocale::system(); }
};

}  // namespace morvane
