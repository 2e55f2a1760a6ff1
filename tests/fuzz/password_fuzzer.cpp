// Feeds arbitrary text to the stored-password check: the first byte says how much of the rest is
// the typed text, the remainder is what the settings store holds.
#include <QString>
#include <cstddef>
#include <cstdint>

#include "lock/password_hash.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) {
    return 0;
  }
  const std::size_t typedLength = data[0] % size;
  const auto* text = reinterpret_cast<const char*>(data + 1);
  const QString typed = QString::fromUtf8(text, static_cast<qsizetype>(typedLength));
  const QString stored =
      QString::fromUtf8(text + typedLength, static_cast<qsizetype>(size - 1 - typedLength));
  const bool matches = morvane::passwordMatches(typed, stored);
  // A plain stored text matches exactly itself.
  if (!morvane::isHashedPassword(stored) && matches != (typed == stored)) {
    __builtin_trap();
  }
  return 0;
}
