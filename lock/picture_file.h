// Reading a picture file the player named, refusing with a message what the board cannot use.
#pragma once

#include <QImage>
#include <QString>

namespace morvane {

struct PictureFile {
  QImage picture;   // null when the file cannot be used
  QString problem;  // then what to tell the player, naming the file
};

// Reads the picture at `path`, taken as it stands, through Qt's image readers. Never opens what is
// not an ordinary file, so a pipe or a device cannot hold it up, and decodes nothing larger than
// the board can hold.
PictureFile readPictureFile(const QString& path);

}  // namespace morvane
