// Twips written to a widget come back snapped to whole pixels.
#include <gtest/gtest.h>

#include <QWidget>

#include "platform/twips.h"

namespace morvane {
namespace {

TEST(Twips, PlacesAndSizesReadBackSnappedToWholePixels) {
  QWidget widget;
  setLeft(widget, 6250);  // 416.67 px
  setTop(widget, 1232);   // 82.13 px
  setWidth(widget, 1231.5);
  setHeight(widget, 7);
  EXPECT_EQ(leftOf(widget), 6255);
  EXPECT_EQ(topOf(widget), 1230);
  EXPECT_EQ(widthOf(widget), 1230);
  EXPECT_EQ(heightOf(widget), 0);
}

TEST(Twips, ValuesBeyondWhatAWidgetHoldsAreClamped) {
  EXPECT_EQ(pixelsFromTwips(1e30), QWIDGETSIZE_MAX);
  EXPECT_EQ(pixelsFromTwips(-1e30), -QWIDGETSIZE_MAX);
  EXPECT_EQ(pixelsFromTwips(std::numeric_limits<double>::quiet_NaN()), 0);
}

}  // namespace
}  // namespace morvane
