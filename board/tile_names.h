// Accessible names of the board's boxes, so that a screen reader can follow the game: each tile's
// name gives its number and where it stands now.
#pragma once

#include <QString>

#include "board/board.h"
#include "board/grid.h"

namespace morvane {

class TileNames {
 public:
  TileNames(Board& board, const TileSize& tileSize);

  // Names tile t (1..19), or the blank for 0, after the place it stands in now.
  void name(int t);
  void nameAll();

 private:
  Board& board_;
  const TileSize& tileSize_;
};

}  // namespace morvane
