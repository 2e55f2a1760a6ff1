// The scramble: every step lets events run, so the player watches the tiles shuffle and may click
// along; the disabled button keeps a second scramble from starting meanwhile.
#include "board/scramble.h"

#include <QAbstractButton>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "board/grid.h"
#include "board/layout.h"
#include "board/moves.h"
#include "platform/event_pump.h"
#include "platform/random_source.h"

namespace morvane {

Scramble::Scramble(QAbstractButton& Command1, QTimer& Timer2, std::int32_t& SecondsLng,
                   Moves& moves, RandomSource& random, EventPump& pump, BoardLayout& layout)
    : command1_(Command1),
      timer2_(Timer2),
      secondsLng_(SecondsLng),
      moves_(moves),
      random_(random),
      pump_(pump),
      layout_(layout) {}

std::int16_t Scramble::tileForDraw(float r) {
  const auto index = static_cast<int>(std::floor(r * static_cast<float>(kTileCount))) + 1;
  return static_cast<std::int16_t>(std::clamp(index, 1, kTileCount));
}

void Scramble::run() {
  // A disabled button takes no click; a handler called directly must not nest a second scramble.
  if (!command1_.isEnabled()) {
    return;
  }
  command1_.setEnabled(false);
  // The move rule moves nothing while the board is being laid out, so steps taken then would all
  // be lost and leave the board solved.
  layout_.afterLayout([this] { shuffle(); });
}

void Scramble::shuffle() {
  for (int step = 0; step < kSteps; ++step) {
    if (!pump_.pump()) {
      return;
    }
    random_.reseedFromClock();
    moves_.tileClick(tileForDraw(random_.draw()));
  }
  command1_.setEnabled(true);
  secondsLng_ = 0;
  timer2_.start();
}

}  // namespace morvane
