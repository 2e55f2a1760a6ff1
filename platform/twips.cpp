// Snapping twips to logical pixels and reading them back.
#include "platform/twips.h"

#include <QWidget>
#include <algorithm>
#include <cmath>

namespace morvane {

int pixelsFromTwips(double twips) {
  // A picture of any size must not overflow the toolkit's geometry; it clamps sizes there anyway.
  constexpr double limit = QWIDGETSIZE_MAX;
  if (std::isnan(twips)) {
    return 0;
  }
  return static_cast<int>(std::lround(std::clamp(twips / kTwipsPerPixel, -limit, limit)));
}

float snappedTwips(double twips) {
  return static_cast<float>(pixelsFromTwips(twips)) * kTwipsPerPixel;
}

float leftOf(const QWidget& widget) {
  return static_cast<float>(widget.x()) * kTwipsPerPixel;
}
float topOf(const QWidget& widget) {
  return static_cast<float>(widget.y()) * kTwipsPerPixel;
}
float widthOf(const QWidget& widget) {
  return static_cast<float>(widget.width()) * kTwipsPerPixel;
}
float heightOf(const QWidget& widget) {
  return static_cast<float>(widget.height()) * kTwipsPerPixel;
}

void setLeft(QWidget& widget, double twips) {
  widget.move(pixelsFromTwips(twips), widget.y());
}
void setTop(QWidget& widget, double twips) {
  widget.move(widget.x(), pixelsFromTwips(twips));
}
void setWidth(QWidget& widget, double twips) {
  widget.resize(pixelsFromTwips(twips), widget.height());
}
void setHeight(QWidget& widget, double twips) {
  widget.resize(widget.width(), pixelsFromTwips(twips));
}

}  // namespace morvane
