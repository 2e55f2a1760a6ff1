// The settings store on QSettings in the native format, organisation and application "Morvane".
#pragma once

#include "platform/settings_store.h"

namespace morvane {

class QtSettingsStore final : public SettingsStore {
 public:
  std::optional<QString> read(const QString& key) override;
  void write(const QString& key, const QString& value) override;
  Status status() const override { return status_; }

 private:
  Status status_ = Status::Ok;
};

}  // namespace morvane
