// "Scrable": 10000 random tile clicks through the move rule, then the seconds counter starts.
#pragma once

#include <cstdint>

class QAbstractButton;
class QTimer;

namespace morvane {

class BoardLayout;
class EventPump;
class Moves;
class RandomSource;

class Scramble {
 public:
  static constexpr int kSteps = 10000;

  Scramble(QAbstractButton& Command1, QTimer& Timer2, std::int32_t& SecondsLng, Moves& moves,
           RandomSource& random, EventPump& pump, BoardLayout& layout);

  // A press while the board is being laid out takes effect once the layout has ended.
  void run();

  // The tile a draw in [0, 1) clicks: 1 to 19.
  static std::int16_t tileForDraw(float r);

 private:
  void shuffle();

  QAbstractButton& command1_;
  QTimer& timer2_;
  std::int32_t& secondsLng_;
  Moves& moves_;
  RandomSource& random_;
  EventPump& pump_;
  BoardLayout& layout_;
};

}  // namespace morvane
