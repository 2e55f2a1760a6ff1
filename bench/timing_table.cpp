// The names of the measures and the table of figures.
#include "bench/timing_table.h"

#include <QStringList>
#include <algorithm>

namespace morvane::bench {

namespace {

constexpr double kTargetRatio = 1.3;
constexpr int kTitleWidth = 42;
constexpr int kColumnWidth = 24;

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

double microsecondsPerStep(double nanoseconds, int steps) {
  return nanoseconds / 1000.0 / steps;
}

QString cellFor(const Timings& timings, Measure measure, int steps) {
  const auto found = timings.find(measure);
  if (found == timings.end() || found->second.empty()) {
    return QStringLiteral("-");
  }
  const std::vector<qint64>& runs = found->second;
  const auto [least, most] = std::minmax_element(runs.begin(), runs.end());
  return QStringLiteral("%1 [%2-%3]")
      .arg(microsecondsPerStep(*medianOf(runs), steps), 0, 'f', 1)
      .arg(microsecondsPerStep(static_cast<double>(*least), steps), 0, 'f', 1)
      .arg(microsecondsPerStep(static_cast<double>(*most), steps), 0, 'f', 1);
}

// A title, then one cell per platform, in aligned columns.
QString tableRow(const QString& title, const QStringList& cells) {
  QString row = title.leftJustified(kTitleWidth);
  for (const QString& cell : cells) {
    row += cell.leftJustified(kColumnWidth);
  }
  while (row.endsWith(QLatin1Char(' '))) {
    row.chop(1);
  }
  return row;
}

// Each run's Morvane scramble over the bare window's of the same run, which ran moments later on
// the same moves: pairs share the machine's load as far as anything can.
QString ratioCellFor(const Timings& timings) {
  const auto morvane = timings.find(Measure::MorvaneScramble);
  const auto bare = timings.find(Measure::BareWindow);
  if (morvane == timings.end() || bare == timings.end()) {
    return QStringLiteral("-");
  }
  std::vector<double> ratios;
  for (std::size_t run = 0; run < morvane->second.size() && run < bare->second.size(); ++run) {
    if (bare->second[run] > 0) {
      ratios.push_back(static_cast<double>(morvane->second[run]) /
                       static_cast<double>(bare->second[run]));
    }
  }
  const auto median = medianOf(ratios);
  if (!median) {
    return QStringLiteral("-");
  }
  const auto [least, most] = std::minmax_element(ratios.begin(), ratios.end());
  return QStringLiteral("%1x [%2-%3]")
      .arg(*median, 0, 'f', 2)
      .arg(*least, 0, 'f', 2)
      .arg(*most, 0, 'f', 2);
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

std::optional<Measure> measureOfKey(QStringView key) {
  for (Measure measure : kMeasures) {
    if (key == keyOf(measure)) {
      return measure;
    }
  }
  return std::nullopt;
}

QString renderTable(const std::vector<PlatformColumn>& columns, int steps, int runs) {
  QStringList lines;
  lines << QStringLiteral("Microseconds per step, median [least-most] of %1 runs of %2 steps")
               .arg(runs)
               .arg(steps);
  QStringList titles;
  for (const PlatformColumn& column : columns) {
    titles << column.title;
  }
  lines << tableRow(QString(), titles);
  for (Measure measure : kMeasures) {
    QStringList cells;
    for (const PlatformColumn& column : columns) {
      cells << cellFor(column.report.timings, measure, steps);
    }
    lines << tableRow(titleOf(measure), cells);
  }
  QStringList moves;
  QStringList ratios;
  for (const PlatformColumn& column : columns) {
    const auto median = medianOf(column.report.moves);
    moves << (median ? QString::number(*median, 'f', 0) : QStringLiteral("-"));
    ratios << ratioCellFor(column.report.timings);
  }
  lines << tableRow(QStringLiteral("steps that moved a tile"), moves);
  lines << tableRow(QStringLiteral("Morvane / toolkit floor, run by run"), ratios);
  lines << QStringLiteral("Target: Morvane within %1x of the toolkit floor under Xvfb.")
               .arg(kTargetRatio, 0, 'f', 1);
  return lines.join(QLatin1Char('\n'));
}

}  // namespace morvane::bench
