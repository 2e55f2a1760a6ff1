// The rule of play: a tile next to the blank in its row or column swaps places with it, and every
// move ends with the finish check.
#pragma once

#include <cstdint>

#include "board/board.h"
#include "board/grid.h"
#include "board/layout.h"
#include "board/tile_names.h"

class QAbstractButton;
class QTimer;

namespace morvane {

class EventPump;
class MessageBoxes;

struct Place {
  float left = 0;
  float top = 0;
};

enum class Exchange { None, Lefts, Tops };

// Decides what a click on a tile at `tile` means with the blank at `blank`. Exact comparisons:
// every place lies on the grid of the tile size.
Exchange decideExchange(Place tile, Place blank, TileSize size);

class Moves {
 public:
  Moves(Board& board, const TileSize& tileSize, const QAbstractButton& Command1, QTimer& Timer2,
        EventPump& pump, MessageBoxes& boxes, TileNames& names, const BoardLayout& layout);
  virtual ~Moves() = default;

  // The click on tile t (1..19), from the player, the scramble or the solver alike. Virtual so
  // that a test can watch the solver's clicks go by.
  virtual void tileClick(std::int16_t t);

  // Reports "You Finished" when every row holds its tiles in order and the blank ends the last
  // group's row. Does nothing while a scramble runs.
  void finishCheck();

 private:
  bool pairInOrder(int a, int b) const;

  Board& board_;
  const TileSize& tileSize_;
  const QAbstractButton& command1_;
  QTimer& timer2_;
  EventPump& pump_;
  MessageBoxes& boxes_;
  TileNames& names_;
  const BoardLayout& layout_;
};

}  // namespace morvane
