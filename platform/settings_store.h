// The per-user settings store: text values kept under the program's group "Opt", and whether the
// last read or write of it worked.
#pragma once

#include <QString>
#include <optional>

namespace morvane {

class SettingsStore {
 public:
  enum class Status { Ok, Failed };

  virtual ~SettingsStore() = default;

  // The text stored under `key`, or nothing when none is stored. Check status() after it: a store
  // that could not be read also gives nothing.
  virtual std::optional<QString> read(const QString& key) = 0;

  // Stores `value` under `key` at once. Check status() after it.
  virtual void write(const QString& key, const QString& value) = 0;

  // How the last read or write went.
  virtual Status status() const = 0;
};

}  // namespace morvane
