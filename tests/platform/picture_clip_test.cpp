// Cutting a picture into 4 x 5 equal cells.
#include <gtest/gtest.h>

#include <QColor>

#include "platform/picture_clip.h"

namespace morvane {
namespace {

TEST(PictureClip, CellsCountRowByRowAndDropTheLeftoverPixels) {
  // Each cell's pixels carry its column in red and its row in green.
  QImage picture(53, 43, QImage::Format_RGB32);
  // The picture is 3 pixels too wide and too high for cells of 10 (53 = 5 x 10 + 3, 43 = 4 x 10 +
  // 3). Those spare pixels carry red 5 or green 4, which no cell may show.
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      picture.setPixel(x, y, qRgb(x / 10, y / 10, 0));
    }
  }
  PictureClip clip;
  clip.setPicture(picture);

  for (int k = 0; k < 20; ++k) {
    const auto cell = clip.cell(k);
    ASSERT_TRUE(cell.has_value());
    EXPECT_EQ(cell->image.size(), QSize(10, 10));
    // Pixel (9, 9) is the cell's last, so a cut that drifts right or down shows the neighbour's
    // colour. Cell 7 must give red 2 and green 1.
    EXPECT_EQ(cell->image.pixel(9, 9), qRgb(k % 5, k / 5, 0));
    EXPECT_EQ(cell->widthHiMetric, 265);  // 10 px x 2540 / 96 = 264.58
    EXPECT_EQ(cell->heightHiMetric, 265);
  }
}

TEST(PictureClip, NoCellsWithoutAPictureLargeEnoughOrOffTheGrid) {
  PictureClip clip;
  EXPECT_FALSE(clip.cell(0).has_value());
  // Five columns out of 4 pixels leave 4 / 5 = 0 for each, so even cell 0 is absent.
  clip.setPicture(QImage(4, 40, QImage::Format_RGB32));
  EXPECT_FALSE(clip.cell(0).has_value());
  clip.setPicture(QImage(50, 40, QImage::Format_RGB32));
  EXPECT_TRUE(clip.cell(19).has_value());
  EXPECT_FALSE(clip.cell(20).has_value());
  EXPECT_FALSE(clip.cell(-1).has_value());
}

TEST(PictureClip, HiMetricRoundsToNearest) {
  EXPECT_EQ(PictureClip::hiMetricFromPixels(78), 2064);  // 2063.75
  EXPECT_EQ(PictureClip::hiMetricFromPixels(96), 2540);
  EXPECT_EQ(PictureClip::hiMetricFromPixels(1), 26);  // 26.46
}

}  // namespace
}  // namespace morvane
