// The names of the measures and the tables of figures.
#include "bench/timing_table.h"

#include <QStringList>
#include <algorithm>

namespace morvane::bench {

namespace {

// Quoted in the closing line of the rendered text and nowhere else in this file: no measured ratio
// is compared with it.
constexpr double kTargetRatio = 1.3;
// Widths in characters. They are minimums: leftJustified pads but does not cut here, so a longer
// title or cell pushes the rest of its row to the right.
constexpr int kTitleWidth = 42;
constexpr int kColumnWidth = 24;

// Picks which field of a Sample is read, so one set of cell functions serves both tables.
enum class TimeKind { Wall, Processor };

QString titleOf(Measure measure) {
  switch (measure) {
    case Measure::MorvaneScramble:
      return QStringLiteral("Morvane scramble");
    case Measure::NoEventPumping:
      return QStringLiteral("floor: same moves, no event pumping");
    case Measure::BareWindow:
      return QStringLiteral("toolkit floor: bare window, same moves");
    case Measure::IdlePump:
      return QStringLiteral("one idle event pump");
  }
  return {};
}

qint64 nanosecondsOf(const Sample& sample, TimeKind kind) {
  return kind == TimeKind::Wall ? sample.wallNanoseconds : sample.processorNanoseconds;
}

// Keeps the order of the runs, which ratioCell relies on to pair them. A measure without an entry
// gives an empty vector, and its cell then shows "-".
std::vector<double> nanosecondsOf(const Timings& timings, Measure measure, TimeKind kind) {
  std::vector<double> values;
  if (const auto found = timings.find(measure); found != timings.end()) {
    for (const Sample& sample : found->second) {
      values.push_back(static_cast<double>(nanosecondsOf(sample, kind)));
    }
  }
  return values;
}

// Takes its own copy to sort, so the caller's run order survives. With an even count it averages
// the middle two: 4, 1, 3, 2 sorts to 1, 2, 3, 4 and gives 2.5. Converting before the addition
// keeps the half for integer values too.
template <class Value>
std::optional<double> medianOf(std::vector<Value> values) {
  if (values.empty()) {
    return std::nullopt;
  }
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  if (values.size() % 2 == 1) {
    return static_cast<double>(values[middle]);
  }
  return (static_cast<double>(values[middle - 1]) + static_cast<double>(values[middle])) / 2.0;
}

// "median [least-most]", each shown through `shown`.
template <class Shown>
QString spreadCell(const std::vector<double>& values, Shown shown) {
  const auto median = medianOf(values);
  if (!median) {
    return QStringLiteral("-");
  }
  // The return above also guards this line: on an empty vector both iterators would be end() and
  // could not be dereferenced.
  const auto [least, most] = std::minmax_element(values.begin(), values.end());
  return QStringLiteral("%1 [%2-%3]").arg(shown(*median), shown(*least), shown(*most));
}

QString timeCell(const Timings& timings, Measure measure, TimeKind kind, int steps) {
  // A sample covers a whole run, so it is divided down to one step: 3,000,000 ns over 200 steps is
  // 3000 / 200 = 15.0 microseconds. `steps` must be above 0.
  return spreadCell(nanosecondsOf(timings, measure, kind), [steps](double nanoseconds) {
    return QString::number(nanoseconds / 1000.0 / steps, 'f', 1);
  });
}

// Each run's Morvane scramble over the bare window's of the same run, which ran moments later on
// the same moves: pairs share the machine's load as far as anything can.
QString ratioCell(const Timings& timings, TimeKind kind) {
  const std::vector<double> morvane = nanosecondsOf(timings, Measure::MorvaneScramble, kind);
  const std::vector<double> bare = nanosecondsOf(timings, Measure::BareWindow, kind);
  std::vector<double> ratios;
  // Entries pair by index, and a run that only one of the measures has is left out.
  for (std::size_t run = 0; run < morvane.size() && run < bare.size(); ++run) {
    // A bare time of 0 cannot be a divisor; that pair is dropped and the spread covers the
    // remaining ones.
    if (bare[run] > 0) {
      ratios.push_back(morvane[run] / bare[run]);
    }
  }
  return spreadCell(ratios, [](double ratio) { return QString::number(ratio, 'f', 2) + 'x'; });
}

// The least Morvane scramble over the least bare window: the runs that other work on the machine
// disturbed least.
QString leastRatioCell(const Timings& timings, TimeKind kind) {
  const std::vector<double> morvane = nanosecondsOf(timings, Measure::MorvaneScramble, kind);
  const std::vector<double> bare = nanosecondsOf(timings, Measure::BareWindow, kind);
  if (morvane.empty() || bare.empty()) {
    return QStringLiteral("-");
  }
  // The two minimums may come from different runs. Morvane 12, 10, 15 over bare 8, 10, 9 gives 10
  // / 8 = 1.25x, while the median run by run is 1.50x.
  const double leastBare = *std::min_element(bare.begin(), bare.end());
  if (leastBare <= 0) {
    return QStringLiteral("-");
  }
  return QString::number(*std::min_element(morvane.begin(), morvane.end()) / leastBare, 'f', 2) +
         'x';
}

// A title, then one cell per platform, in aligned columns.
QString tableRow(const QString& title, const QStringList& cells) {
  QString row = title.leftJustified(kTitleWidth);
  for (const QString& cell : cells) {
    row += cell.leftJustified(kColumnWidth);
  }
  // The last column is padded like the others; this removes its trailing blanks.
  while (row.endsWith(QLatin1Char(' '))) {
    row.chop(1);
  }
  return row;
}

QStringList timeTable(const std::vector<PlatformColumn>& columns, TimeKind kind, int steps) {
  QStringList titles;
  for (const PlatformColumn& column : columns) {
    titles << column.title;
  }
  QStringList lines{tableRow(QString(), titles)};
  // kMeasures sets the order of the rows, and a measure missing from it gets none.
  for (Measure measure : kMeasures) {
    QStringList cells;
    for (const PlatformColumn& column : columns) {
      cells << timeCell(column.report.timings, measure, kind, steps);
    }
    lines << tableRow(titleOf(measure), cells);
  }
  QStringList ratios;
  QStringList leastRatios;
  for (const PlatformColumn& column : columns) {
    ratios << ratioCell(column.report.timings, kind);
    leastRatios << leastRatioCell(column.report.timings, kind);
  }
  lines << tableRow(QStringLiteral("Morvane / toolkit floor, run by run"), ratios);
  lines << tableRow(QStringLiteral("Morvane / toolkit floor, least of each"), leastRatios);
  return lines;
}

}  // namespace

QString keyOf(Measure measure) {
  switch (measure) {
    case Measure::MorvaneScramble:
      return QStringLiteral("morvane-scramble");
    case Measure::NoEventPumping:
      return QStringLiteral("no-event-pumping");
    case Measure::BareWindow:
      return QStringLiteral("bare-window");
    case Measure::IdlePump:
      return QStringLiteral("idle-pump");
  }
  return {};
}

// Searches through keyOf, so the two directions cannot disagree. Any other key, kMovesKey among
// them, gives nullopt.
std::optional<Measure> measureOfKey(QStringView key) {
  for (Measure measure : kMeasures) {
    if (key == keyOf(measure)) {
      return measure;
    }
  }
  return std::nullopt;
}

QString renderTable(const std::vector<PlatformColumn>& columns, int steps, int runs) {
  const QString runsAndSteps =
      QStringLiteral("median [least-most] of %1 runs of %2 steps").arg(runs).arg(steps);
  QStringList lines;
  lines << QStringLiteral("Wall time, microseconds per step, ") + runsAndSteps;
  lines << timeTable(columns, TimeKind::Wall, steps);
  lines << QString();
  lines << QStringLiteral("Processor time of the measuring process and the X server, ") +
               QStringLiteral("microseconds per step, ") + runsAndSteps;
  lines << timeTable(columns, TimeKind::Processor, steps);
  lines << QString();
  QStringList moves;
  for (const PlatformColumn& column : columns) {
    // Counts of moves are per run and are not divided by `steps`.
    const auto median = medianOf(column.report.moves);
    moves << (median ? QString::number(*median, 'f', 0) : QStringLiteral("-"));
  }
  lines << tableRow(QStringLiteral("steps that moved a tile (median)"), moves);
  lines << QStringLiteral("Target: Morvane within %1x of the toolkit floor under Xvfb.")
               .arg(kTargetRatio, 0, 'f', 1);
  return lines.join(QLatin1Char('\n'));
}

}  // namespace morvane::bench
