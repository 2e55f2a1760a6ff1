// One run of each measure on the platform this process was started on.
#include "bench/scramble_timings.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <stdexcept>
#include <vector>

#include "app/built_in_picture.h"
#include "app/form1.h"
#include "bench/bare_board.h"
#include "bench/draw_recording.h"
#include "bench/no_event_pump.h"
#include "bench/no_settings.h"
#include "bench/no_volumes.h"
#include "bench/no_web.h"
#include "bench/stopwatch.h"
#include "bench/timing_table.h"
#include "board/scramble.h"
#include "platform/clock_seeded_random.h"
#include "platform/qt_event_pump.h"
#include "platform/qt_message_boxes.h"
#include "platform/system_clock.h"

namespace morvane::bench {

namespace {

// Polling every 10 ms for at most 5000 ms gives a window about 500 chances to appear; the 200 ms
// come on top, once it has.
constexpr int kExposeWaitMilliseconds = 5000;
constexpr int kExposePollMilliseconds = 10;
constexpr int kQuietMilliseconds = 200;

// Blocks the caller but keeps handling events, so exposes and paints get through meanwhile. The
// timer has the local loop as its receiver, so it can't fire into a loop that is gone.
void runEventLoopFor(int milliseconds) {
  QEventLoop loop;
  QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
  loop.exec();
}

// A measurement starts on a window that is on screen, drawn whole and quiet.
void settle(QWidget& window) {
  QElapsedTimer waited;
  waited.start();
  // The handle is null until the widget has a native window, so it is tested before each isExposed
  // call.
  while (waited.elapsed() < kExposeWaitMilliseconds &&
         (window.windowHandle() == nullptr || !window.windowHandle()->isExposed())) {
    runEventLoopFor(kExposePollMilliseconds);
  }
  // The loop above ends on exposure or on timeout, so the state is tested again to tell the two
  // apart. The exception ends the whole measurement through the catch in measureScrambles.
  if (window.windowHandle() == nullptr || !window.windowHandle()->isExposed()) {
    throw std::runtime_error("the window was never exposed");
  }
  runEventLoopFor(kQuietMilliseconds);
}

// Tiles are numbered from 1, so slot 0 keeps its initial value in every BoxPlaces and doesn't
// affect comparisons.
BoxPlaces placesOf(const Board& board) {
  BoxPlaces places;
  for (int t = 1; t <= kTileCount; ++t) {
    places.tiles[static_cast<std::size_t>(t)] = board.tile(t).geometry();
  }
  places.blank = board.blank().geometry();
  return places;
}

// Besides its own figures, a run carries what the two replays need: the draws to repeat, the size
// and start for the bare window, and the end both must reach.
struct MorvaneRun {
  Sample scramble;
  Sample idlePump;
  std::vector<float> draws;
  QSize windowSize;
  BoxPlaces start;
  BoxPlaces end;
};

// The scramble as the program runs it: the real window on the real services.
MorvaneRun timeMorvaneScramble() {
  QtEventPump pump;
  QtMessageBoxes boxes;
  SystemClock clock;
  ClockSeededRandom generator(clock);
  DrawRecorder random(generator);
  NoSettings settings;
  NoWebView web;
  NoShellOpen shell;
  NoVolumes volumes;
  Form1 form(Services{pump, boxes, clock, random, settings, web, shell, volumes});
  // The boxes must exist before the form, which takes them in its Services, so the parent can only
  // be set afterwards.
  boxes.setParentWindow(&form);
  form.load();
  settle(form);

  MorvaneRun run;
  run.windowSize = form.size();
  // The places are read outside the timed stretch, here before the stopwatch starts and below
  // after it is read.
  run.start = placesOf(form.controls().board);
  Stopwatch stopwatch;
  form.scramble().run();
  run.scramble = stopwatch.elapsed();
  run.end = placesOf(form.controls().board);
  run.draws = random.draws();

  // The same number of pumps on the same window with nothing left to draw.
  settle(form);
  // Restarted only after settle, whose wait of at least 200 ms would otherwise count as pumping.
  stopwatch.restart();
  for (int step = 0; step < Scramble::kSteps; ++step) {
    pump.pump();
  }
  run.idlePump = stopwatch.elapsed();
  return run;
}

// The same scramble in the same window, with a pump that lets nothing run: no move is drawn.
Sample timeWithoutEventPumping(const MorvaneRun& recorded) {
  NoEventPump pump;
  QtMessageBoxes boxes;
  SystemClock clock;
  ClockSeededRandom generator(clock);
  DrawReplayer random(generator, recorded.draws);
  NoSettings settings;
  NoWebView web;
  NoShellOpen shell;
  NoVolumes volumes;
  Form1 form(Services{pump, boxes, clock, random, settings, web, shell, volumes});
  boxes.setParentWindow(&form);
  form.load();
  settle(form);

  Stopwatch stopwatch;
  form.scramble().run();
  // Read before the boards are compared, so the check costs the figure nothing.
  const Sample elapsed = stopwatch.elapsed();
  if (placesOf(form.controls().board) != recorded.end) {
    throw std::runtime_error("the scramble without event pumping made other moves");
  }
  return elapsed;
}

struct BareRun {
  Sample elapsed;
  int moves = 0;
};

// The same moves in the bare window, with one event pump before each as the scramble does.
BareRun timeBareWindow(const MorvaneRun& recorded) {
  // Draws become tile numbers before the clock starts, so the bare figure leaves out that
  // conversion.
  std::vector<std::int16_t> tiles;
  tiles.reserve(recorded.draws.size());
  for (float r : recorded.draws) {
    tiles.push_back(Scramble::tileForDraw(r));
  }
  BareBoard board(recorded.windowSize, recorded.start, morvane::builtInPicture());
  board.show();
  settle(board);

  BareRun run;
  Stopwatch stopwatch;
  run.moves = board.replay(tiles);
  run.elapsed = stopwatch.elapsed();
  if (board.places() != recorded.end) {
    throw std::runtime_error("the bare window made other moves");
  }
  return run;
}

void report(Measure measure, const Sample& sample) {
  std::printf("%s %lld %lld\n", qPrintable(keyOf(measure)),
              static_cast<long long>(sample.wallNanoseconds),
              static_cast<long long>(sample.processorNanoseconds));
  // Standard output is fully buffered when it isn't a terminal; flushing hands each line to a
  // reader at once and keeps it if a later step fails.
  std::fflush(stdout);
}

void reportMoves(int moves) {
  std::printf("%s %d\n", kMovesKey, moves);
  std::fflush(stdout);
}

}  // namespace

int measureScrambles(int runs) {
  try {
    for (int run = 0; run < runs; ++run) {
      // Must come first in each run, as both replays take its draws and end places. A failure
      // later in the run leaves the lines already written in place, so output may stop partway
      // through a run.
      const MorvaneRun morvane = timeMorvaneScramble();
      report(Measure::MorvaneScramble, morvane.scramble);
      report(Measure::IdlePump, morvane.idlePump);
      report(Measure::NoEventPumping, timeWithoutEventPumping(morvane));
      const BareRun bare = timeBareWindow(morvane);
      report(Measure::BareWindow, bare.elapsed);
      reportMoves(bare.moves);
    }
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "scramble_bench: %s\n", failure.what());
    return 1;
  }
  return 0;
}

}  // namespace morvane::bench
