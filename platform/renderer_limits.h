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

struct RendererLimits {
  std::int64_t memoryCeilingBytes = kRendererMemoryCeilingBytes;
  std::chrono::milliseconds longestSilence = kRendererLongestSilence;
};

}  // namespace morvane
