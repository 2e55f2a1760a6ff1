// Solver script analysis: runs Fix It on many seeded scrambles, for the script as written and for
// each variant of its two open choices, and reports how often it reaches its end, the clicks and
// time it takes, and the longest walk that ended (which sets the walks' turn bound).
//
//   solver_analysis [--runs N] [--first-seed S] [--bound TURNS] [--pump none|qt] [--chosen-only]
#include <QApplication>
#include <QTimeZone>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "app/form1.h"
#include "bench/no_event_pump.h"
#include "bench/no_settings.h"
#include "bench/no_volumes.h"
#include "bench/no_web.h"
#include "platform/clock.h"
#include "platform/clock_seeded_random.h"
#include "platform/event_pump.h"
#include "platform/message_boxes.h"
#include "platform/qt_event_pump.h"
#include "platform/shell_open.h"
#include "platform/twips.h"
#include "platform/web_view.h"
#include "solver/script.h"
#include "solver/walks.h"

namespace {

using namespace morvane;
using bench::NoEventPump;
using bench::NoSettings;
using bench::NoShellOpen;
using bench::NoVolumes;
using bench::NoWebView;

// The seed is the clock's one reading, so the generator, and with it each run, repeats exactly.
class SeedClock final : public Clock {
 public:
  explicit SeedClock(int seed)
      : time_(QDateTime::fromMSecsSinceEpoch(1'000'000'000'000LL + seed * 7919LL,
                                             QTimeZone::utc())) {}
  QDateTime now() const override { return time_; }
  QLocale locale() const override { return QLocale::c(); }

 private:
  QDateTime time_;
};

// No one is there to close "You Finished" should the board pass through order.
class UnattendedBoxes final : public MessageBoxes {
 public:
  void inform(const QString&) override {}
  bool confirm(const QString&) override { return false; }
};

struct Options {
  int runs = 200;
  int firstSeed = 1;
  int bound = Walks::kTurnBound;
  bool qtPump = false;
  bool chosenOnly = false;
};

struct Run {
  bool everyWalkEnded = true;
  bool endReached = false;
  // Where the run stopped: the step's number as written; a walk that a variant adds is named by
  // the step it comes before.
  int gaveUpAt = 0;
  bool gaveUpInAddedWalk = false;
  std::int64_t clicks = 0;
  double milliseconds = 0;
  std::int64_t longestWalkTurns = 0;
  int longestWalkStep = 0;
};

// The machine is shared, so time is this thread's processor time rather than the wall clock's.
double cpuMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

bool standsAtCell(Form1& form, int t, int column, int row) {
  const QWidget& box = form.controls().board.tile(t);
  const TileSize size = form.tileSize();
  return leftOf(box) == static_cast<float>(column * size.TileWidthInt) &&
         topOf(box) == static_cast<float>(row * size.TileHeightInt);
}

// Rows 0 and 1 complete, and tile 14 parked at column 4, row 2: where the script leaves the board.
bool atScriptsEnd(Form1& form) {
  for (int t = 1; t <= 10; ++t) {
    const int k = homeCellOfTile(t);
    if (!standsAtCell(form, t, columnOfCell(k), rowOfCell(k))) {
      return false;
    }
  }
  return standsAtCell(form, 14, 4, 2);
}

Run runOnce(ScriptVariant variant, int seed, const Options& options) {
  QtEventPump qtPump;
  NoEventPump noPump;
  EventPump& pump = options.qtPump ? static_cast<EventPump&>(qtPump) : noPump;
  UnattendedBoxes boxes;
  SeedClock clock(seed);
  ClockSeededRandom random(clock);
  NoSettings settings;
  NoWebView web;
  NoShellOpen shell;
  NoVolumes volumes;
  Form1 form(Services{pump, boxes, clock, random, settings, web, shell, volumes});
  form.load();
  form.scramble().run();

  std::int16_t StopInt = 0;
  Walks walks(form.controls().board, form.moves(), StopInt, random, pump, options.bound);
  SolverScript script(walks, form.tileSize(), variant);
  Run run;
  const double started = cpuMilliseconds();
  for (int n = 1; n <= script.stepCount(); ++n) {
    const std::int64_t turnsBefore = walks.turns();
    const bool ended = script.runStep(n);
    const std::int64_t turns = walks.turns() - turnsBefore;
    if (!ended) {
      run.everyWalkEnded = false;
      run.gaveUpInAddedWalk = script.step(n).number == 0;
      run.gaveUpAt = script.step(run.gaveUpInAddedWalk ? n + 1 : n).number;
      break;
    }
    if (turns > run.longestWalkTurns) {
      run.longestWalkTurns = turns;
      run.longestWalkStep = script.step(n).number;
    }
  }
  run.milliseconds = cpuMilliseconds() - started;
  run.clicks = walks.clicks();
  run.endReached = run.everyWalkEnded && atScriptsEnd(form);
  return run;
}

// "median / 90% / max" with the given decimals, or a dash when there is nothing to sum up.
std::string spread(std::vector<double> values, int decimals) {
  if (values.empty()) {
    return "-";
  }
  std::sort(values.begin(), values.end());
  const auto at = [&values](double p) {
    return values[static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5)];
  };
  char text[96];
  std::snprintf(text, sizeof text, "%.*f / %.*f / %.*f", decimals, at(0.5), decimals, at(0.9),
                decimals, values.back());
  return text;
}

