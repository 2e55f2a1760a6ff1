// A settings store in memory, which can be told to fail its reads or its writes.
#pragma once

#include <QString>
#include <map>

#include "platform/settings_store.h"

namespace morvane::testing {

class FakeSettingsStore final : public SettingsStore {
 public:
  std::optional<QString> read(const QString& key) override {
    status_ = failReads ? Status::Failed : Status::Ok;
    const auto found = values.find(key);
    if (failReads || found == values.end()) {
      return std::nullopt;
    }
    return found->second;
  }
  void write(const QString& key, const QString& value) override {
    status_ = failWrites ? Status::Failed : Status::Ok;
    if (!failWrites) {
      values[key] = value;
    }
  }
  Status status() const override { return status_; }

  std::map<QString, QString> values;
  bool failReads = false;
  bool failWrites = false;

 private:
  Status status_ = Status::Ok;
};

}  // namespace morvane::testing
