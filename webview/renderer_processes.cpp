// Read through /proc, which needs no permission beyond the user's own for the counters used here:
// the renderers may run in a sandbox that keeps the program from their memory maps.
#include "webview/renderer_processes.h"

#include <dirent.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace morvane {

namespace {

// Through the system calls themselves: the C library's header for them declares them without C
// linkage on this system.
int openProcessDescriptor(pid_t pid) {
  return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
}

void signalThroughDescriptor(int descriptor, int signal) {
  ::syscall(SYS_pidfd_send_signal, descriptor, signal, nullptr, 0);
}

// The start of a file of /proc, read in one call: the files read here are made whole by the
// system at each read, and what is needed of them lies in their first few KiB. Empty once the
// process has ended. Plain system calls: this runs every few seconds for the whole session.
std::string_view readStart(pid_t pid, const char* file, std::span<char> buffer) {
  std::array<char, 64> path{};
  std::snprintf(path.data(), path.size(), "/proc/%d/%s", static_cast<int>(pid), file);
  const int descriptor = ::open(path.data(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) {
    return {};
  }
  const ssize_t length = ::read(descriptor, buffer.data(), buffer.size());
  ::close(descriptor);
  return length > 0 ? std::string_view(buffer.data(), static_cast<std::size_t>(length))
                    : std::string_view();
}

std::int64_t numberAt(std::string_view text) {
  std::int64_t value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

// A thread of `pid` is named `name` (as the system keeps it: its first 15 bytes).
bool runsThreadNamed(pid_t pid, std::string_view name) {
  std::array<char, 64> path{};
  std::snprintf(path.data(), path.size(), "/proc/%d/task", static_cast<int>(pid));
  DIR* tasks = ::opendir(path.data());
  if (tasks == nullptr) {
    return false;
  }
  bool found = false;
  while (const dirent* task = ::readdir(tasks)) {
    if (task->d_name[0] == '.') {
      continue;
    }
    const std::string file = "task/" + std::string(task->d_name) + "/comm";
    std::array<char, 32> comm{};
    std::string_view text = readStart(pid, file.c_str(), comm);
    if (!text.empty() && text.back() == '\n') {
      text.remove_suffix(1);
    }
    if (text == name) {
      found = true;
      break;
    }
  }
  ::closedir(tasks);
  return found;
}

std::optional<ProcessStatus> statusOf(pid_t pid) {
  std::array<char, 1024> buffer{};
  return parseStatus(readStart(pid, "stat", buffer));
}

std::optional<pid_t> parentOf(pid_t pid) {
  const std::optional<ProcessStatus> status = statusOf(pid);
  return status ? std::optional<pid_t>(status->parent) : std::nullopt;
}

// The value the engine gives its renderers, at least, in /proc/<pid>/oom_score_adj.
constexpr int kLowestRendererScore = 300;

std::optional<int> outOfMemoryScore(pid_t pid) {
  std::array<char, 32> buffer{};
  const std::string_view text = readStart(pid, "oom_score_adj", buffer);
  int score = 0;
  if (std::from_chars(text.data(), text.data() + text.size(), score).ec != std::errc()) {
    return std::nullopt;
  }
  return score;
}

// The number a field of /proc/<pid>/status holds ("\nRssAnon:", say), or -1 where it has none.
std::int64_t statusField(std::string_view status, std::string_view field) {
  const auto at = status.find(field);
  if (at == std::string_view::npos) {
    return -1;
  }
  std::string_view value = status.substr(at + field.size());
  value.remove_prefix(std::min(value.find_first_not_of(" \t"), value.size()));
  return numberAt(value);
}

// The times a thread has waited of its own accord, from its status, or -1.
std::int64_t voluntarySwitches(std::string_view status) {
  return statusField(status, "\nvoluntary_ctxt_switches:");
}

// The pages resident in memory, from a statm file as read (its second field), or -1 when it is
// empty (the process has ended).
std::int64_t residentPagesIn(std::string_view statm) {
  const auto space = statm.find(' ');
  return space == std::string_view::npos ? -1 : numberAt(statm.substr(space + 1));
}

// Brings its processor time and its main thread's waits up to date; false once it has ended.
// The process's status shows its main thread's own switches, not those of its other threads.
bool readCounters(RendererProcess& renderer) {
  std::array<char, 1024> line{};
  const std::optional<ProcessStatus> status = parseStatus(renderer.stat.read(line));
  if (!status) {
    return false;
  }
  const bool firstRead = renderer.mainThreadWaits < 0;
  renderer.ticksSinceLastRead =
      firstRead ? status->processorTicks : status->processorTicks - renderer.processorTicks;
  renderer.processorTicks = status->processorTicks;
  const std::optional<ProcessStatus> mainThread = parseStatus(renderer.mainThreadStat.read(line));
  const std::int64_t mainThreadTicks = mainThread ? mainThread->processorTicks : 0;
  renderer.mainThreadTicksSinceLastRead =
      firstRead ? mainThreadTicks : mainThreadTicks - renderer.mainThreadTicks;
  renderer.mainThreadTicks = mainThreadTicks;
  std::array<char, 4096> statusText{};
  const std::int64_t waits = voluntarySwitches(renderer.status.read(statusText));
  renderer.mainThreadWaitedSinceLastRead = firstRead || waits != renderer.mainThreadWaits;
  renderer.mainThreadWaits = std::max<std::int64_t>(waits, 0);
  std::array<char, 128> statm{};
  renderer.residentPages = std::max<std::int64_t>(residentPagesIn(renderer.memory.read(statm)), 0);
  return true;
}

}  // namespace

// From /proc/<pid>/stat, whose fields after the command name (which may hold spaces and
// parentheses) are the state, the parent, ... the user and system times as the 12th and 13th, and
// those of the collected children as the 14th and 15th, and the number of threads as the 18th.
std::optional<ProcessStatus> parseStatus(std::string_view line) {
  const auto nameEnd = line.rfind(')');
  if (nameEnd == std::string_view::npos) {
    return std::nullopt;
  }
  line.remove_prefix(nameEnd + 1);
  std::array<std::int64_t, 18> fields{};
  for (std::size_t i = 0; i < fields.size() && !line.empty(); ++i) {
    line.remove_prefix(std::min(line.find_first_not_of(' '), line.size()));
    const auto end = std::min(line.find(' '), line.size());
    fields[i] = numberAt(line.substr(0, end));
    line.remove_prefix(end);
  }
  return ProcessStatus{static_cast<pid_t>(fields[1]), fields[11] + fields[12],
                       fields[13] + fields[14], fields[17]};
}

// A process forked from the zygote may write its own command line over the zygote's, separated by
// spaces rather than nulls.
std::string kindOf(pid_t pid) {
  std::array<char, 1024> buffer{};
  constexpr std::string_view kType = "--type=";
  for (std::string_view rest = readStart(pid, "cmdline", buffer); !rest.empty();) {
    const auto end = rest.find_first_of(std::string_view("\0 ", 2));
    if (const std::string_view word = rest.substr(0, end); word.starts_with(kType)) {
      return std::string(word.substr(kType.size()));
    }
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  }
  return {};
}

std::int64_t bytesHeld(const RendererProcess& renderer) {
  std::array<char, 4096> buffer{};
  const std::string_view status = renderer.status.read(buffer);
  std::int64_t kibibytes = 0;
  for (const std::string_view field :
       {std::string_view("\nRssAnon:"), std::string_view("\nRssShmem:")}) {
    kibibytes += std::max<std::int64_t>(statusField(status, field), 0);
  }
  return kibibytes * 1024;
}

std::optional<EndableProcess> EndableProcess::open(pid_t pid, pid_t parent) {
  if (pid <= 0) {
    return std::nullopt;
  }
  const int descriptor = openProcessDescriptor(pid);
  if (descriptor < 0) {
    return std::nullopt;
  }
  // Read after the descriptor was taken: if the number is still the child of `parent`, the
  // descriptor holds that child. Had it ended and its number gone to another process since, the
  // descriptor would hold the ended one, which no signal reaches.
  EndableProcess process(descriptor, pid);
  if (parentOf(pid) != parent) {
    return std::nullopt;
  }
  return process;
}

EndableProcess::EndableProcess(EndableProcess&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)), pid_(other.pid_) {}

EndableProcess& EndableProcess::operator=(EndableProcess&& other) noexcept {
  if (this != &other) {
    if (descriptor_ >= 0) {
      ::close(descriptor_);
    }
    descriptor_ = std::exchange(other.descriptor_, -1);
    pid_ = other.pid_;
  }
  return *this;
}

EndableProcess::~EndableProcess() {
  if (descriptor_ >= 0) {
    ::close(descriptor_);
  }
}

void EndableProcess::end() const {
  if (descriptor_ >= 0) {
    signalThroughDescriptor(descriptor_, SIGKILL);
  }
}

std::optional<pid_t> zygoteOf(pid_t renderer) {
  if (renderer <= 0) {
    return std::nullopt;
  }
  const std::optional<pid_t> parent = parentOf(renderer);
  if (!parent || *parent == getpid() || kindOf(*parent) != "zygote") {
    return std::nullopt;
  }
  return parent;
}

ProcessFile::ProcessFile(pid_t pid, const char* name) {
  std::array<char, 64> path{};
  std::snprintf(path.data(), path.size(), "/proc/%d/%s", static_cast<int>(pid), name);
  descriptor_ = ::open(path.data(), O_RDONLY | O_CLOEXEC);
}

ProcessFile::ProcessFile(ProcessFile&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)) {}

