// Volumes that answer at once with none: benchmark runs leave the machine's mounts alone.
#pragma once

#include "platform/volumes.h"

namespace morvane::bench {

class NoVolumes final : public Volumes {
 public:
  QStringList readyRoots() override { return {}; }
  QString rootOf(const QString&) override { return QStringLiteral("/"); }
};

}  // namespace morvane::bench
