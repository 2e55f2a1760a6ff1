// The solver's walks: cycles of tile clicks through the move rule that bring one tile, or the
// blank, to a place, and the stop flag that ends MovePicture1New.
#pragma once

#include <QString>
#include <cstdint>

#include "board/board.h"

namespace morvane {

class EventPump;
class Moves;
class RandomSource;

class Walks {
 public:
  // A walk gives up after this many turns. A turn is one index's turn in the cycle, clicked or
  // passed over, or one extra click; counting passed-over indices too ends even a walk whose
  // cycle clicks nothing. Over 1000 seeded scrambles the longest walk that ended took 36 242
  // turns; given 500 000 on 300 of them, none ended after 27 953 (bench/README.md).
  static constexpr int kTurnBound = 200000;

  Walks(const Board& board, Moves& moves, std::int16_t& StopInt, RandomSource& random,
        EventPump& pump, int turnBound = kTurnBound);

  // Each walk returns true when it ended as designed: its element stands at the target (or, for
  // MovePicture1New, the stop flag was set). False when it gave up: it reached the turn bound, or
  // the program is ending.
  [[nodiscard]] bool MovePicture1(std::int16_t xNewInt, std::int16_t LeftInt, std::int16_t Top1Int,
                                  std::int16_t SkipInt, std::int16_t ClickInt);
  [[nodiscard]] bool MovePicture1New(std::int16_t xNewInt, std::int16_t LeftInt,
                                     std::int16_t Top1Int, const QString& SkipStr,
                                     std::int16_t ClickInt);
  [[nodiscard]] bool MovePicture2(std::int16_t xNewInt, std::int16_t LeftInt, std::int16_t Top1Int);
  [[nodiscard]] bool MovePicture2New(std::int16_t xNewInt, std::int16_t LeftInt,
                                     std::int16_t Top1Int, const QString& SkipStr,
                                     std::int16_t ClickInt);

  // The script's own clicks between walks, counted with the walks' clicks.
  void click(std::int16_t t);

  // The Click event of the hidden Command3, "Stop".
  void toggleStop();

  // Every click the solver has made, and every turn its walks have taken, since this object was
  // made.
  std::int64_t clicks() const { return clicks_; }
  std::int64_t turns() const { return turns_; }

 private:
  // Counts a turn of the walk that started at `firstTurn`; false once its bound is spent, and the
  // walk gives up instead of taking the turn.
  bool takeTurn(std::int64_t firstTurn);
  bool standsAt(const QWidget& box, std::int16_t LeftInt, std::int16_t Top1Int) const;

  const Board& board_;
  Moves& moves_;
  std::int16_t& stopInt_;
  RandomSource& random_;
  EventPump& pump_;
  int turnBound_;
  std::int64_t clicks_ = 0;
  std::int64_t turns_ = 0;
};

}  // namespace morvane
