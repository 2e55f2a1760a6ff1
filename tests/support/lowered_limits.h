// The memory ceiling that tests hold the panel's pages to, low enough that no case needs more than
// a few hundred MiB to pass it. The engine's script heap follows it for the whole test program.
#pragma once

#include <cstdint>

namespace morvane::testing {

inline constexpr std::int64_t kLoweredCeiling = std::int64_t{256} << 20;

}  // namespace morvane::testing