ProcessFile& ProcessFile::operator=(ProcessFile&& other) noexcept {
  if (this != &other) {
    if (descriptor_ >= 0) {
      ::close(descriptor_);
    }
    descriptor_ = std::exchange(other.descriptor_, -1);
  }
  return *this;
}

ProcessFile::~ProcessFile() {
  if (descriptor_ >= 0) {
    ::close(descriptor_);
  }
}

std::string_view ProcessFile::read(std::span<char> buffer) const {
  const ssize_t length =
      descriptor_ < 0 ? -1 : ::pread(descriptor_, buffer.data(), buffer.size(), 0);
  return length > 0 ? std::string_view(buffer.data(), static_cast<std::size_t>(length))
                    : std::string_view();
}

// The children the zygote's main thread started. The zygote forks from its one thread: a process
// that forks cannot have others.
ZygoteRenderers::ZygoteRenderers(pid_t zygote)
    : zygote_(zygote),
      zygoteScore_(outOfMemoryScore(zygote).value_or(0)),
      children_(zygote, ("task/" + std::to_string(zygote) + "/children").c_str()),
      stat_(zygote, "stat") {
  std::array<char, 1024> line{};
  if (const std::optional<ProcessStatus> status = parseStatus(stat_.read(line))) {
    endedChildrenTicksAtStart_ = status->endedChildrenTicks;
  }
}

