// The picture chooser's lists: Drive1 shows the mounted volumes and drives nothing, Dir1 walks the
// folders, File1 shows the folder's ".bmp" files and a click on one names it in Text1.
#pragma once

#include <QString>

class QComboBox;
class QLineEdit;
class QListWidget;

namespace morvane {

class FolderLists {
 public:
  // The lists start at the process's current folder and its volume.
  FolderLists(QComboBox& Drive1, QListWidget& Dir1, QListWidget& File1, QLineEdit& Text1);

  // Dir1 opened `folder`: Dir1 shows it, with its parent chain and subfolders, and File1 follows
  // it (Dir1's Change). A folder that is gone leaves both where they were, refreshed.
  void openFolder(const QString& folder);

  // File1's Click on the file `name`: Text1 names it within the folder shown.
  void fileClick(const QString& name);

  const QString& folder() const { return folder_; }

  // The role of Dir1's entries that holds each folder's path.
  static constexpr int kPathRole = Qt::UserRole;

 private:
  void fillDrives();
  void fillFolders();
  void fillFiles();

  QComboBox& drive1_;
  QListWidget& dir1_;
  QListWidget& file1_;
  QLineEdit& text1_;
  QString folder_;
};

}  // namespace morvane
