// Puts the tiles at their designed places, and lays the board out in solved order from the
// picture held: tile sizes from the cells, the blank in the last cell, the side panel beside it.
#pragma once

#include "board/board.h"
#include "board/grid.h"
#include "board/tile_names.h"

class QWidget;

namespace morvane {

class EventPump;
class PictureClip;

class BoardLayout {
 public:
  BoardLayout(Board& board, QWidget& Frame1, const PictureClip& PictureClip1, TileSize& tileSize,
              EventPump& pump, TileNames& names);

  void SetDefaults();
  void layOut();

 private:
  Board& board_;
  QWidget& frame1_;
  const PictureClip& clip_;
  TileSize& tileSize_;
  EventPump& pump_;
  TileNames& names_;
};

}  // namespace morvane
