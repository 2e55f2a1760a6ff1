// The four walks. Each click is the move rule, exactly as a player's click, so a walk shuffles
// only the tiles whose indices it clicks and leaves the others where they stand.
#include "solver/walks.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>

#include "board/grid.h"
#include "board/moves.h"
#include "platform/event_pump.h"
#include "platform/random_source.h"
#include "platform/twips.h"

namespace morvane {

namespace {

constexpr int kPastLastIndex = kTileCount + 1;
// MovePicture1 goes on from a random index on every 1001st step.
constexpr int kStepsBeforeRestart = 1000;

// The indices a skip list names: ";n;" anywhere in the text, so ";11;16;" lists 11 and 16 but
// neither 1 nor 6, and "16" lists nothing.
std::array<bool, kPastLastIndex> listedIn(const QString& SkipStr) {
  std::array<bool, kPastLastIndex> listed{};
  for (int n = 1; n <= kTileCount; ++n) {
    listed[n] = SkipStr.contains(QLatin1Char(';') + QString::number(n) + QLatin1Char(';'));
  }
  return listed;
}

bool isIndex(int t) {
  return t >= 1 && t <= kTileCount;
}

}  // namespace

Walks::Walks(const Board& board, Moves& moves, std::int16_t& StopInt, RandomSource& random,
             EventPump& pump, int turnBound)
    : board_(board),
      moves_(moves),
      stopInt_(StopInt),
      random_(random),
      pump_(pump),
      turnBound_(turnBound) {}

bool Walks::standsAt(const QWidget& box, std::int16_t LeftInt, std::int16_t Top1Int) const {
  return leftOf(box) == static_cast<float>(LeftInt) && topOf(box) == static_cast<float>(Top1Int);
}

bool Walks::takeTurn(std::int64_t firstTurn) {
  if (turns_ - firstTurn >= turnBound_) {
    return false;
  }
  ++turns_;
  return true;
}

void Walks::click(std::int16_t t) {
  ++clicks_;
  moves_.tileClick(t);
}

void Walks::toggleStop() {
  stopInt_ = stopInt_ == 0 ? -1 : 0;
}

bool Walks::MovePicture1(std::int16_t xNewInt, std::int16_t LeftInt, std::int16_t Top1Int,
                         std::int16_t SkipInt, std::int16_t ClickInt) {
  assert(isIndex(xNewInt) && (ClickInt == 0 || isIndex(ClickInt)));
  const PictureBox& walked = board_.tile(xNewInt);
  const std::int64_t firstTurn = turns_;
  int i = xNewInt;
  int n = 0;
  // The target is tested after each step, so the tile is clicked at least once even when it
  // already stands there.
  do {
    if (!takeTurn(firstTurn) || !pump_.pump()) {
      return false;
    }
    random_.reseedFromClock();
    if (i != SkipInt) {
      click(static_cast<std::int16_t>(i));
    }
    if (++i >= kPastLastIndex) {
      i = xNewInt;
    }
    if (ClickInt != 0 && i == kTileCount) {
      if (!takeTurn(firstTurn)) {
        return false;
      }
      click(ClickInt);
    }
    if (++n > kStepsBeforeRestart) {
      const double r = random_.draw();
      const int drawn = static_cast<int>(std::floor((kTileCount - xNewInt) * r + xNewInt));
      i = std::clamp(drawn, static_cast<int>(xNewInt), std::max<int>(xNewInt, kTileCount - 1));
      n = 0;
    }
  } while (!standsAt(walked, LeftInt, Top1Int));
  return true;
}

bool Walks::MovePicture1New(std::int16_t xNewInt, std::int16_t LeftInt, std::int16_t Top1Int,
                            const QString& SkipStr, std::int16_t ClickInt) {
  assert(isIndex(xNewInt) && ClickInt <= kTileCount);
  const PictureBox& walked = board_.tile(xNewInt);
  const auto listed = listedIn(SkipStr);
  const std::int64_t firstTurn = turns_;
  // The stop flag may be set by a click handled while events run, so it is read every cycle.
  while (stopInt_ == 0) {
    if (standsAt(walked, LeftInt, Top1Int)) {
      return true;
    }
    for (int i = xNewInt; i < kPastLastIndex;) {
      if (!takeTurn(firstTurn) || !pump_.pump()) {
        return false;
      }
      if (!listed[i]) {
        click(static_cast<std::int16_t>(i));
      }
      ++i;
      // The sweep is the only way this walk reaches indices below its own; it lets no events run.
      if (ClickInt > 0 && i >= kTileCount) {
        for (int j = ClickInt; j <= kTileCount; ++j) {
          if (j == xNewInt || listed[j]) {
            continue;
          }
          if (!takeTurn(firstTurn)) {
            return false;
          }
          click(static_cast<std::int16_t>(j));
        }
      }
    }
  }
  return true;
}

// MovePicture2 is MovePicture2New with nothing listed and its cycle starting at xNewInt.
bool Walks::MovePicture2(std::int16_t xNewInt, std::int16_t LeftInt, std::int16_t Top1Int) {
  return MovePicture2New(xNewInt, LeftInt, Top1Int, QString(), 0);
}

bool Walks::MovePicture2New(std::int16_t xNewInt, std::int16_t LeftInt, std::int16_t Top1Int,
                            const QString& SkipStr, std::int16_t ClickInt) {
  const int first = ClickInt != 0 ? ClickInt : xNewInt;
  assert(isIndex(first));
  const auto listed = listedIn(SkipStr);
  const std::int64_t firstTurn = turns_;
  while (!standsAt(board_.blank(), LeftInt, Top1Int)) {
    for (int i = first; i < kPastLastIndex; ++i) {
      if (!takeTurn(firstTurn) || !pump_.pump()) {
        return false;
      }
      if (!listed[i]) {
        click(static_cast<std::int16_t>(i));
      }
    }
  }
  return true;
}

}  // namespace morvane
