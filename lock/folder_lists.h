// The picture chooser's lists: Drive1 shows the mounted volumes and drives nothing, Dir1 walks the
// folders, File1 shows the folder's ".bmp" files and a click on one names it in Text1. The file
// system is read on threads of their own, so a huge folder or a mount that never answers does not
// hold the window; the lists fill in batches as the entries arrive.
#pragma once

#include <QIcon>
#include <QObject>
#include <QString>
#include <QStringList>

#include "platform/background_work.h"

class QComboBox;
class QLineEdit;
class QListWidget;

namespace morvane {

class Volumes;

class FolderLists : public QObject {
  Q_OBJECT

 public:
  // The lists start at the process's current folder and its volume, empty until read.
  FolderLists(QComboBox& Drive1, QListWidget& Dir1, QListWidget& File1, QLineEdit& Text1,
              Volumes& volumes);

  // Reads the volumes and the current folder into the lists, the first time only. Called once
  // the window is shown: the lists need nothing before, and reading threads started earlier took
  // processor time from the window's own start.
  void startReading();

  // Dir1 opened `folder`: Dir1 shows it, with its parent chain and subfolders, and File1 follows
  // it (Dir1's Change). A folder that is gone leaves both where they were, refreshed. Dir1 shows
  // the chain at once and its subfolders as they are read; File1 empties and fills as it is read.
  void openFolder(const QString& folder);

  // File1's Click on the file `name`: Text1 names it within the folder shown.
  void fileClick(const QString& name);

  // The folder the lists show; it follows an opened folder once that has been read.
  const QString& folder() const { return folder_; }

  // Whether entries of the folder asked for are still on their way to the lists.
  bool filling() const { return filling_; }

  // The role of Dir1's entries that holds each folder's path.
  static constexpr int kPathRole = Qt::UserRole;

 private:
  struct Listing;

  void listDrives();
  void showDrives(const QStringList& roots, const QString& current);
  void showListing(const Listing& listing);
  void showChain(const QStringList& chain);
  void addNextBatch(unsigned generation);

  QComboBox& drive1_;
  QListWidget& dir1_;
  QListWidget& file1_;
  QLineEdit& text1_;
  Volumes& volumes_;
  QString folder_;
  QIcon openFolderIcon_;
  QIcon closedFolderIcon_;
  // Entries read, added to the lists a batch at a time from the front.
  QStringList subfoldersToAdd_;
  QStringList filesToAdd_;
  qsizetype subfoldersAdded_ = 0;
  qsizetype filesAdded_ = 0;
  QStringList shownChain_;  // Dir1's first entries, the folders down to the one opened
  bool filling_ = false;
  bool started_ = false;
  // Bumped by every opening, so that the answers for a folder left meanwhile are dropped.
  unsigned generation_ = 0;
  BackgroundWork work_;  // last: dropped first, before anything a reply would touch
};

}  // namespace morvane
