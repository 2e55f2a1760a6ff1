// Playing the board from the keyboard. An arrow slides the tile beside the blank into it, from the
// side the arrow points away from; Space or Enter clicks the tile holding the focus; Ctrl with an
// arrow hands the focus to the next tile that way. Every move is a click of the tile.
#pragma once

#include "board/board.h"
#include "board/grid.h"

class QKeyEvent;

namespace morvane {

class BoardKeys {
 public:
  // Makes tile 1 the board's stop in the tab order.
  BoardKeys(Board& board, const TileSize& tileSize);

  // A key pressed while tile t (1..19) holds the focus; false when the key is not the board's.
  bool keyPress(int t, const QKeyEvent& key);

  // The tile that Tab brings the focus to: the board is one stop, and it is the last tile the
  // focus stood on.
  int tabStop() const { return tabStop_; }

 private:
  void focusTile(int t);
  // The tile standing `cells` cells across and down from (left, top); 0 where none stands.
  int tileAt(float left, float top, int cellsAcross, int cellsDown) const;

  Board& board_;
  const TileSize& tileSize_;
  int tabStop_ = 1;
};

}  // namespace morvane
