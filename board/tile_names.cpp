// Rows and columns are counted from 1 here, as a person reads them.
#include "board/tile_names.h"

#include "platform/twips.h"

namespace morvane {

TileNames::TileNames(Board& board, const TileSize& tileSize) : board_(board), tileSize_(tileSize) {}

void TileNames::name(int t) {
  if (tileSize_.TileWidthInt <= 0 || tileSize_.TileHeightInt <= 0) {
    return;  // no layout yet
  }
  PictureBox& box = t == 0 ? board_.blank() : board_.tile(t);
  const int row = static_cast<int>(topOf(box)) / tileSize_.TileHeightInt + 1;
  const int column = static_cast<int>(leftOf(box)) / tileSize_.TileWidthInt + 1;
  const QString what = t == 0 ? QStringLiteral("Blank") : QStringLiteral("Tile %1").arg(t);
  box.setSpokenName(QStringLiteral("%1, row %2, column %3").arg(what).arg(row).arg(column));
}

void TileNames::nameAll() {
  for (int t = 0; t <= kTileCount; ++t) {
    name(t);
  }
}

}  // namespace morvane