bool ZygoteRenderers::isRenderer(pid_t child) const {
  if (zygoteScore_ < kLowestRendererScore) {
    return outOfMemoryScore(child).value_or(0) >= kLowestRendererScore;
  }
  return runsThreadNamed(child, "Compositor");
}

const std::vector<RendererProcess>& ZygoteRenderers::read(pid_t pageRenderer) {
  // Read before the children: a child missing from the list below ended before it, and what it
  // used is either in this count or in the next.
  std::array<char, 1024> line{};
  const std::optional<ProcessStatus> zygoteStatus = parseStatus(stat_.read(line));
  std::vector<pid_t> children;
  std::array<char, 4096> buffer{};
  childrenAsRead_ = children_.read(buffer);
  for (std::string_view list = childrenAsRead_; !list.empty();) {
    const auto end = list.find(' ');
    if (const std::int64_t child = numberAt(list.substr(0, end)); child > 0) {
      children.push_back(static_cast<pid_t>(child));
    }
    list = end == std::string_view::npos ? std::string_view() : list.substr(end + 1);
  }
  std::erase_if(renderers_, [&](RendererProcess& renderer) {
    if (std::find(children.begin(), children.end(), renderer.process.pid()) != children.end() &&
        readCounters(renderer)) {
      return false;
    }
    lastReadTicksOfEnded_ += renderer.processorTicks;
    return true;
  });
  // Past what the ended renderers had used when last read, the count holds their time since and
  // all of the children never read. Until the zygote collects a renderer that was read, the count
  // may lag behind: only what it shows beyond its highest so far is new.
  endedTicksSinceLastRead_ = 0;
  if (zygoteStatus) {
    const std::int64_t beyondReadings =
        zygoteStatus->endedChildrenTicks - endedChildrenTicksAtStart_ - lastReadTicksOfEnded_;
    endedTicksSinceLastRead_ =
        std::max<std::int64_t>(beyondReadings - endedTicksBeyondReadings_, 0);
    endedTicksBeyondReadings_ = std::max(endedTicksBeyondReadings_, beyondReadings);
  }
  for (const pid_t child : children) {
    if (std::any_of(renderers_.begin(), renderers_.end(), [child](const RendererProcess& known) {
          return known.process.pid() == child;
        })) {
      continue;
    }
    if (child != pageRenderer && !isRenderer(child)) {
      continue;
    }
    std::optional<EndableProcess> process = EndableProcess::open(child, zygote_);
    if (!process) {
      continue;
    }
    RendererProcess renderer{
        std::move(*process), ProcessFile(child, "stat"), ProcessFile(child, "status"),
        ProcessFile(child, ("task/" + std::to_string(child) + "/stat").c_str()),
        ProcessFile(child, "statm")};
    if (readCounters(renderer)) {
      renderers_.push_back(std::move(renderer));
    }
  }
  return renderers_;
}

