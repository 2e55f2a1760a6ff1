// The local date and time, and the user's regional settings for writing them, passed in from
// outside so that tests can fix both.
#pragma once

#include <QDateTime>
#include <QLocale>

namespace morvane {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual QDateTime now() const = 0;
  virtual QLocale locale() const = 0;
};

}  // namespace morvane
