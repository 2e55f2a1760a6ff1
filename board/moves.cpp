// The move rule and the finish check, over the places read back from the boxes.
#include "board/moves.h"

#include <QAbstractButton>
#include <QTimer>
#include <array>
#include <cassert>
#include <utility>

#include "platform/event_pump.h"
#include "platform/message_boxes.h"
#include "platform/twips.h"

namespace morvane {

namespace {

Place placeOf(const QWidget& box) {
  return {leftOf(box), topOf(box)};
}

// Neighbours within each row group; pairs across groups are never compared, so the rows may stand
// in any vertical order.
constexpr std::array<std::pair<int, int>, 15> kOrderedPairs{{
    {1, 2},
    {2, 3},
    {3, 4},
    {4, 5},
    {6, 7},
    {7, 8},
    {8, 9},
    {9, 10},
    {11, 12},
    {12, 13},
    {13, 14},
    {14, 15},
    {16, 17},
    {17, 18},
    {18, 19},
}};

}  // namespace

Exchange decideExchange(Place tile, Place blank, TileSize size) {
  // Each difference is rounded to single precision before it is compared.
  const float width = size.TileWidthInt;
  const float height = size.TileHeightInt;
  if (tile.top == blank.top && (static_cast<float>(blank.left - width) == tile.left ||
                                static_cast<float>(tile.left - width) == blank.left)) {
    return Exchange::Lefts;
  }
  // After an exchange of Lefts the two no longer share a Left, so at most one exchange happens.
  if (tile.left == blank.left && (static_cast<float>(blank.top - height) == tile.top ||
                                  static_cast<float>(tile.top - height) == blank.top)) {
    return Exchange::Tops;
  }
  return Exchange::None;
}

Moves::Moves(Board& board, const TileSize& tileSize, const QAbstractButton& Command1,
             QTimer& Timer2, EventPump& pump, MessageBoxes& boxes, TileNames& names,
             const BoardLayout& layout)
    : board_(board),
      tileSize_(tileSize),
      command1_(Command1),
      timer2_(Timer2),
      pump_(pump),
      boxes_(boxes),
      names_(names),
      layout_(layout) {}

void Moves::tileClick(std::int16_t t) {
  assert(t >= 1 && t <= kTileCount);
  PictureBox& tile = board_.tile(t);
  PictureBox& blank = board_.blank();
  // A click handled while the board is being laid out would move a tile the layout has already
  // placed, or one it never places again (the first row keeps its Top), and leave two tiles in
  // one cell: it moves nothing then.
  const Exchange exchange = layout_.inProgress()
                                ? Exchange::None
                                : decideExchange(placeOf(tile), placeOf(blank), tileSize_);
  switch (exchange) {
    case Exchange::Lefts: {
      const float blankLeft = leftOf(blank);
      setLeft(blank, leftOf(tile));
      setLeft(tile, blankLeft);
      break;
    }
    case Exchange::Tops: {
      const float blankTop = topOf(blank);
      setTop(blank, topOf(tile));
      setTop(tile, blankTop);
      break;
    }
    case Exchange::None:
      break;
  }
  if (exchange != Exchange::None) {
    names_.name(t);
    names_.name(0);
  }
  finishCheck();
}

void Moves::finishCheck() {
  if (!command1_.isEnabled()) {
    return;
  }
  for (const auto& [a, b] : kOrderedPairs) {
    if (!pump_.pump() || !pairInOrder(a, b)) {
      return;
    }
  }
  if (leftOf(board_.tile(14)) != leftOf(board_.tile(19))) {
    return;
  }
  timer2_.stop();
  boxes_.inform(QStringLiteral("You Finished"));
}

bool Moves::pairInOrder(int a, int b) const {
  const PictureBox& first = board_.tile(a);
  const PictureBox& second = board_.tile(b);
  return leftOf(first) < leftOf(second) && topOf(first) == topOf(second);
}

}  // namespace morvane
