// Volumes through QStorageInfo, which asks each of them for its state.
#include "platform/qt_storage_volumes.h"

#include <QStorageInfo>

namespace morvane {

QStringList QtStorageVolumes::readyRoots() {
  QStringList roots;
  for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
    if (volume.isValid() && volume.isReady()) {
      roots.append(volume.rootPath());
    }
  }
  return roots;
}

QString QtStorageVolumes::rootOf(const QString& folder) {
  return QStorageInfo(folder).rootPath();
}

}  // namespace morvane
