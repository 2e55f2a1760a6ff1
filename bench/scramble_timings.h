// The measuring side of the benchmark: runs inside a process started on one platform and reports
// each run's figures on its standard output.
#pragma once

namespace morvane::bench {

// Makes `runs` runs, each a full scramble in Form1 followed by the same moves without event
// pumping and in a bare window, and an idle event pump. Writes one line "<measure key> <wall
// nanoseconds> <processor nanoseconds>" per measure and run, and one "moves <count>" per run.
// Returns the process's exit status: not 0 when a replay did not end on the board Morvane's
// scramble left, since the figures would then not compare.
int measureScrambles(int runs);

}  // namespace morvane::bench
