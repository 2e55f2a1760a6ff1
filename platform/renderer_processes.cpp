// Read through /proc, which needs no permission beyond the user's own for the counters used here:
// the renderers may run in a sandbox that keeps the program from their memory maps.
#include "platform/renderer_processes.h"

#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>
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

std::filesystem::path processFolder(pid_t pid) {
  return std::filesystem::path("/proc") / std::to_string(pid);
}

// A process's children, as each of its threads started them. A process that ended meanwhile has
// none.
std::vector<pid_t> children(pid_t pid) {
  std::vector<pid_t> found;
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator(processFolder(pid) / "task", error)) {
    std::ifstream list(task.path() / "children");
    pid_t child = 0;
    while (list >> child) {
      found.push_back(child);
    }
  }
  return found;
}

// The kind of the engine's helper process, as its command line names it ("zygote", "renderer"),
// or empty. A process forked from the zygote may write its own command line over the zygote's,
// separated by spaces rather than nulls; a sandboxed one keeps the zygote's.
std::string kindOf(pid_t pid) {
  std::ifstream file(processFolder(pid) / "cmdline", std::ios::binary);
  const std::string line{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  constexpr std::string_view kType = "--type=";
  for (std::string_view rest = line; !rest.empty();) {
    const auto end = rest.find_first_of(std::string_view("\0 ", 2));
    if (const std::string_view word = rest.substr(0, end); word.starts_with(kType)) {
      return std::string(word.substr(kType.size()));
    }
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  }
  return {};
}

// The fields of /proc/<pid>/stat after the command name, which may hold spaces and parentheses;
// empty once the process has ended. The first is the state, the second the parent.
std::vector<std::string> statusFields(pid_t pid) {
  std::ifstream file(processFolder(pid) / "stat");
  std::string line;
  std::getline(file, line);
  const auto nameEnd = line.rfind(')');
  if (nameEnd == std::string::npos || nameEnd + 2 > line.size()) {
    return {};
  }
  std::istringstream rest(line.substr(nameEnd + 2));
  return {std::istream_iterator<std::string>(rest), std::istream_iterator<std::string>()};
}

constexpr std::size_t kParentField = 1;
constexpr std::size_t kUserTimeField = 11;
constexpr std::size_t kSystemTimeField = 12;

std::optional<pid_t> parentOf(pid_t pid) {
  const std::vector<std::string> fields = statusFields(pid);
  if (fields.size() <= kParentField) {
    return std::nullopt;
  }
  return static_cast<pid_t>(std::stol(fields[kParentField]));
}

// The anonymous and shared memory the process has resident. These counters are kept by the
// system as pages come and go, so reading them costs the same however big the process is.
std::int64_t bytesHeld(pid_t pid) {
  std::ifstream status(processFolder(pid) / "status");
  std::int64_t kibibytes = 0;
  std::string field;
  while (status >> field) {
    if (field == "RssAnon:" || field == "RssShmem:") {
      std::int64_t value = 0;
      status >> value;
      kibibytes += value;
    }
    status.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
  }
  return kibibytes * 1024;
}

std::int64_t processorTicks(pid_t pid) {
  const std::vector<std::string> fields = statusFields(pid);
  if (fields.size() <= kSystemTimeField) {
    return 0;
  }
  return std::stoll(fields[kUserTimeField]) + std::stoll(fields[kSystemTimeField]);
}

}  // namespace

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

std::vector<RendererProcess> rendererProcesses(pid_t zygote) {
  std::vector<RendererProcess> renderers;
  for (const pid_t child : children(zygote)) {
    std::optional<EndableProcess> process = EndableProcess::open(child, zygote);
    // The zygote forks renderers only; any other kind it named itself is left alone.
    if (const std::string kind = kindOf(child);
        !process || (kind != "renderer" && kind != "zygote")) {
      continue;
    }
    renderers.push_back({std::move(*process), bytesHeld(child), processorTicks(child)});
  }
  return renderers;
}

std::optional<EndableProcess> openRenderer(pid_t renderer) {
  const std::optional<pid_t> zygote = zygoteOf(renderer);
  if (!zygote) {
    return std::nullopt;
  }
  return EndableProcess::open(renderer, *zygote);
}

}  // namespace morvane
