// The mounted volumes as QStorageInfo sees them.
#pragma once

#include "platform/volumes.h"

namespace morvane {

class QtStorageVolumes final : public Volumes {
 public:
  QStringList readyRoots() override;
  QString rootOf(const QString& folder) override;
};

}  // namespace morvane
