// The board's controls: the 19 tiles, their number labels and the blank. Their places are the
// board's whole state.
#pragma once

#include <QLabel>
#include <array>

#include "app/picture_box.h"
#include "board/grid.h"

namespace morvane {

struct Board {
  // Control arrays count from 1; element 0 stays empty.
  std::array<PictureBox*, kTileCount + 1> Picture1{};
  std::array<QLabel*, kTileCount + 1> Label4{};
  PictureBox* Picture2 = nullptr;

  PictureBox& tile(int t) const { return *Picture1.at(static_cast<std::size_t>(t)); }
  PictureBox& blank() const { return *Picture2; }
};

}  // namespace morvane
