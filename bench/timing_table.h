// What the benchmark measures, the names the measuring process reports them under, and the table
// that sets the platforms side by side.
#pragma once

#include <QString>
#include <QStringView>
#include <QtGlobal>
#include <array>
#include <map>
#include <optional>
#include <vector>

#include "bench/stopwatch.h"

namespace morvane::bench {

enum class Measure { MorvaneScramble, NoEventPumping, BareWindow, IdlePump };

inline constexpr std::array kMeasures{Measure::MorvaneScramble, Measure::NoEventPumping,
                                      Measure::BareWindow, Measure::IdlePump};

QString keyOf(Measure measure);
std::optional<Measure> measureOfKey(QStringView key);

// The name the count of steps that moved a tile is reported under.
inline constexpr char kMovesKey[] = "moves";

// The whole of each run, in the order the runs were made.
using Timings = std::map<Measure, std::vector<Sample>>;

struct PlatformReport {
  Timings timings;
  std::vector<qint64> moves;  // steps of each run that moved a tile; the others draw nothing
};

struct PlatformColumn {
  QString title;
  PlatformReport report;
};

// Wall time, then processor time: microseconds per step, median over the runs with their range,
// and the ratio of Morvane's scramble to the bare window's, run by run (median and range) and of
// the least runs.
QString renderTable(const std::vector<PlatformColumn>& columns, int steps, int runs);

}  // namespace morvane::bench
