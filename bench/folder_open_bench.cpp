// Opening a huge folder in Dir1: how long the lists take to fill, and how long the window's event
// loop was held meanwhile, measured by a timer that should tick every millisecond. The window is
// Morvane's own, on the platform the bench is started with (offscreen unless told otherwise).
//   folder_open_bench [FILES [FOLDERS [RUNS]]]
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "app/form1.h"
#include "bench/no_settings.h"
#include "bench/no_volumes.h"
#include "bench/no_web.h"
#include "platform/clock_seeded_random.h"
#include "platform/qt_event_pump.h"
#include "platform/qt_message_boxes.h"
#include "platform/system_clock.h"

namespace morvane::bench {
namespace {

struct Figures {
  double filledMs = 0;   // from the opening until both lists hold the folder whole
  double longestMs = 0;  // the longest time the event loop did not come round
  double percentile95Ms = 0;
  double openCallMs = 0;  // the opening itself, before the event loop runs again
  double cpuMs = 0;       // the user-interface thread's processor time until the lists are whole
};

double threadCpuMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Runs the event loop, and nothing else, until the lists are whole.
void waitUntilFilled(const FolderLists& lists) {
  QEventLoop loop;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (!lists.filling()) {
      loop.quit();
    }
  });
  poll.start(1);
  loop.exec();
}

Figures openOnce(Form1& form, const QString& folder) {
  FolderLists& lists = form.folderLists();
  lists.openFolder(QDir::rootPath());
  waitUntilFilled(lists);

  std::vector<double> gaps;
  QElapsedTimer sinceTick;
  QTimer ticks;
  ticks.setTimerType(Qt::PreciseTimer);
  ticks.setInterval(1);
  QObject::connect(&ticks, &QTimer::timeout, [&] {
    gaps.push_back(static_cast<double>(sinceTick.nsecsElapsed()) / 1e6);
    sinceTick.restart();
  });
  const double cpuBefore = threadCpuMilliseconds();
  QElapsedTimer clock;
  clock.start();
  sinceTick.start();
  ticks.start();
  lists.openFolder(folder);
  Figures figures;
  figures.openCallMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
  waitUntilFilled(lists);
  figures.filledMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
  figures.cpuMs = threadCpuMilliseconds() - cpuBefore;
  ticks.stop();
  gaps.push_back(static_cast<double>(sinceTick.nsecsElapsed()) / 1e6);
  std::sort(gaps.begin(), gaps.end());
  figures.longestMs = gaps.back();
  figures.percentile95Ms = gaps[gaps.size() * 95 / 100];
  if (form.controls().File1->count() == 0) {
    std::fprintf(stderr, "the file list stayed empty\n");
    std::exit(1);
  }
  return figures;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

int bench(int files, int folders, int runs) {
  QTemporaryDir big;
  for (int i = 0; i < files; ++i) {
    QFile picture(big.filePath(QStringLiteral("Picture %1.bmp").arg(i, 6, 10, QLatin1Char('0'))));
    if (!picture.open(QIODevice::WriteOnly)) {
      std::fprintf(stderr, "cannot write %s\n", qPrintable(picture.fileName()));
      return 1;
    }
  }
  for (int i = 0; i < folders; ++i) {
    QDir(big.path()).mkdir(QStringLiteral("album %1").arg(i, 4, 10, QLatin1Char('0')));
  }

  QtEventPump pump;
  QtMessageBoxes boxes;
  SystemClock clock;
  ClockSeededRandom random(clock);
  NoSettings settings;
  NoWebView web;
  NoShellOpen shell;
  NoVolumes volumes;
  Form1 form(Services{pump, boxes, clock, random, settings, web, shell, volumes});
  form.load();
  if (!QTest::qWaitForWindowExposed(&form)) {
    return 1;
  }

  std::vector<double> filled, longest, percentile95, openCall;
  std::printf("Opening a folder of %d files and %d folders in Dir1, load average before: ", files,
              folders);
  std::fflush(stdout);
  std::system("cut -d' ' -f1-3 /proc/loadavg");
  for (int run = 1; run <= runs; ++run) {
    const Figures figures = openOnce(form, big.path());
    std::printf(
        "run %d: filled in %6.0f ms, event loop held at most %5.1f ms (95th percentile %4.1f ms), "
        "the opening call %4.1f ms, user-interface thread cpu %5.0f ms\n",
        run, figures.filledMs, figures.longestMs, figures.percentile95Ms, figures.openCallMs,
        figures.cpuMs);
    filled.push_back(figures.filledMs);
    longest.push_back(figures.longestMs);
    percentile95.push_back(figures.percentile95Ms);
    openCall.push_back(figures.openCallMs);
  }
  std::printf(
      "median of %d runs: filled in %.0f ms, held at most %.1f ms (95th percentile %.1f ms), the "
      "opening call %.1f ms; highest hold %.1f ms\n",
      runs, median(filled), median(longest), median(percentile95), median(openCall),
      *std::max_element(longest.begin(), longest.end()));
  return 0;
}

}  // namespace
}  // namespace morvane::bench

int main(int argc, char* argv[]) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QApplication app(argc, argv);
  return morvane::bench::bench(argc > 1 ? std::atoi(argv[1]) : 100000,
                               argc > 2 ? std::atoi(argv[2]) : 5000,
                               argc > 3 ? std::max(std::atoi(argv[3]), 1) : 5);
}
