// The system clock's time of day, read apart from the date, is the local time Qt reads.
#include <gtest/gtest.h>

#include <QTime>
#include <ctime>

#include "platform/system_clock.h"

namespace morvane {
namespace {

// Runs a test under another time zone and puts the process's own back afterwards.
class TimeZoneOverride {
 public:
  explicit TimeZoneOverride(const char* zone)
      : hadZone_(qEnvironmentVariableIsSet("TZ")), previous_(qgetenv("TZ")) {
    qputenv("TZ", zone);
    tzset();
  }
  ~TimeZoneOverride() {
    if (hadZone_) {
      qputenv("TZ", previous_);
    } else {
      qunsetenv("TZ");
    }
    tzset();
  }

 private:
  bool hadZone_;
  QByteArray previous_;
};

class SystemClockTimeOfDay : public ::testing::TestWithParam<const char*> {};

TEST_P(SystemClockTimeOfDay, LiesBetweenQtsLocalReadingsBeforeAndAfter) {
  const TimeZoneOverride zone(GetParam());
  const SystemClock clock;
  const int before = QTime::currentTime().msecsSinceStartOfDay();
  const int reading = clock.msecsSinceStartOfDay();
  const int after = QTime::currentTime().msecsSinceStartOfDay();
  if (after < before) {
    GTEST_SKIP() << "midnight passed during the readings";
  }
  EXPECT_GE(reading, before);
  EXPECT_LE(reading, after);
}

// POSIX zones need no zone files: UTC, and offsets that are neither whole hours nor east only.
INSTANTIATE_TEST_SUITE_P(Zones, SystemClockTimeOfDay,
                         ::testing::Values("UTC0", "NPT-05:45", "NST+03:30"));

}  // namespace
}  // namespace morvane
