// The web engine's renderer processes as the system sees them: found beside the page's own
// renderer, their memory and processor time read from /proc, and their end. Safe to call on any
// thread.
//
// The engine forks every renderer from a zygote of its own. Run by an ordinary user, with the
// engine's sandbox on, that zygote is the child of another that starts the sandbox's namespaces;
// run by root, without the sandbox, it is the program's own child. In both, the renderers are
// the zygote's children, and keep the zygote's command line: the parent is what tells them.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace morvane {

// A process held through a descriptor of its own, taken before anything was read of it: ending
// it can hit no other process, even one that took its number once it was gone.
class EndableProcess {
 public:
  // The process `pid`, held if its parent is still `parent`; nothing once it has ended or another
  // took its number.
  static std::optional<EndableProcess> open(pid_t pid, pid_t parent);
  EndableProcess(EndableProcess&& other) noexcept;
  EndableProcess& operator=(EndableProcess&& other) noexcept;
  EndableProcess(const EndableProcess&) = delete;
  EndableProcess& operator=(const EndableProcess&) = delete;
  ~EndableProcess();

  pid_t pid() const { return pid_; }
  // Ends it at once. A page cannot catch or delay it, and the system takes its memory back as
  // soon as the process is gone.
  void end() const;

 private:
  EndableProcess(int descriptor, pid_t pid) : descriptor_(descriptor), pid_(pid) {}
  int descriptor_;
  pid_t pid_;
};

// A file of /proc kept open, to be read again and again: each read from its start makes it anew,
// and the system need not look the process's files up each time.
class ProcessFile {
 public:
  ProcessFile(pid_t pid, const char* name);
  ProcessFile(ProcessFile&& other) noexcept;
  ProcessFile& operator=(ProcessFile&& other) noexcept;
  ProcessFile(const ProcessFile&) = delete;
  ProcessFile& operator=(const ProcessFile&) = delete;
  ~ProcessFile();

  // Its start, as much as `buffer` holds; empty once the process has ended.
  std::string_view read(std::span<char> buffer) const;

 private:
  int descriptor_;
};

// What /proc/<pid>/stat, or a thread's, tells of it.
struct ProcessStatus {
  pid_t parent = 0;
  // In the system's clock ticks, user and system: its own, and that of the children it has
  // collected once they ended, all they used.
  std::int64_t processorTicks = 0;
  std::int64_t endedChildrenTicks = 0;
  std::int64_t threads = 0;  // how many it runs
};

// `line`, a stat file as read; nothing when it is not one (a process that has ended).
std::optional<ProcessStatus> parseStatus(std::string_view line);

// The kind of the engine's helper process `pid`, as its command line names it ("zygote",
// "gpu-process"), or empty. Every child of a zygote keeps the zygote's.
std::string kindOf(pid_t pid);

struct RendererProcess {
  EndableProcess process;
  ProcessFile stat;
  ProcessFile status;
  ProcessFile mainThreadStat;
  ProcessFile memory;  // its statm
  // Processor time it has used, user and system, in the system's clock ticks, as last read: in
  // all, and on its main thread, where the page's scripts run; and how much of it since the
  // reading before (all of it for a renderer read the first time).
  std::int64_t processorTicks = 0;
  std::int64_t mainThreadTicks = 0;
  std::int64_t ticksSinceLastRead = 0;
  std::int64_t mainThreadTicksSinceLastRead = 0;
  // The times its main thread has waited of its own accord (for its next task, say), as last
  // read; and whether it has since the reading before. A script that never yields never waits.
  std::int64_t mainThreadWaits = -1;
  bool mainThreadWaitedSinceLastRead = false;
  // The pages it had in memory as last read, those of the files it maps included.
  std::int64_t residentPages = 0;
};

// What the renderer holds of its own, whatever the page made it for: heap, script objects, typed
// arrays, images and canvases, and the shared memory it draws into. The libraries it maps are
// shared with every other process of the engine and are left out. The system keeps these counters
// as pages come and go, so reading them costs the same however big the process is. 0 once it has
// ended.
std::int64_t bytesHeld(const RendererProcess& renderer);

// The renderers the engine's zygote has forked: the page's own and those of its frames from other
// sites. The zygote itself, and every other process of the engine, are never among them.
//
// A forked process keeps the zygote's command line, whatever it is, so the kind is told otherwise:
// the engine hands each renderer to the system's out-of-memory killer first, raising its score to
// 300 or more, and leaves every other child of the zygote with the zygote's own. A renderer not yet
// raised is taken at a later reading.
//
// A program started with a raised score (a launcher's or a service's) hands it down to the zygote
// and to every renderer, which the engine then leaves as it is. Then a renderer is told by the
// thread a renderer runs and no other child does: its compositor's, named "Compositor".
class ZygoteRenderers {
 public:
  explicit ZygoteRenderers(pid_t zygote);
  pid_t zygote() const { return zygote_; }
  // Brings them up to date with the zygote's children, each with its processor time: renderers
  // that ended are dropped, new ones held. `pageRenderer`, which the engine named, is a renderer
  // whatever its score.
  const std::vector<RendererProcess>& read(pid_t pageRenderer);
  // What the zygote's children that ended before this reading used since they were last read, in
  // clock ticks: the time a renderer used after its last reading, and all of one that lived and
  // ended between two readings. The zygote collects its ended children, and the system adds what
  // they used to its count of its collected children's time.
  std::int64_t endedTicksSinceLastRead() const { return endedTicksSinceLastRead_; }
  // A glance between readings, one small read of the zygote's and two of each renderer's, so
  // cheap that it can come every second or so while the renderers rest, when a full reading would
  // cost the idle game.
  struct Glance {
    // A child of the zygote started or ended since the last reading, or a renderer holds `bytes`
    // more in memory than it did then.
    bool moved = false;
    std::int64_t processorTicks = 0;  // the renderers', in all
  };
  Glance glance(std::int64_t bytes) const;

 private:
  bool isRenderer(pid_t child) const;

  pid_t zygote_;
  int zygoteScore_;
  ProcessFile children_;
  ProcessFile stat_;
  std::string childrenAsRead_;
  std::vector<RendererProcess> renderers_;
  // The zygote's count of its ended children's time when it was first read, what the renderers
  // that ended had used as they were last read, and the most the count has shown beyond that.
  std::int64_t endedChildrenTicksAtStart_ = 0;
  std::int64_t lastReadTicksOfEnded_ = 0;
  std::int64_t endedTicksBeyondReadings_ = 0;
  std::int64_t endedTicksSinceLastRead_ = 0;
};

// The process that forked `renderer`, if it is the engine's zygote; nothing otherwise.
std::optional<pid_t> zygoteOf(pid_t renderer);

// The page's renderer `renderer`, held if it is still one of the zygote's.
std::optional<EndableProcess> openRenderer(pid_t renderer);

// Why the page's renderer `renderer`, a live process, cannot be watched and ended: it is not the
// child of a zygote (the engine runs its pages in its own process, or starts each itself), or
// the system refuses process descriptors. Empty when it can be, or when it has ended.
std::string whyRendererCannotBeEnded(pid_t renderer);

// Why no process can be ended safely here: the system refuses process descriptors (an older
// kernel, or a filter on the program's system calls). Empty when they can be.
std::string whyProcessesCannotBeEnded();

}  // namespace morvane
