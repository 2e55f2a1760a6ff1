// Holds the picture the board is cut from and cuts it into 4 rows by 5 columns of equal cells.
#pragma once

#include <QImage>
#include <cstdint>
#include <optional>

namespace morvane {

struct CellPicture {
  QImage image;
  std::int32_t widthHiMetric = 0;  // hundredths of a millimetre at 96 dots per inch
  std::int32_t heightHiMetric = 0;
};

class PictureClip {
 public:
  static constexpr int kRows = 4;
  static constexpr int kColumns = 5;

  void setPicture(QImage picture);
  const QImage& picture() const { return picture_; }

  // Pixels left over at the right or bottom, when the picture's size is not a multiple of the
  // grid, are dropped so that all cells are the same size.
  int cellWidthPixels() const { return picture_.width() / kColumns; }
  int cellHeightPixels() const { return picture_.height() / kRows; }

  // Cell k counts row by row from the top-left; nothing when no picture is held, the cells would
  // be empty, or k is off the grid.
  std::optional<CellPicture> cell(int k) const;

  static std::int32_t hiMetricFromPixels(int pixels);

 private:
  QImage picture_;
};

}  // namespace morvane
