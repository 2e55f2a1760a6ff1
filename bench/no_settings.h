// A settings store that keeps nothing: benchmark runs hold no password and leave the player's
// settings alone.
#pragma once

#include "platform/settings_store.h"

namespace morvane::bench {

class NoSettings final : public SettingsStore {
 public:
  std::optional<QString> read(const QString&) override { return std::nullopt; }
  void write(const QString&, const QString&) override {}
  Status status() const override { return Status::Ok; }
};

}  // namespace morvane::bench
