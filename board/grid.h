// The 5 x 4 grid of the board, its cells and tiles, and the tile size the window keeps.
#pragma once

#include <cstdint>

namespace morvane {

inline constexpr int kColumns = 5;
inline constexpr int kRows = 4;
inline constexpr int kCellCount = kColumns * kRows;
// Cell 19, bottom right, is the blank's home; tile t shows cell t - 1.
inline constexpr int kTileCount = kCellCount - 1;

constexpr int rowOfCell(int k) {
  return k / kColumns;
}
constexpr int columnOfCell(int k) {
  return k % kColumns;
}
constexpr int homeCellOfTile(int t) {
  return t - 1;
}

// One tile's size in twips, set only by the board layout. 16-bit, as the rest of the program
// (the solver's targets in particular) computes with it.
struct TileSize {
  std::int16_t TileWidthInt = 0;
  std::int16_t TileHeightInt = 0;
};

}  // namespace morvane
