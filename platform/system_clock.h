// The machine's local clock.
#pragma once

#include "platform/clock.h"

namespace morvane {

class SystemClock final : public Clock {
 public:
  QDateTime now() const override { return QDateTime::currentDateTime(); }
  std::int32_t msecsSinceStartOfDay() const override;
};

}  // namespace morvane
