// The benchmark's own side: starts the measuring process once per platform and gathers its figures.
#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <optional>

#include "bench/timing_table.h"

namespace morvane::bench {

// Runs this program in measuring mode with `environment` and collects what it reports; nothing
// when it fails.
std::optional<PlatformReport> runMeasuringProcess(const QProcessEnvironment& environment, int runs);

// Measures on Qt's offscreen platform, then under an Xvfb of its own, and prints the table. Returns
// the exit status: not 0 when a platform could not be measured.
int compareOnBothPlatforms(int runs);

}  // namespace morvane::bench