const char* describe(ScriptVariant v) {
  if (v.step57PassesOver16) {
    return v.blankWalkBeforePairs ? "step 57 \";16;\" and blank walks" : "step 57 \";16;\"";
  }
  return v.blankWalkBeforePairs ? "blank walks before pairs" : "as written";
}

// The first step at which a variant runs differently from the script as written.
int firstStepChanged(ScriptVariant v) {
  if (v.blankWalkBeforePairs) {
    return 36;
  }
  return v.step57PassesOver16 ? 57 : std::numeric_limits<int>::max();
}

// One row of the table; details, and how the variant fares against the script as written on the
// same scrambles, go to the error stream.
void report(ScriptVariant variant, const std::vector<Run>& runs, const std::vector<Run>& asWritten,
            int runAfresh, int firstSeed, double seconds) {
  int reached = 0;
  int gained = 0;
  int lost = 0;
  std::string seedsReached;
  int ended = 0;
  std::vector<double> clicks;
  std::vector<double> milliseconds;
  double allMilliseconds = 0;
  std::map<std::pair<int, bool>, int> gaveUpAt;
  Run longest;
  int longestSeed = 0;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const Run& run = runs[i];
    reached += run.endReached ? 1 : 0;
    ended += run.everyWalkEnded ? 1 : 0;
    allMilliseconds += run.milliseconds;
    if (run.endReached) {
      seedsReached += " " + std::to_string(firstSeed + static_cast<int>(i));
    }
    if (!asWritten.empty()) {
      gained += run.endReached && !asWritten[i].endReached ? 1 : 0;
      lost += !run.endReached && asWritten[i].endReached ? 1 : 0;
    }
    if (run.everyWalkEnded) {
      clicks.push_back(static_cast<double>(run.clicks));
      milliseconds.push_back(run.milliseconds);
    } else {
      ++gaveUpAt[{run.gaveUpAt, run.gaveUpInAddedWalk}];
    }
    if (run.longestWalkTurns > longest.longestWalkTurns) {
      longest = run;
      longestSeed = firstSeed + static_cast<int>(i);
    }
  }
  const double n = static_cast<double>(runs.size());
  std::printf("| %s | %zu | %d (%.1f%%) | %d (%.1f%%) | %s | %s | %.0f |\n", describe(variant),
              runs.size(), reached, 100.0 * reached / n, ended, 100.0 * ended / n,
              spread(clicks, 0).c_str(), spread(milliseconds, 1).c_str(), allMilliseconds / n);
  std::string gaveUp;
  for (const auto& [step, count] : gaveUpAt) {
    gaveUp += std::string(" ") + (step.second ? "walk before " : "") + std::to_string(step.first) +
              " x" + std::to_string(count) + ";";
  }
  std::fprintf(stderr,
               "%s: %d runs made afresh in %.1f s of CPU\n"
               "  longest walk that ended: %lld turns (step %d, seed %d)\n"
               "  gave up at step:%s\n"
               "  end reached with seeds:%s\n",
               describe(variant), runAfresh, seconds,
               static_cast<long long>(longest.longestWalkTurns), longest.longestWalkStep,
               longestSeed, gaveUp.empty() ? " none" : gaveUp.c_str(), seedsReached.c_str());
  if (!asWritten.empty()) {
    std::fprintf(stderr, "  on the same scrambles as the script as written: +%d, -%d\n", gained,
                 lost);
  }
}

