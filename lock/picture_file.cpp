// The checks a picture file passes before it may replace the picture held.
#include "lock/picture_file.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QtEndian>
#include <QtNumeric>
#include <cstdlib>
#include <optional>

#include "board/layout.h"

namespace morvane {

namespace {

QString quoted(const QString& path) {
  return QStringLiteral("\"%1\"").arg(path);
}

PictureFile refused(const QString& problem) {
  return {QImage(), problem};
}

std::optional<QString> sizeProblem(const QString& path, QSize size) {
  const QSize smallest = smallestPicture();
  const QSize largest = largestPicture();
  const QString pictureIs = QStringLiteral("The picture %1 is %2 x %3 pixels")
                                .arg(quoted(path))
                                .arg(size.width())
                                .arg(size.height());
  if (size.width() < smallest.width() || size.height() < smallest.height()) {
    return pictureIs +
           QStringLiteral(", too small to cut into 20 tiles: it needs at least %1 x %2 pixels.")
               .arg(smallest.width())
               .arg(smallest.height());
  }
  if (size.width() > largest.width() || size.height() > largest.height()) {
    return pictureIs + QStringLiteral(", too large for the board: it holds at most %1 x %2 pixels.")
                           .arg(largest.width())
                           .arg(largest.height());
  }
  return std::nullopt;
}

// Qt's bitmap reader fills in the rows a cut-short file lacks; the header says how much pixel
// data there must be. `head` is the start of the file.
bool bitmapComplete(const QByteArray& head, qint64 fileSize) {
  constexpr int kCoreHeaderEnd = 26;
  constexpr int kInfoHeaderEnd = 38;
  if (head.size() < kCoreHeaderEnd) {
    return false;
  }
  const auto* bytes = reinterpret_cast<const uchar*>(head.constData());
  const qint64 dataOffset = qFromLittleEndian<quint32>(bytes + 10);
  const quint32 headerSize = qFromLittleEndian<quint32>(bytes + 14);
  qint64 width = 0;
  qint64 height = 0;
  qint64 bitsPerPixel = 0;
  quint32 compression = 0;
  qint64 compressedSize = 0;
  if (headerSize == 12) {  // the old OS/2 header, 16-bit sizes, never compressed
    width = qFromLittleEndian<quint16>(bytes + 18);
    height = qFromLittleEndian<quint16>(bytes + 20);
    bitsPerPixel = qFromLittleEndian<quint16>(bytes + 24);
  } else {
    if (head.size() < kInfoHeaderEnd) {
      return false;
    }
    width = qFromLittleEndian<qint32>(bytes + 18);
    height = std::llabs(qFromLittleEndian<qint32>(bytes + 22));  // negative: stored top down
    bitsPerPixel = qFromLittleEndian<quint16>(bytes + 28);
    compression = qFromLittleEndian<quint32>(bytes + 30);
    compressedSize = qFromLittleEndian<quint32>(bytes + 34);
  }
  constexpr quint32 kRgb = 0;
  constexpr quint32 kBitFields = 3;
  constexpr quint32 kAlphaBitFields = 6;
  if (compression == kRgb || compression == kBitFields || compression == kAlphaBitFields) {
    if (width < 0) {
      return false;
    }
    // Fields near their limits name more pixel data than 64 bits can count: no file holds that.
    const qint64 rowBytes = (width * bitsPerPixel + 31) / 32 * 4;  // at most 2^47
    qint64 pixelBytes = 0;
    qint64 end = 0;
    return !qMulOverflow(rowBytes, height, &pixelBytes) &&
           !qAddOverflow(dataOffset, pixelBytes, &end) && fileSize >= end;
  }
  return fileSize >= dataOffset + compressedSize;
}

}  // namespace

PictureFile readPictureFile(const QString& path) {
  // Looked at before it is opened: opening a pipe waits for a writer, and a device may never end.
  const QFileInfo info(path);
  if (!info.exists()) {
    return refused(QStringLiteral("The picture file %1 does not exist.").arg(quoted(path)));
  }
  if (info.isDir()) {
    return refused(QStringLiteral("%1 is a folder, not a picture file.").arg(quoted(path)));
  }
  if (!info.isFile()) {
    return refused(
        QStringLiteral("%1 is not an ordinary file (it is a device, a pipe or a socket), so it "
                       "cannot be a picture.")
            .arg(quoted(path)));
  }

  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    return refused(QStringLiteral("The picture file %1 could not be opened: %2.")
                       .arg(quoted(path), file.errorString()));
  }
  const QByteArray head = file.peek(64);
  QImageReader reader(&file);
  if (!reader.canRead()) {
    return refused(QStringLiteral("%1 is not a picture that Morvane can read.").arg(quoted(path)));
  }
  const QString damaged =
      QStringLiteral("The picture %1 is damaged or cut short and could not be read.")
          .arg(quoted(path));
  // The size from the header is checked before decoding, so an enormous picture is refused
  // without its memory being asked for. Qt's own allocation limit stays on behind it; the board's
  // limit is far below it.
  if (const QSize announced = reader.size(); announced.isValid()) {
    if (const auto problem = sizeProblem(path, announced)) {
      return refused(*problem);
    }
  }
  // By its signature: a header Qt refuses leaves the reader without a format, and it is still
  // looked at here.
  if (head.startsWith("BM") && !bitmapComplete(head, file.size())) {
    return refused(damaged);
  }
  QImage picture = reader.read();
  if (picture.isNull()) {
    return refused(damaged);
  }
  if (const auto problem = sizeProblem(path, picture.size())) {
    return refused(*problem);
  }
  return {std::move(picture), QString()};
}

}  // namespace morvane
