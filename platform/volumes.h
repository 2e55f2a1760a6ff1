// The mounted volumes, for the drive list. Asking a volume for its state may block for as long as
// the volume likes (a network mount that does not answer), so these are called off the
// user-interface thread and must be safe to call from any thread.
#pragma once

#include <QStringList>

namespace morvane {

class Volumes {
 public:
  virtual ~Volumes() = default;

  // The root folders of the mounted volumes that are valid and ready.
  virtual QStringList readyRoots() = 0;

  // The root folder of the volume that holds `folder`.
  virtual QString rootOf(const QString& folder) = 0;
};

}  // namespace morvane
