// The keys read the places back through the twips helpers, as the move rule does, so a tile is
// found beside the blank exactly when a click on it would move it.
#include "board/board_keys.h"

#include <QKeyEvent>
#include <algorithm>
#include <optional>

#include "platform/twips.h"

namespace morvane {

namespace {

struct Step {
  int across = 0;
  int down = 0;
};

// Where an arrow points; nothing for any other key.
std::optional<Step> arrowStep(int key) {
  switch (key) {
    case Qt::Key_Left:
      return Step{-1, 0};
    case Qt::Key_Right:
      return Step{1, 0};
    case Qt::Key_Up:
      return Step{0, -1};
    case Qt::Key_Down:
      return Step{0, 1};
    default:
      return std::nullopt;
  }
}

}  // namespace

BoardKeys::BoardKeys(Board& board, const TileSize& tileSize) : board_(board), tileSize_(tileSize) {
  for (int t = 1; t <= kTileCount; ++t) {
    board_.tile(t).setFocusPolicy(t == tabStop_ ? Qt::TabFocus : Qt::NoFocus);
  }
}

bool BoardKeys::keyPress(int t, const QKeyEvent& key) {
  // Keypad arrows and Enter count as the others.
  const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
  const std::optional<Step> step = arrowStep(key.key());
  const bool clickKey =
      key.key() == Qt::Key_Space || key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
  const bool moveFocus = step && modifiers == Qt::ControlModifier;
  const bool slide = step && modifiers == Qt::NoModifier;
  const bool click = clickKey && modifiers == Qt::NoModifier;
  if (!moveFocus && !slide && !click) {
    return false;
  }
  PictureBox& focused = board_.tile(t);
  // The player plays with the keys now: the focus mark shows, as after a Tab.
  focused.window()->setAttribute(Qt::WA_KeyboardFocusChange);
  focused.update();
  if (moveFocus) {
    // Over the blank to the tile beyond it; at the edge the focus stays.
    for (int k = 1; k < std::max(kColumns, kRows); ++k) {
      if (const int next =
              tileAt(leftOf(focused), topOf(focused), k * step->across, k * step->down);
          next != 0) {
        focusTile(next);
        break;
      }
    }
  } else if (slide) {
    // Down slides the tile above the blank down, and so on: the tile on the side the arrow points
    // away from. The focus follows it, so that Space slides it back.
    const PictureBox& blank = board_.blank();
    if (const int moving = tileAt(leftOf(blank), topOf(blank), -step->across, -step->down);
        moving != 0) {
      focusTile(moving);
      board_.tile(moving).click();
    }
  } else if (!key.isAutoRepeat()) {
    // A held key clicks once, as a held mouse button does.
    focused.click();
  }
  return true;
}

void BoardKeys::focusTile(int t) {
  PictureBox& tile = board_.tile(t);
  tile.setFocusPolicy(Qt::TabFocus);
  tile.setFocus(Qt::OtherFocusReason);
  if (t != tabStop_) {
    board_.tile(tabStop_).setFocusPolicy(Qt::NoFocus);
    tabStop_ = t;
  }
}

int BoardKeys::tileAt(float left, float top, int cellsAcross, int cellsDown) const {
  const float wantedLeft = left + static_cast<float>(cellsAcross * tileSize_.TileWidthInt);
  const float wantedTop = top + static_cast<float>(cellsDown * tileSize_.TileHeightInt);
  for (int t = 1; t <= kTileCount; ++t) {
    if (leftOf(board_.tile(t)) == wantedLeft && topOf(board_.tile(t)) == wantedTop) {
      return t;
    }
  }
  return 0;
}

}  // namespace morvane
