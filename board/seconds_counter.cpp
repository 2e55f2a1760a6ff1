// Counting ticks, not reading the clock.
#include "board/seconds_counter.h"

#include <QLabel>
#include <limits>

namespace morvane {

SecondsCounter::SecondsCounter(QLabel& Label5, std::int32_t& SecondsLng)
    : label5_(Label5), secondsLng_(SecondsLng) {}

void SecondsCounter::tick() {
  label5_.setVisible(true);
  // After 68 years of one game the count stays at its largest rather than wrap.
  if (secondsLng_ < std::numeric_limits<std::int32_t>::max()) {
    ++secondsLng_;
  }
  label5_.setText(QStringLiteral("Timer: ") + QString::number(secondsLng_));
}

}  // namespace morvane
