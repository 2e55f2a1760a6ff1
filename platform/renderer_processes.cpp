// Read through /proc, which needs no permission beyond the user's own for the counters used here:
// the renderers may run in a sandbox that keeps the program from their memory maps.
#include "platform/renderer_processes.h"

#include <signal.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <string_view>

namespace morvane {

namespace {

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
// or empty. Processes forked from the engine's zygote write their own command line over the
// zygote's once they have started, separated by spaces rather than nulls.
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

}  // namespace

std::vector<RendererProcess> rendererProcesses(pid_t root) {
  std::vector<RendererProcess> renderers;
  struct Waiting {
    pid_t pid;
    bool forkedByZygote;
  };
  std::vector<Waiting> waiting;
  for (const pid_t child : children(root)) {
    waiting.push_back({child, false});
  }
  while (!waiting.empty()) {
    const Waiting next = waiting.back();
    waiting.pop_back();
    const std::string kind = kindOf(next.pid);
    // A renderer that has not yet renamed itself still reads as the zygote it came from.
    if (kind == "renderer" || (kind == "zygote" && next.forkedByZygote)) {
      renderers.push_back({next.pid, bytesHeld(next.pid)});
    }
    for (const pid_t child : children(next.pid)) {
      waiting.push_back({child, kind == "zygote"});
    }
  }
  return renderers;
}

void endRenderer(pid_t pid) {
  if (pid > 0) {
    ::kill(pid, SIGKILL);
  }
}

}  // namespace morvane
