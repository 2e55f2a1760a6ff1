// Reading the local time of day without reloading the time zone.
#include "platform/system_clock.h"

#include <chrono>
#include <ctime>

namespace morvane {

std::int32_t SystemClock::msecsSinceStartOfDay() const {
  // Qt's local time calls tzset(), which looks at the zone file again, twice a reading: a few
  // microseconds, and the scramble reads the time of day at each of its 10000 steps.
  // localtime_r() converts with the zone the C library already holds.
  using std::chrono::duration_cast;
  using std::chrono::milliseconds;
  using std::chrono::system_clock;
  const system_clock::time_point reading = system_clock::now();
  const std::time_t seconds = system_clock::to_time_t(reading);
  std::tm local{};
  if (localtime_r(&seconds, &local) == nullptr) {
    return Clock::msecsSinceStartOfDay();
  }
  const auto sinceSecond =
      duration_cast<milliseconds>(reading - system_clock::from_time_t(seconds)).count();
  return static_cast<std::int32_t>(
      ((local.tm_hour * 60 + local.tm_min) * 60 + local.tm_sec) * 1000 + sinceSecond);
}

}  // namespace morvane
