// Running the measuring process on each platform, reading its reports and printing the table.
#include "bench/platform_runs.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdio>
#include <vector>

#include "bench/stopwatch.h"
#include "bench/xvfb_server.h"
#include "board/scramble.h"

namespace morvane::bench {

namespace {

// A run is ten thousand steps a few times over; under a loaded machine that can take a while.
constexpr int kMeasuringMilliseconds = 10 * 60 * 1000;

// Keeps the first three fields, the averages over 1, 5 and 15 minutes: "0.52 0.58 0.59 1/977 4242"
// gives "0.52 0.58 0.59".
QString loadAverage() {
  QFile file(QStringLiteral("/proc/loadavg"));
  if (!file.open(QIODevice::ReadOnly)) {
    return QStringLiteral("unknown");
  }
  return QString::fromLatin1(file.readLine()).section(' ', 0, 2);
}

}  // namespace

// Starts this same executable again with --measure and parses what it prints, one "key number..."
// line at a time. A timeout, a crash or a non-zero exit code gives nullopt, and whatever was
// printed until then is dropped.
std::optional<PlatformReport> runMeasuringProcess(const QProcessEnvironment& environment,
                                                  int runs) {
  QProcess process;
  process.setProcessEnvironment(environment);
  // The child's errors go straight to this process's stderr, while its stdout stays piped for the
  // parsing below.
  process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--measure"), QStringLiteral("--runs"), QString::number(runs)});
  if (!process.waitForFinished(kMeasuringMilliseconds) ||
      process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
    process.kill();
    // Waits for the killed child to end before the QProcess is destroyed.
    process.waitForFinished();
    return std::nullopt;
  }

  PlatformReport report;
  const QStringList lines =
      QString::fromLatin1(process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
  for (const QString& line : lines) {
    const QStringList fields = line.split(' ', Qt::SkipEmptyParts);
    std::vector<qint64> values;
    // Field 0 is the key. One field that is not a number empties the list, so "key 12 x" is
    // skipped as a whole instead of being kept as 12.
    for (qsizetype field = 1; field < fields.size(); ++field) {
      bool isNumber = false;
      values.push_back(fields[field].toLongLong(&isNumber));
      if (!isNumber) {
        values.clear();
        break;
      }
    }
    if (fields.isEmpty() || values.empty()) {
      continue;
    }
    if (fields[0] == QLatin1String(kMovesKey)) {
      report.moves.push_back(values[0]);
    } else if (const auto measure = measureOfKey(fields[0]); measure && values.size() == 2) {
      // A timing needs a known key and exactly two numbers; other lines are passed over without
      // failing the run.
      report.timings[*measure].push_back({values[0], values[1]});
    }
  }
  return report;
}

int compareOnBothPlatforms(int runs) {
  std::printf("Morvane scramble benchmark. Load average before: %s\n", qPrintable(loadAverage()));
  // Shows the heading before the long runs even when stdout is buffered, and ahead of errors
  // written to stderr.
  std::fflush(stdout);
  std::vector<PlatformColumn> columns;
  bool failed = false;

  // Qt wants a private runtime folder and complains on every start where the session has none.
  QProcessEnvironment measuring = QProcessEnvironment::systemEnvironment();
  // Lives until the function returns, so the folder is there for both runs and is removed
  // afterwards.
  const QTemporaryDir runtimeFolder;
  if (!measuring.contains(QStringLiteral("XDG_RUNTIME_DIR")) && runtimeFolder.isValid()) {
    measuring.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeFolder.path());
  }

  QProcessEnvironment offscreen = measuring;
  offscreen.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  // A failed run leaves out its column and sets the exit code, but the other platform is still
  // measured.
  if (const auto report = runMeasuringProcess(offscreen, runs)) {
    columns.push_back({QStringLiteral("offscreen"), *report});
  } else {
    std::fprintf(stderr, "scramble_bench: the offscreen run failed\n");
    failed = true;
  }

  {
    // The inner block ends the server object's life before the table is made and the closing load
    // average is read.
    const XvfbServer xvfb;
    if (xvfb.display().isEmpty()) {
      std::fprintf(stderr, "scramble_bench: Xvfb did not start\n");
      failed = true;
    } else {
      QProcessEnvironment x11 = measuring;
      x11.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
      x11.insert(QStringLiteral("DISPLAY"), xvfb.display());
      // Leaves the child no pointer to the session's own Wayland display, only the X display set
      // above.
      x11.remove(QStringLiteral("WAYLAND_DISPLAY"));
      // Only this run's environment is given the server's process id, as decimal text; the
      // offscreen one is built without it.
      x11.insert(QLatin1String(kXServerProcessVariable), QString::number(xvfb.processId()));
      if (const auto report = runMeasuringProcess(x11, runs)) {
        columns.push_back({QStringLiteral("Xvfb"), *report});
      } else {
        std::fprintf(stderr, "scramble_bench: the Xvfb run failed\n");
        failed = true;
      }
    }
  }

  // Printed even after a failure, with the columns that were gathered.
  std::printf("%s\nLoad average after: %s\n",
              qPrintable(renderTable(columns, Scramble::kSteps, runs)), qPrintable(loadAverage()));
  return failed ? 1 : 0;
}

}  // namespace morvane::bench
