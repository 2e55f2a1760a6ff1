// The designed places and the board layout.
#include "board/layout.h"

#include <cmath>
#include <limits>

#include "platform/event_pump.h"
#include "platform/picture_clip.h"
#include "platform/twips.h"

namespace morvane {

namespace {

constexpr float kDesignedWidth = 1095;
constexpr float kDesignedHeight = 855;
constexpr float kDesignedColumnStep = 1080;
constexpr float kDesignedRowStep = 840;

// A tile is half the cell's HiMetric size in twips, plus 200.
double tileExtent(std::int32_t hiMetric) {
  return hiMetric / 2.0 + 200.0;
}

bool fitsInt16(float value) {
  return value >= std::numeric_limits<std::int16_t>::min() &&
         value <= std::numeric_limits<std::int16_t>::max();
}

// Rounds half to even and refuses what does not fit 16 bits, so the caller can keep its value.
bool toInt16(float value, std::int16_t& out) {
  const float rounded = std::nearbyint(value);
  if (!fitsInt16(rounded)) {
    return false;
  }
  out = static_cast<std::int16_t>(rounded);
  return true;
}

// The widest (or highest) cell whose tiles, `farthestTiles` of them end to end, stay within 16
// bits.
int largestCell(int farthestTiles) {
  int cell = 1;
  while (fitsInt16(static_cast<float>(farthestTiles) * tileTwipsForCell(cell + 1))) {
    ++cell;
  }
  return cell;
}

}  // namespace

float tileTwipsForCell(int cellPixels) {
  return snappedTwips(tileExtent(PictureClip::hiMetricFromPixels(cellPixels)));
}

QSize smallestPicture() {
  return {kColumns, kRows};
}

QSize largestPicture() {
  // Pixels left over beyond whole cells are dropped, so up to one cell less a pixel may be added.
  static const QSize largest{kColumns * largestCell(kColumns - 1) + kColumns - 1,
                             kRows * largestCell(kRows - 1) + kRows - 1};
  return largest;
}

BoardLayout::BoardLayout(Board& board, QWidget& Frame1, const PictureClip& PictureClip1,
                         TileSize& tileSize, EventPump& pump, TileNames& names)
    : board_(board),
      frame1_(Frame1),
      clip_(PictureClip1),
      tileSize_(tileSize),
      pump_(pump),
      names_(names) {}

void BoardLayout::SetDefaults() {
  for (int t = 1; t <= kTileCount; ++t) {
    const int k = homeCellOfTile(t);
    PictureBox& tile = board_.tile(t);
    setLeft(tile, columnOfCell(k) * kDesignedColumnStep);
    setWidth(tile, kDesignedWidth);
    setHeight(tile, kDesignedHeight);
    setTop(tile, rowOfCell(k) * kDesignedRowStep);
  }
}

void BoardLayout::layOut() {
  {
    struct Running {
      explicit Running(int& count) : count_(count) { ++count_; }
      ~Running() { --count_; }
      int& count_;
    } running(runningLayouts_);
    layOutPasses();
  }
  if (inProgress()) {
    return;  // the layout whose pumping ran this one is not done yet
  }
  // An action may pump events and start a layout of its own; it then waits for that one.
  std::vector<std::function<void()>> waiting;
  waiting.swap(afterLayout_);
  for (auto& action : waiting) {
    action();
  }
}

void BoardLayout::afterLayout(std::function<void()> action) {
  if (inProgress()) {
    afterLayout_.push_back(std::move(action));
  } else {
    action();
  }
}

void BoardLayout::layOutPasses() {
  PictureBox& blank = board_.blank();
  for (int k = 0; k < kTileCount; ++k) {
    if (!pump_.pump()) {
      return;
    }
    const int t = k + 1;
    const int row = rowOfCell(k);
    const int column = columnOfCell(k);
    PictureBox& tile = board_.tile(t);

    // Without a cell the tile keeps its picture and size and is still placed from them.
    if (const auto cell = clip_.cell(k)) {
      tile.setPicture(cell->image);
      const double height = tileExtent(cell->heightHiMetric);
      const double width = tileExtent(cell->widthHiMetric);
      setHeight(tile, static_cast<float>(height));
      setWidth(tile, static_cast<float>(width));
      setHeight(blank, static_cast<float>(height));
      setWidth(blank, static_cast<float>(width));
    }

    // Every place comes from sizes read back, so the whole board lies on one grid. The first
    // row's Top is never set here: it keeps the designed 0.
    setLeft(tile, static_cast<float>(column) * widthOf(tile));
    if (row == 1) {
      setTop(tile, heightOf(board_.tile(t - 5)));
    } else if (row >= 2) {
      setTop(tile, static_cast<float>(row) * heightOf(board_.tile(t - 6)));
    }
    if (row == 3) {
      setTop(blank, 3.0f * heightOf(board_.tile(t - 6)));
      setLeft(blank, static_cast<float>(column + 1) * widthOf(tile));
    }
  }

  setTop(frame1_, 0);
  setLeft(frame1_, leftOf(blank) + widthOf(blank) + 100.0f);

  const PictureBox& last = board_.tile(kTileCount);
  toInt16(widthOf(last), tileSize_.TileWidthInt);
  toInt16(heightOf(last), tileSize_.TileHeightInt);
  names_.nameAll();
}

}  // namespace morvane