ZygoteRenderers::Glance ZygoteRenderers::glance(std::int64_t bytes) const {
  Glance seen;
  std::array<char, 4096> buffer{};
  seen.moved = children_.read(buffer) != childrenAsRead_;
  static const std::int64_t pageSize = ::sysconf(_SC_PAGESIZE);
  for (const RendererProcess& renderer : renderers_) {
    std::array<char, 1024> line{};
    const std::optional<ProcessStatus> status = parseStatus(renderer.stat.read(line));
    const std::int64_t resident = residentPagesIn(renderer.memory.read(line));
    if (!status || resident < 0 || (resident - renderer.residentPages) * pageSize >= bytes) {
      seen.moved = true;
    }
    seen.processorTicks += status ? status->processorTicks : renderer.processorTicks;
  }
  return seen;
}

std::optional<EndableProcess> openRenderer(pid_t renderer) {
  const std::optional<pid_t> zygote = zygoteOf(renderer);
  if (!zygote) {
    return std::nullopt;
  }
  return EndableProcess::open(renderer, *zygote);
}

std::string whyRendererCannotBeEnded(pid_t renderer) {
  const std::optional<pid_t> parent = renderer > 0 ? parentOf(renderer) : std::nullopt;
  if (!parent) {
    return {};  // ended, or not started yet
  }
  if (renderer == getpid()) {
    return "the engine runs its pages in the program's own process";
  }
  if (!zygoteOf(renderer)) {
    return "the engine starts each renderer itself, without its zygote";
  }
  return whyProcessesCannotBeEnded();
}

std::string whyProcessesCannotBeEnded() {
  const int descriptor = openProcessDescriptor(getpid());
  if (descriptor < 0) {
    return std::string("the system refuses process descriptors (") + std::strerror(errno) + ")";
  }
  ::close(descriptor);
  return {};
}

}  // namespace morvane
