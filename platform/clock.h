// The local date and time, passed in from outside so that tests can fix it.
#pragma once

#include <QDateTime>

namespace morvane {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual QDateTime now() const = 0;
};

}  // namespace morvane
