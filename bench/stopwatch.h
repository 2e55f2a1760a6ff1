// Wall time, and the processor time spent on a measurement by this process and by the X server it
// draws on. On a shared machine the wall time waits on other people's work; processor time mostly
// does not.
#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QtGlobal>

namespace morvane::bench {

// The environment variable through which the measuring process learns the X server's process.
inline constexpr char kXServerProcessVariable[] = "MORVANE_BENCH_XSERVER_PID";

struct Sample {
  qint64 wallNanoseconds = 0;
  qint64 processorNanoseconds = 0;  // this process's, plus the X server's when there is one
};

// Starts on construction.
class Stopwatch {
 public:
  Stopwatch();

  void restart();
  Sample elapsed() const;

 private:
  qint64 processorNanosecondsSoFar() const;

  QString xServerTasks_;  // the X server's /proc task folder, empty without one
  QElapsedTimer wall_;
  qint64 processorAtStart_ = 0;
};

}  // namespace morvane::bench
