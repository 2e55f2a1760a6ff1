// The toolkit's floor: a bare Qt window holding nothing but the board's 20 boxes, which draws each
// move as cheaply as Qt lets a picture box be drawn.
#pragma once

#include <QImage>
#include <QRect>
#include <QWidget>
#include <array>
#include <cstdint>
#include <vector>

#include "board/grid.h"

namespace morvane::bench {

// The boxes' rectangles in pixels; tiles count from 1, element 0 stays empty.
struct BoxPlaces {
  std::array<QRect, kTileCount + 1> tiles{};
  QRect blank;
  bool operator==(const BoxPlaces&) const = default;
};

class BareBoard : public QWidget {
 public:
  // Cuts `picture` into 4 rows by 5 columns of equal cells; tile t shows cell t - 1.
  BareBoard(QSize windowSize, const BoxPlaces& places, const QImage& picture);

  // The rule of play in pixels: a tile beside the blank in its row or column trades places with it.
  // True when it did.
  bool click(std::int16_t t);

  // One pass of event handling, then the click, for each tile in turn, as the scramble's steps
  // do. Returns how many of the clicks moved a tile.
  int replay(const std::vector<std::int16_t>& tiles);

  BoxPlaces places() const;

 private:
  std::array<QWidget*, kTileCount + 1> tiles_{};
  QWidget* blank_ = nullptr;
};

}  // namespace morvane::bench
