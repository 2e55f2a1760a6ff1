// Processes through POSIX and /proc.
#include "startup_bench_process.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

namespace startup_bench {

namespace {

struct ProcessInfo {
  pid_t parent = 0;
  char state = '?';
  std::string name;
  double cpuSeconds = 0;  // its own, and that of the children it has reaped
};

// A snapshot taken one process at a time: one that ends between the listing and the reading of its
// stat file is left out.
std::map<pid_t, ProcessInfo> allProcesses() {
  std::map<pid_t, ProcessInfo> processes;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) {
      continue;
    }
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    if (!std::getline(stat, line)) {
      continue;
    }
    // pid (name) state ppid ...; the name may hold spaces and brackets.
    const auto open = line.find('(');
    // The last bracket ends the name, since the name may hold brackets itself: in "12 (a) b) S 1"
    // the name is "a) b".
    const auto close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos) {
      continue;
    }
    std::istringstream rest(line.substr(close + 2));
    char state;
    pid_t parent;
    rest >> state >> parent;
    std::string skipped;
    for (int field = 0; field < 9; ++field) {  // up to utime
      rest >> skipped;
    }
    double utime = 0, stime = 0, cutime = 0, cstime = 0;
    rest >> utime >> stime >> cutime >> cstime;
    // The four times are in clock ticks: at 100 ticks a second, a sum of 250 gives 2.5 seconds.
    processes[std::stoi(name)] = {
        parent, state, line.substr(open + 1, close - open - 1),
        (utime + stime + cutime + cstime) / static_cast<double>(sysconf(_SC_CLK_TCK))};
  }
  return processes;
}

long pssKiB(pid_t pid) {
  std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
  std::string line;
  while (std::getline(rollup, line)) {
    // The colon keeps out longer keys such as Pss_Anon. A process that has ended, or whose file
    // cannot be read, counts as 0.
    if (line.starts_with("Pss:")) {
      return std::stol(line.substr(4));
    }
  }
  return 0;
}

// `root` and its descendants.
std::vector<std::pair<pid_t, ProcessInfo>> tree(pid_t root) {
  const std::map<pid_t, ProcessInfo> processes = allProcesses();
  std::vector<std::pair<pid_t, ProcessInfo>> found;
  for (const auto& [pid, info] : processes) {
    // Climbs from each process through its parents until it meets root, pid 1 or a parent absent
    // from the snapshot. With 30 under 20 under 10, tree(10) finds all three, root included.
    for (pid_t ancestor = pid; ancestor > 1;) {
      if (ancestor == root) {
        found.emplace_back(pid, info);
        break;
      }
      const auto up = processes.find(ancestor);
      ancestor = up == processes.end() ? 0 : up->second.parent;
    }
  }
  return found;
}

}  // namespace

void adoptOrphans() {
  // killStrayChildren() looks for processes whose parent is this one, so orphans are found there
  // only if this was called before they lost their parent.
  prctl(PR_SET_CHILD_SUBREAPER, 1);
}

bool putObserverFirst() {
  return setpriority(PRIO_PROCESS, 0, -10) == 0;
}

pid_t launch(const std::vector<std::string>& command, const std::vector<std::string>& environment,
             const std::string& folder) {
  std::vector<char*> argv;
  for (const std::string& word : command) {
    // The pointers borrow from the caller's strings, which execve only reads; both arrays must end
    // in a null pointer.
    argv.push_back(const_cast<char*>(word.c_str()));
  }
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (const std::string& variable : environment) {
    envp.push_back(const_cast<char*>(variable.c_str()));
  }
  envp.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    // The child inherits the niceness of the thread that forks, so the lead taken by
    // putObserverFirst() is given up here.
    setpriority(PRIO_PROCESS, 0, 0);
    freopen("/dev/null", "w", stdout);
    freopen("/dev/null", "w", stderr);
    if (chdir(folder.c_str()) != 0) {
      _exit(126);
    }
    // There is no search of PATH, and a relative path is resolved from folder, after the chdir.
    // execve returns only on failure; _exit then leaves without running the parent's exit handlers
    // or flushing its copied buffers.
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  return pid;
}

long treePssKiB(pid_t root) {
  long total = 0;
  for (const auto& [pid, info] : tree(root)) {
    total += pssKiB(pid);
  }
  return total;
}

double treeCpuSeconds(pid_t root) {
  double total = 0;
  for (const auto& [pid, info] : tree(root)) {
    // Nothing is counted twice: a child's time passes into its parent's figures only when it is
    // reaped, and it then leaves /proc.
    total += info.cpuSeconds;
  }
  return total;
}

double mainThreadCpuMilliseconds(pid_t pid) {
  // The scheduler's own account: nanoseconds on a processor first.
  std::ifstream schedstat("/proc/" + std::to_string(pid) + "/schedstat");
  long long onCpu = 0;
  schedstat >> onCpu;
  return static_cast<double>(onCpu) / 1e6;
}

std::optional<int> waitForExit(pid_t pid, Clock::time_point deadline) {
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (Clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return std::nullopt;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // An end by signal is told apart by adding 128, as shells do: signal 11 gives 139.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::vector<std::string> killStrayChildren(pid_t expected) {
  std::vector<std::string> strays;
  for (const auto& [pid, info] : allProcesses()) {
    // The expected child is neither killed nor reaped, so waitForExit() can still collect its
    // status.
    if (info.parent != getpid() || pid == expected) {
      continue;
    }
    if (info.state != 'Z') {  // a helper that has ended only waits to be reaped
      strays.push_back(info.name + " (" + std::to_string(pid) + ")");
      kill(pid, SIGKILL);
    }
    // Waits for the killed child to end, and collects one that had already ended.
    waitpid(pid, nullptr, 0);
  }
  return strays;
}

}  // namespace startup_bench
