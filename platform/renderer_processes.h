// The web engine's renderer processes as the system sees them: found among the program's
// descendants, their memory read from /proc, and their end. Safe to call on any thread.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <vector>

namespace morvane {

struct RendererProcess {
  pid_t pid;
  // What the renderer holds of its own, whatever the page made it for: heap, script objects,
  // typed arrays, images and canvases, and the shared memory it draws into. The libraries it maps
  // are shared with every other process of the engine and are left out.
  std::int64_t bytesHeld;
};

// The renderers among the descendants of `root`, the engine's own process. A page's frames from
// other sites may have renderers of their own; they are all here.
std::vector<RendererProcess> rendererProcesses(pid_t root);

// Ends a renderer at once. A page cannot catch or delay it, and the system takes its memory back
// as soon as the process is gone.
void endRenderer(pid_t pid);

}  // namespace morvane
