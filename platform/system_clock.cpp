// Reading the local time of day without reloading the time zone.
#include "platform/system_clock.h"

#include <QDateTime>
#include <ctime>

namespace morvane {

std::int32_t SystemClock::msecsSinceStartOfDay() const {
  // Qt's local time calls tzset(), which looks at the zone file again, twice a reading: a few
  // microseconds, and the scramble reads the time of day at each of its 10000 steps.
  // localtime_r() converts with the zone the C library already holds. The milliseconds are Qt's
  // own reading, so this clock agrees with Qt's local time to the millisecond on every Qt
  // release, whether it rounds the system's clock or truncates it.
  const qint64 sinceEpoch = QDateTime::currentMSecsSinceEpoch();
  const std::time_t seconds = static_cast<std::time_t>(sinceEpoch / 1000);
  std::tm local{};
  if (localtime_r(&seconds, &local) == nullptr) {
    return Clock::msecsSinceStartOfDay();
  }
  return static_cast<std::int32_t>(
      ((local.tm_hour * 60 + local.tm_min) * 60 + local.tm_sec) * 1000 + sinceEpoch % 1000);
}

}  // namespace morvane
