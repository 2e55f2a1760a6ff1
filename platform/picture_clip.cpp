// Cutting the held picture into cells.
#include "platform/picture_clip.h"

#include <cmath>

namespace morvane {

void PictureClip::setPicture(QImage picture) {
  picture_ = std::move(picture);
}

std::optional<CellPicture> PictureClip::cell(int k) const {
  const int width = cellWidthPixels();
  const int height = cellHeightPixels();
  // A picture under 5 pixels wide or 4 high has empty cells; with both sizes 0, copy() would
  // return the whole picture.
  if (k < 0 || k >= kRows * kColumns || width <= 0 || height <= 0) {
    return std::nullopt;
  }
  // In a 100 by 80 picture, cell 7 is column 2, row 1: 20 by 20 pixels from (40, 20).
  QImage image = picture_.copy((k % kColumns) * width, (k / kColumns) * height, width, height);
  if (image.isNull()) {
    return std::nullopt;
  }
  return CellPicture{std::move(image), hiMetricFromPixels(width), hiMetricFromPixels(height)};
}

std::int32_t PictureClip::hiMetricFromPixels(int pixels) {
  // 20 pixels make 529.17, rounded to 529.
  return static_cast<std::int32_t>(std::lround(pixels * 2540.0 / 96.0));
}

}  // namespace morvane
