// How a picture box draws: its picture at the top-left on the window colour, and the outline.
#include <gtest/gtest.h>

#include <QImage>
#include <QTest>
#include <algorithm>

#include "app/picture_box.h"

namespace morvane::testing {
namespace {

// Larger than the picture both ways, leaving 5 columns and 4 rows where the window colour must
// show.
constexpr QSize kBoxSize(12, 9);
constexpr QSize kPictureSize(7, 5);

// Renders a box without showing it: grab() paints the widget into a pixmap even while it is
// hidden.
QImage drawn(bool border) {
  PictureBox box;
  box.resize(kBoxSize);
  QImage picture(kPictureSize, QImage::Format_RGB32);
  picture.fill(QColor(200, 30, 40));
  box.setPicture(picture);
  box.setBorder(border);
  return box.grab().toImage();
}

// Taken from a fresh box's palette rather than written as a constant, so the tests hold under any
// colour scheme.
QColor base() {
  return PictureBox().palette().color(QPalette::Base);
}
QColor ink() {
  return PictureBox().palette().color(QPalette::WindowText);
}

TEST(PictureBox, DrawsItsPictureAtTheTopLeftAndTheWindowColourBeside) {
  const QImage image = drawn(false);
  ASSERT_EQ(image.size(), kBoxSize);
  for (int y = 0; y < kBoxSize.height(); ++y) {
    for (int x = 0; x < kBoxSize.width(); ++x) {
      const bool onPicture = x < kPictureSize.width() && y < kPictureSize.height();
      EXPECT_EQ(image.pixelColor(x, y), onPicture ? QColor(200, 30, 40) : base()) << x << "," << y;
    }
  }
}

TEST(PictureBox, TheBorderIsAOnePixelOutlineDrawnOverThePicture) {
  const QImage image = drawn(true);
  ASSERT_EQ(image.size(), kBoxSize);
  const int right = kBoxSize.width() - 1;
  const int bottom = kBoxSize.height() - 1;
  for (int y = 0; y <= bottom; ++y) {
    for (int x = 0; x <= right; ++x) {
      // The outline is tested before the picture in the choice below, because it covers it: pixel
      // (0, 3) lies on both and must have the outline's colour.
      const bool onOutline = x == 0 || y == 0 || x == right || y == bottom;
      const bool onPicture = x < kPictureSize.width() && y < kPictureSize.height();
      const QColor expected = onOutline ? ink() : onPicture ? QColor(200, 30, 40) : base();
      EXPECT_EQ(image.pixelColor(x, y), expected) << x << "," << y;
    }
  }
}

TEST(PictureBox, TheFocusMarkLiesWithinTheBoxOnceTheKeysMoveTheFocus) {
  PictureBox box;
  box.resize(kBoxSize);
  QImage picture(kPictureSize, QImage::Format_RGB32);
  picture.fill(QColor(200, 30, 40));
  box.setPicture(picture);
  // The reference for two checks: focus without keyboard use must look the same, and so must the
  // pixels inside the mark.
  const QImage unfocused = box.grab().toImage();
  box.setFocusPolicy(Qt::TabFocus);
  box.show();
  box.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&box));
  box.setFocus();
  ASSERT_TRUE(box.hasFocus());
  EXPECT_EQ(box.grab().toImage(), unfocused) << "a mouse player sees the focus mark";

  // Qt sets this attribute on a window once the keyboard moves its focus. The box is its own
  // window here, so the test sets it directly.
  box.setAttribute(Qt::WA_KeyboardFocusChange);
  const QRect place = box.geometry();
  const QImage focused = box.grab().toImage();
  EXPECT_EQ(box.geometry(), place);
  ASSERT_EQ(focused.size(), kBoxSize);
  const QColor outer = box.palette().color(QPalette::WindowText);
  const QColor mark = box.palette().color(QPalette::Highlight);
  const QColor inner = box.palette().color(QPalette::HighlightedText);
  for (int y = 0; y < kBoxSize.height(); ++y) {
    for (int x = 0; x < kBoxSize.width(); ++x) {
      // Distance to the nearest edge, which turns the mark into rings: 0 is the outer line, 1 and
      // 2 the mark, 3 the inner line. In a 12 by 9 box only x 4 to 7 at y 4 lie deeper and keep
      // their unfocused colour.
      const int depth = std::min({x, y, kBoxSize.width() - 1 - x, kBoxSize.height() - 1 - y});
      const QColor expected = depth == 0   ? outer
                              : depth < 3  ? mark
                              : depth == 3 ? inner
                                           : unfocused.pixelColor(x, y);
      EXPECT_EQ(focused.pixelColor(x, y), expected) << x << "," << y;
    }
  }
}

}  // namespace
}  // namespace morvane::testing
