// Checks the committed picture and icon, as the application will load them through Qt.
#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QRect>
#include <QtEndian>

#include <gtest/gtest.h>

#include "app/built_in_picture.h"

namespace {

constexpr char kFacePath[] = MORVANE_ASSET_DIR "/face.bmp";
constexpr char kIconPath[] = MORVANE_ASSET_DIR "/morvane.ico";

QByteArray readAll(const char* path) {
  QFile file(QString::fromUtf8(path));
  if (!file.open(QIODevice::ReadOnly)) {
    return {};
  }
  return file.readAll();
}

quint16 le16(const QByteArray& data, int offset) {
  return qFromLittleEndian<quint16>(data.constData() + offset);
}

qint32 le32(const QByteArray& data, int offset) {
  return qFromLittleEndian<qint32>(data.constData() + offset);
}

bool isYellow(QRgb p) {
  return qRed(p) > 200 && qGreen(p) > 180 && qBlue(p) < 60;
}

bool isBlack(QRgb p) {
  return qRed(p) < 40 && qGreen(p) < 40 && qBlue(p) < 40;
}

TEST(FaceBitmap, HeaderIsPlainUncompressed24BitBottomUp) {
  const QByteArray bmp = readAll(kFacePath);
  ASSERT_EQ(bmp.size(), 454710);

  EXPECT_EQ(bmp.left(2), QByteArray("BM"));
  EXPECT_EQ(le32(bmp, 2), 454710);  // bfSize
  EXPECT_EQ(le32(bmp, 10), 54);     // bfOffBits
  EXPECT_EQ(le32(bmp, 14), 40);     // biSize
  EXPECT_EQ(le32(bmp, 18), 394);    // biWidth
  EXPECT_EQ(le32(bmp, 22), 384);    // biHeight, positive
  EXPECT_EQ(le16(bmp, 26), 1);      // biPlanes
  EXPECT_EQ(le16(bmp, 28), 24);     // biBitCount
  EXPECT_EQ(le32(bmp, 30), 0);      // biCompression = BI_RGB
  EXPECT_EQ(le32(bmp, 34), 454656);
  EXPECT_EQ(le32(bmp, 46), 0);  // biClrUsed: no palette
}

TEST(FaceBitmap, TopLeftCellIsPlainAndFaceIsDrawn) {
  const QImage image(QString::fromUtf8(kFacePath));
  ASSERT_FALSE(image.isNull());
  ASSERT_EQ(image.size(), QSize(394, 384));

  // The face stands clear of the corners: tile 1, the top-left cell, shows the blue ground alone.
  // (The blank takes the bottom-right cell, which is never shown.)
  const QRgb ground = image.pixel(0, 0);
  for (int y = 0; y < 96; ++y) {
    for (int x = 0; x < 78; ++x) {
      ASSERT_EQ(image.pixel(x, y), ground) << "at " << x << "," << y;
    }
  }

  bool sawYellow = false;
  bool sawBlack = false;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      sawYellow = sawYellow || isYellow(image.pixel(x, y));
      sawBlack = sawBlack || isBlack(image.pixel(x, y));
    }
  }
  EXPECT_TRUE(sawYellow);
  EXPECT_TRUE(sawBlack);
}

// The program holds the picture's pixels decoded at build time: they must be the bitmap's.
TEST(FaceBitmap, TheProgramsBuiltInPictureIsTheBitmapAsQtReadsIt) {
  const QImage bitmap(QString::fromUtf8(kFacePath));
  const QImage builtIn = morvane::builtInPicture();
  ASSERT_FALSE(builtIn.isNull());
  EXPECT_EQ(builtIn.format(), bitmap.format());
  EXPECT_EQ(builtIn, bitmap);
}

TEST(AppIcon, HoldsColourAndMonochrome32x32Images) {
  QImageReader reader(QString::fromUtf8(kIconPath));
  ASSERT_EQ(reader.imageCount(), 2) << reader.errorString().toStdString();

  // Sampling the face and the ground catches a wrong palette, bit order or row order.
  struct Expected {
    QRgb face;
    QRgb ground;
  };
  const Expected expected[] = {
      {qRgb(255, 255, 0), qRgb(0, 0, 255)},  // 16-colour
      {qRgb(255, 255, 255), qRgb(0, 0, 0)},  // monochrome
  };
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(reader.jumpToImage(i));
    const QImage image = reader.read();
    ASSERT_FALSE(image.isNull()) << reader.errorString().toStdString();
    EXPECT_EQ(image.size(), QSize(32, 32));
    EXPECT_EQ(image.pixel(16, 6), expected[i].face);
    EXPECT_EQ(image.pixel(0, 0), expected[i].ground);
    EXPECT_EQ(image.pixel(31, 31), expected[i].ground);
  }
}

}  // namespace
