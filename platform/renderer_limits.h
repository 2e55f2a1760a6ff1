// How much of the player's machine the panel's page may take. The page comes from someone else's
// site: a script that never yields, or one that allocates without end, would otherwise hold a
// core or the machine's memory for the rest of the session.
#pragma once

#include <chrono>
#include <cstdint>

namespace morvane {

// The most memory the panel's renderer processes may hold together; a page past it is ended.
inline constexpr std::int64_t kRendererMemoryCeilingBytes = std::int64_t{1} << 30;
// A renderer that has not answered for this long runs a script that never yields, and is ended.
inline constexpr std::chrono::milliseconds kRendererLongestSilence = std::chrono::seconds(10);

// Pages whose processes together use more than this much processor time within any stretch of
// kRendererProcessorWindow are ended, whichever of their threads does the work (a worker, an audio
// thread, a frame of another site): the bound browsers put on heavy advertising frames. An
// animation or a video keeps a third of a core busy at most, well below it.
inline constexpr std::chrono::milliseconds kRendererProcessorBudget = std::chrono::seconds(15);
inline constexpr std::chrono::milliseconds kRendererProcessorWindow = std::chrono::seconds(30);

struct RendererLimits {
  std::int64_t memoryCeilingBytes = kRendererMemoryCeilingBytes;
  std::chrono::milliseconds longestSilence = kRendererLongestSilence;
  std::chrono::milliseconds processorBudget = kRendererProcessorBudget;
  std::chrono::milliseconds processorWindow = kRendererProcessorWindow;
};

// The most the page's script objects may hold: a quarter of the ceiling. A page that keeps its
// main thread busy (an animation) leaves the engine no idle time to collect its garbage, and the
// script engine of Qt 6.11 then lets that garbage pile up to a limit it takes from the machine's
// memory: a gigabyte on an ordinary machine, past the ceiling, for a page that holds a few
// megabytes. Held to this, it collects sooner, and the page's processes stay well below the
// ceiling; a page whose live objects outgrow it is ended by the engine itself.
constexpr std::int64_t scriptHeapBytes(std::int64_t memoryCeilingBytes) {
  return memoryCeilingBytes / 4;
}

}  // namespace morvane
