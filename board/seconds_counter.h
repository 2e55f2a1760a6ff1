// The seconds counter: each tick of Timer2 counts one second and shows it in Label5.
#pragma once

#include <cstdint>

class QLabel;

namespace morvane {

class SecondsCounter {
 public:
  SecondsCounter(QLabel& Label5, std::int32_t& SecondsLng);

  void tick();

 private:
  QLabel& label5_;
  std::int32_t& secondsLng_;
};

}  // namespace morvane
