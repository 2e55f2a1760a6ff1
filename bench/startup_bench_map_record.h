// The startup bench's timing of maps by the X server's own clock, through the RECORD extension.
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/record.h>

#include <chrono>
#include <optional>
#include <string>

namespace startup_bench {

using Clock = std::chrono::steady_clock;

// Notes when the X server maps each top-level window, by the server's clock. The server stamps
// what it records with its monotonic clock in whole milliseconds, the clock the bench reads too,
// so a map is timed when it happens: the bench may read the map late while the program's threads
// hold both cores, and that delay is the bench's, not the program's.
class MapRecorder {
 public:
  // Throws when the server has no RECORD extension.
  explicit MapRecorder(const std::string& display);
  ~MapRecorder();
  MapRecorder(const MapRecorder&) = delete;
  MapRecorder& operator=(const MapRecorder&) = delete;

  // Forgets the maps recorded so far.
  void forget();

  // When the first top-level window mapped since forget() was mapped, waiting for the record
  // until the deadline.
  std::optional<Clock::time_point> firstMap(Clock::time_point deadline);

 private:
  static void intercepted(XPointer self, XRecordInterceptData* data);
  void readRecords(int waitMilliseconds);

  Display* control_;
  Display* data_;  // the recorded data comes on a connection of its own
  XRecordContext context_ = 0;
  Window root_;
  std::optional<Clock::time_point> firstMap_;
};

}  // namespace startup_bench