// Runs every seed for the script as written. A variant's run that would give up before the first
// step the variant changes is the as-written run again (same scramble, same draws, same steps),
// so it is taken from there instead of being made again.
void analyse(const std::vector<ScriptVariant>& variants, const Options& options) {
  std::vector<Run> asWritten;
  for (const ScriptVariant variant : variants) {
    const double started = cpuMilliseconds();
    std::vector<Run> runs;
    int runAfresh = 0;
    for (int i = 0; i < options.runs; ++i) {
      const bool shared = !asWritten.empty() && !asWritten[i].everyWalkEnded &&
                          asWritten[i].gaveUpAt < firstStepChanged(variant);
      if (shared) {
        runs.push_back(asWritten[i]);
      } else {
        runs.push_back(runOnce(variant, options.firstSeed + i, options));
        ++runAfresh;
      }
    }
    report(variant, runs, asWritten, runAfresh, options.firstSeed,
           (cpuMilliseconds() - started) / 1e3);
    if (variant == SolverScript::kAsWritten) {
      asWritten = runs;
    }
  }
}

bool parse(int argc, char* argv[], Options& options) {
  for (int i = 1; i < argc; ++i) {
    const bool hasValue = i + 1 < argc;
    if (std::strcmp(argv[i], "--runs") == 0 && hasValue) {
      options.runs = std::atoi(argv[++i]);
    } else if (std::strcmp(argv[i], "--first-seed") == 0 && hasValue) {
      options.firstSeed = std::atoi(argv[++i]);
    } else if (std::strcmp(argv[i], "--bound") == 0 && hasValue) {
      options.bound = std::atoi(argv[++i]);
    } else if (std::strcmp(argv[i], "--pump") == 0 && hasValue) {
      const char* pump = argv[++i];
      if (std::strcmp(pump, "qt") != 0 && std::strcmp(pump, "none") != 0) {
        return false;
      }
      options.qtPump = std::strcmp(pump, "qt") == 0;
    } else if (std::strcmp(argv[i], "--chosen-only") == 0) {
      options.chosenOnly = true;
    } else {
      return false;
    }
  }
  return options.runs > 0 && options.bound > 0;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QApplication app(argc, argv);
  Options options;
  if (!parse(argc, argv, options)) {
    std::fprintf(stderr,
                 "usage: solver_analysis [--runs N] [--first-seed S] [--bound TURNS] "
                 "[--pump none|qt] [--chosen-only]\n");
    return 2;
  }
  std::fprintf(stderr, "%d seeded scrambles per variant from seed %d, turn bound %d, %s pump\n",
               options.runs, options.firstSeed, options.bound, options.qtPump ? "Qt" : "no-op");
  std::printf(
      "| variant | runs | end reached | every walk ended | clicks when every walk ended (median "
      "/ 90%% / max) | CPU ms when every walk ended (median / 90%% / max) | CPU ms per run, all "
      "runs (mean) |\n|---|---|---|---|---|---|---|\n");
  std::vector<ScriptVariant> variants{SolverScript::kChosen};
  if (!options.chosenOnly) {
    variants = {SolverScript::kAsWritten,
                {.step57PassesOver16 = true, .blankWalkBeforePairs = false},
                {.step57PassesOver16 = false, .blankWalkBeforePairs = true},
                {.step57PassesOver16 = true, .blankWalkBeforePairs = true}};
  }
  analyse(variants, options);
  return 0;
}
