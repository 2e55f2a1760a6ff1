// Password hashing: the time and memory that "OK" spends on a change or on a hashed password.
#include <sys/resource.h>

#include <QElapsedTimer>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "lock/password_hash.h"

namespace {

// Processor time of the calling thread alone: time spent asleep or waiting for a core is not
// counted, nor is work done on other threads.
double cpuMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// On Linux ru_maxrss is in KiB and is a high-water mark that never falls, so a difference of two
// readings shows only growth beyond the earlier peak.
long peakKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

struct Timing {
  double cpu;
  double wall;
};

template <class Work>
Timing measure(Work work) {
  QElapsedTimer wall;
  wall.start();
  const double cpu = cpuMilliseconds();
  work();
  // A braced list is evaluated left to right, so the processor clock is read right after the work
  // and the wall clock last.
  return {cpuMilliseconds() - cpu, static_cast<double>(wall.nsecsElapsed()) / 1e6};
}

void report(const char* what, std::vector<Timing> timings) {
  // Takes a pointer to member, so one lambda serves both clocks. With 20 timings it returns the
  // sorted value at index 10, the upper of the two middle ones.
  const auto median = [&](auto field) {
    std::vector<double> values;
    for (const Timing& t : timings) {
      values.push_back(t.*field);
    }
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
  };
  const auto most =
      std::max_element(timings.begin(), timings.end(),
                       [](const Timing& a, const Timing& b) { return a.cpu < b.cpu; });
  std::printf("%-28s median CPU %6.1f ms, wall %6.1f ms; most CPU %6.1f ms\n", what,
              median(&Timing::cpu), median(&Timing::wall), most->cpu);
}

}  // namespace

int main(int argc, char* argv[]) {
  const int runs = argc > 1 ? std::atoi(argv[1]) : 20;
  const long before = peakKilobytes();
  std::vector<Timing> hashing;
  std::vector<Timing> checking;
  QString stored;
  for (int run = 0; run < runs; ++run) {
    hashing.push_back(
        measure([&] { stored = morvane::hashPassword(QStringLiteral("Sesame")).value(); }));
    // Checks against the hash made in this same run, as stored is overwritten each time.
    checking.push_back(measure([&] {
      if (!morvane::passwordMatches(QStringLiteral("Sesame"), stored)) {
        std::abort();
      }
    }));
  }
  std::printf("%d runs\n", runs);
  report("hash a new password", hashing);
  report("check a typed password", checking);
  // Covers hashing and checking together. The division drops any part of a MiB: 2047 KiB prints as
  // 1.
  std::printf("peak memory grew by %ld MiB\n", (peakKilobytes() - before) / 1024);
  return 0;
}
