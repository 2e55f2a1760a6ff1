// Processor time from the C library for this process and from /proc for the X server.
#include "bench/stopwatch.h"

#include <QDir>
#include <QFile>
#include <ctime>

namespace morvane::bench {

namespace {

qint64 ownProcessorNanoseconds() {
  timespec spent{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &spent);
  return static_cast<qint64>(spent.tv_sec) * 1000000000 + spent.tv_nsec;
}

// The first field of each task's schedstat is its time on a processor, in nanoseconds.
qint64 tasksProcessorNanoseconds(const QString& tasksFolder) {
  qint64 total = 0;
  const QDir tasks(tasksFolder);
  for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    QFile schedstat(tasks.filePath(task + QStringLiteral("/schedstat")));
    if (schedstat.open(QIODevice::ReadOnly)) {
      total += QString::fromLatin1(schedstat.readLine()).section(' ', 0, 0).toLongLong();
    }
  }
  return total;
}

}  // namespace

Stopwatch::Stopwatch() {
  bool isNumber = false;
  const int xServer = qEnvironmentVariableIntValue(kXServerProcessVariable, &isNumber);
  if (isNumber && xServer > 0) {
    xServerTasks_ = QStringLiteral("/proc/%1/task").arg(xServer);
  }
  restart();
}

void Stopwatch::restart() {
  processorAtStart_ = processorNanosecondsSoFar();
  wall_.start();
}

Sample Stopwatch::elapsed() const {
  const qint64 wall = wall_.nsecsElapsed();
  return {wall, processorNanosecondsSoFar() - processorAtStart_};
}

qint64 Stopwatch::processorNanosecondsSoFar() const {
  return ownProcessorNanoseconds() +
         (xServerTasks_.isEmpty() ? 0 : tasksProcessorNanoseconds(xServerTasks_));
}

}  // namespace morvane::bench
