// The local date and time, and the user's regional settings for writing them, passed in from
// outside so that tests can fix both.
#pragma once

#include <QDateTime>
#include <QLocale>
#include <cstdint>

namespace morvane {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual QDateTime now() const = 0;

  // Milliseconds since local midnight: the time of day of now(), which a clock may read more
  // cheaply than the whole date and time.
  virtual std::int32_t msecsSinceStartOfDay() const { return now().time().msecsSinceStartOfDay(); }

  virtual QLocale locale() const = 0;
};

}  // namespace morvane
