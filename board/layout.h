// Puts the tiles at their designed places, and lays the board out in solved order from the
// picture held: tile sizes from the cells, the blank in the last cell, the side panel beside it.
#pragma once

#include <QSize>
#include <functional>
#include <vector>

#include "board/board.h"
#include "board/grid.h"
#include "board/tile_names.h"

class QWidget;

namespace morvane {

class EventPump;
class PictureClip;

// The tile's width or height in twips, as the layout sizes it and the tile reads it back, for a
// cell of the picture `cellPixels` wide or high.
float tileTwipsForCell(int cellPixels);

// The pictures the board can be cut from: every cell at least one pixel, and no larger than keeps
// the tile sizes and the farthest places on the board (4 tiles across, 3 down) within the 16 bits
// that TileWidthInt, TileHeightInt and the solver's targets hold.
QSize smallestPicture();
QSize largestPicture();

class BoardLayout {
 public:
  BoardLayout(Board& board, QWidget& Frame1, const PictureClip& PictureClip1, TileSize& tileSize,
              EventPump& pump, TileNames& names);

  void SetDefaults();
  void layOut();

  // While a layout runs the board is half in the old arrangement and half in the new one.
  bool inProgress() const { return runningLayouts_ > 0; }

  // Runs `action` now, or once no layout runs any more when one is under way.
  void afterLayout(std::function<void()> action);

 private:
  void layOutPasses();

  Board& board_;
  QWidget& frame1_;
  const PictureClip& clip_;
  TileSize& tileSize_;
  EventPump& pump_;
  TileNames& names_;
  int runningLayouts_ = 0;  // a layout may run inside another's event pumping
  std::vector<std::function<void()>> afterLayout_;
};

}  // namespace morvane
