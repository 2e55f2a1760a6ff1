// Filling the drive, folder and file lists from the file system.
#include "lock/folder_lists.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPolygon>
#include <QStorageInfo>

namespace morvane {

namespace {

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

// The folders from the root down to `folder`, itself included.
QStringList chainTo(const QString& folder) {
  QStringList chain;
  QDir dir(folder);
  chain.prepend(dir.absolutePath());
  while (!dir.isRoot() && dir.cdUp()) {
    chain.prepend(dir.absolutePath());
  }
  return chain;
}

QString folderName(const QString& path) {
  const QString name = QDir(path).dirName();
  return name.isEmpty() ? QDir::toNativeSeparators(path) : name;
}

}  // namespace

FolderLists::FolderLists(QComboBox& Drive1, QListWidget& Dir1, QListWidget& File1, QLineEdit& Text1)
    : drive1_(Drive1), dir1_(Dir1), file1_(File1), text1_(Text1), folder_(QDir::currentPath()) {
  fillDrives();
  fillFolders();
  fillFiles();
}

void FolderLists::fillDrives() {
  QStringList roots;
  for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
    if (volume.isValid() && volume.isReady()) {
      roots.append(QDir::toNativeSeparators(volume.rootPath()));
    }
  }
  const QString current = QDir::toNativeSeparators(QStorageInfo(folder_).rootPath());
  if (!roots.contains(current)) {
    roots.append(current);
  }
  roots.sort(Qt::CaseInsensitive);
  roots.removeDuplicates();
  drive1_.clear();
  drive1_.addItems(roots);
  drive1_.setCurrentIndex(static_cast<int>(roots.indexOf(current)));
}

void FolderLists::openFolder(const QString& folder) {
  if (QFileInfo(folder).isDir()) {
    folder_ = QDir(folder).absolutePath();
  }
  fillFolders();
  fillFiles();
}

void FolderLists::fillFolders() {
  // Like the folder lists of old: the chain down to the open folder, then its subfolders, each a
  // step further in.
  const QIcon open = folderIcon(true);
  const QIcon closed = folderIcon(false);
  const auto add = [this](const QIcon& icon, const QString& path, qsizetype depth) {
    auto* item = new QListWidgetItem(icon, QString(depth * 2, u' ') + folderName(path), &dir1_);
    item->setData(kPathRole, path);
    return item;
  };

  dir1_.clear();
  const QStringList chain = chainTo(folder_);
  QListWidgetItem* current = nullptr;
  for (qsizetype depth = 0; depth < chain.size(); ++depth) {
    current = add(open, chain[depth], depth);
  }
  const QDir dir(folder_);
  for (const QString& name :
       dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase)) {
    add(closed, dir.filePath(name), chain.size());
  }
  dir1_.setCurrentItem(current);
}

void FolderLists::fillFiles() {
  // Name filters do not count letter case unless told to.
  file1_.clear();
  file1_.addItems(QDir(folder_).entryList({QStringLiteral("*.bmp")}, QDir::Files,
                                          QDir::Name | QDir::IgnoreCase));
}

void FolderLists::fileClick(const QString& name) {
  // The platform's separator, and only one at a root folder.
  text1_.setText(QDir::toNativeSeparators(QDir(folder_).filePath(name)));
}

}  // namespace morvane
