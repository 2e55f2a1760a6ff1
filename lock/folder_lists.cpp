// Filling the drive, folder and file lists from the file system, read off the user-interface
// thread.
#include "lock/folder_lists.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPolygon>
#include <algorithm>
#include <utility>

#include "platform/volumes.h"

namespace morvane {

namespace {

// Entries added to a list in one go: small enough that the window answers between batches.
constexpr qsizetype kBatch = 1000;

// Folder pictures of our own. The style's would be looked up in the desktop's icon themes, which
// took a quarter of the program's start before its window showed.
QIcon folderIcon(bool open) {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setPen(QColor(128, 96, 16));
  painter.setBrush(QColor(232, 192, 72));
  painter.drawRect(1, 2, 6, 2);
  painter.drawRect(1, 4, 13, 10);
  if (open) {
    painter.setBrush(QColor(248, 224, 136));
    painter.drawPolygon(QPolygon({QPoint(4, 7), QPoint(15, 7), QPoint(13, 14), QPoint(1, 14)}));
  }
  return QIcon(pixmap);
}

// The folders from the root down to `folder`, itself included, from its path alone: the chain
// shows before the folder is read, even where its mount never answers.
QStringList chainTo(const QString& folder) {
  const QString path = QDir::cleanPath(QDir(folder).absolutePath());
  QStringList chain{QDir::rootPath()};
  for (qsizetype slash = path.indexOf(u'/', 1); slash != -1;
       slash = path.indexOf(u'/', slash + 1)) {
    chain.append(path.left(slash));
  }
  if (path != QDir::rootPath()) {
    chain.append(path);
  }
  return chain;
}

QString folderName(const QString& path) {
  const QString name = QDir(path).dirName();
  return name.isEmpty() ? QDir::toNativeSeparators(path) : name;
}

}  // namespace

// What the lists show for one folder, read on a worker.
struct FolderLists::Listing {
  unsigned generation;
  QString folder;
  QStringList chain;
  QStringList subfolders;  // full paths
  QStringList files;       // names
};

FolderLists::FolderLists(QComboBox& Drive1, QListWidget& Dir1, QListWidget& File1, QLineEdit& Text1,
                         Volumes& volumes)
    : drive1_(Drive1),
      dir1_(Dir1),
      file1_(File1),
      text1_(Text1),
      volumes_(volumes),
      folder_(QDir::currentPath()),
      openFolderIcon_(folderIcon(true)),
      closedFolderIcon_(folderIcon(false)),
      work_(*this) {
  // Every entry is one line of the same font, so the lists need not measure each of 100,000
  // entries again whenever a batch arrives.
  for (QListWidget* list : {&dir1_, &file1_}) {
    list->setUniformItemSizes(true);
  }
}

void FolderLists::startReading() {
  if (started_) {
    return;
  }
  started_ = true;
  listDrives();
  openFolder(folder_);
}

void FolderLists::listDrives() {
  // The current folder's volume first: the whole list waits for the slowest volume, and a volume
  // that never answers keeps it waiting, not the window.
  work_.start([this, &volumes = volumes_, folder = folder_](const BackgroundWork::Post& post) {
    const QString current = QDir::toNativeSeparators(volumes.rootOf(folder));
    if (!post([this, current] { showDrives({}, current); })) {
      return;
    }
    QStringList roots;
    for (const QString& root : volumes.readyRoots()) {
      roots.append(QDir::toNativeSeparators(root));
    }
    post([this, roots, current] { showDrives(roots, current); });
  });
}

void FolderLists::showDrives(const QStringList& roots, const QString& current) {
  QStringList shown = roots;
  if (!shown.contains(current)) {
    shown.append(current);
  }
  shown.sort(Qt::CaseInsensitive);
  shown.removeDuplicates();
  drive1_.clear();
  drive1_.addItems(shown);
  drive1_.setCurrentIndex(static_cast<int>(shown.indexOf(current)));
}

void FolderLists::openFolder(const QString& folder) {
  const unsigned generation = ++generation_;
  filling_ = true;
  showChain(chainTo(folder));
  file1_.clear();
  subfoldersToAdd_.clear();
  filesToAdd_.clear();
  subfoldersAdded_ = 0;
  filesAdded_ = 0;
  work_.start(
      [generation, wanted = folder, shown = folder_, this](const BackgroundWork::Post& post) {
        Listing listing{generation, shown, {}, {}, {}};
        if (QFileInfo(wanted).isDir()) {
          listing.folder = QDir(wanted).absolutePath();
        }
        listing.chain = chainTo(listing.folder);
        // One pass over the folder for both lists: the name filter leaves folders alone
        // (AllDirs), and each kind keeps its order by name. Name filters do not count letter
        // case unless told to.
        for (const QFileInfo& entry :
             QDir(listing.folder)
                 .entryInfoList({QStringLiteral("*.bmp")},
                                QDir::AllDirs | QDir::Files | QDir::NoDotAndDotDot,
                                QDir::Name | QDir::IgnoreCase | QDir::DirsFirst)) {
          if (entry.isDir()) {
            listing.subfolders.append(entry.filePath());
          } else {
            listing.files.append(entry.fileName());
          }
        }
        post([this, listing = std::move(listing)] { showListing(listing); });
      });
}

void FolderLists::showListing(const Listing& listing) {
  if (listing.generation != generation_) {
    return;  // a folder left before it was read
  }
  folder_ = listing.folder;
  // The chain shown since the folder was opened stays, and with it where the player is in it.
  if (listing.chain != shownChain_) {
    showChain(listing.chain);
  }
  subfoldersToAdd_ = listing.subfolders;
  filesToAdd_ = listing.files;
  addNextBatch(generation_);
}

// Like the folder lists of old: the chain down to the open folder, then its subfolders, each a
// step further in.
void FolderLists::showChain(const QStringList& chain) {
  dir1_.clear();
  shownChain_ = chain;
  QListWidgetItem* current = nullptr;
  for (qsizetype depth = 0; depth < chain.size(); ++depth) {
    const QString& path = chain[depth];
    current =
        new QListWidgetItem(openFolderIcon_, QString(depth * 2, u' ') + folderName(path), &dir1_);
    current->setData(kPathRole, path);
  }
  dir1_.setCurrentItem(current);
}

void FolderLists::addNextBatch(unsigned generation) {
  if (generation != generation_) {
    return;
  }
  // Files first: they are what the player came for.
  if (filesAdded_ < filesToAdd_.size()) {
    const qsizetype count = std::min(kBatch, filesToAdd_.size() - filesAdded_);
    file1_.addItems(filesToAdd_.mid(filesAdded_, count));
    filesAdded_ += count;
  } else if (subfoldersAdded_ < subfoldersToAdd_.size()) {
    const qsizetype count = std::min(kBatch, subfoldersToAdd_.size() - subfoldersAdded_);
    const QString indent(shownChain_.size() * 2, u' ');
    for (const QString& path : subfoldersToAdd_.mid(subfoldersAdded_, count)) {
      auto* item = new QListWidgetItem(closedFolderIcon_, indent + folderName(path), &dir1_);
      item->setData(kPathRole, path);
    }
    subfoldersAdded_ += count;
  }
  if (filesAdded_ == filesToAdd_.size() && subfoldersAdded_ == subfoldersToAdd_.size()) {
    filling_ = false;
    subfoldersToAdd_.clear();
    filesToAdd_.clear();
    return;
  }
  // Queued behind the window's own events, which run before the next batch.
  QMetaObject::invokeMethod(
      this, [this, generation] { addNextBatch(generation); }, Qt::QueuedConnection);
}

void FolderLists::fileClick(const QString& name) {
  // The platform's separator, and only one at a root folder.
  text1_.setText(QDir::toNativeSeparators(QDir(folder_).filePath(name)));
}

}  // namespace morvane
