// The startup bench's processes: launching a program, its process tree's memory, and what it left
// behind when it ended.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace startup_bench {

using Clock = std::chrono::steady_clock;

// Makes orphans of the launched programs this process's children, so that a helper process that
// outlives its program can be found.
void adoptOrphans();

// Puts this thread, and the threads it starts from now on, before the programs measured whenever
// both want a processor (nice -10; false where that is not allowed, and nothing changes). On two
// cores a program's own threads would otherwise decide when the bench reads the map and the
// replies to its pings, which made the map's figure move with the program's work after it.
bool putObserverFirst();

// Starts `command` in `folder` with nothing but `environment`, at the usual priority.
pid_t launch(const std::vector<std::string>& command, const std::vector<std::string>& environment,
             const std::string& folder);

// The proportional set size of a process and all its descendants, in KiB.
long treePssKiB(pid_t root);

// The processor time of a process and all its descendants, in seconds, with that of the children
// they have reaped: a helper that has ended still counts.
double treeCpuSeconds(pid_t root);

// The processor time a process's main thread has had so far, in ms: the window maps when the main
// thread has done its part, so this is the work on the way to the map, whatever the load.
double mainThreadCpuMilliseconds(pid_t pid);

// The exit status once the process has ended, or nothing when it had not by the deadline (it is
// then killed).
std::optional<int> waitForExit(pid_t pid, Clock::time_point deadline);

// This process's living children other than `expected`: helpers left running by an ended
// program. They are killed; the ended ones are reaped.
std::vector<std::string> killStrayChildren(pid_t expected);

}  // namespace startup_bench
