// Feeds arbitrary bytes to the picture path as a file: read and checked as "Change Picture" does,
// then cut into cells and laid out on a real board, which must come out whole.
#include <QApplication>
#include <QTemporaryDir>
#include <QWidget>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <memory>
#include <set>
#include <utility>

#include "app/controls.h"
#include "board/layout.h"
#include "board/tile_names.h"
#include "lock/picture_file.h"
#include "platform/picture_clip.h"
#include "platform/twips.h"
#include "support/fake_event_pump.h"

namespace {

struct Harness {
  QTemporaryDir folder;
  QString path = folder.filePath(QStringLiteral("input.bmp"));
  QWidget window;
  morvane::Controls controls = morvane::buildControls(window);
  morvane::PictureClip clip;
  morvane::TileSize tileSize;
  morvane::testing::FakeEventPump pump;
  morvane::TileNames names{controls.board, tileSize};
  morvane::BoardLayout layout{controls.board, *controls.Frame1, clip, tileSize, pump, names};
};

Harness* harness = nullptr;

// Every tile and the blank on the grid of the tile size, one in each of the 20 cells: the move
// rule compares places exactly and finds no neighbour off that grid.
bool boardOnGrid(morvane::Board& board, morvane::TileSize size) {
  if (size.TileWidthInt <= 0 || size.TileHeightInt <= 0) {
    return false;
  }
  std::set<std::pair<float, float>> cells;
  for (int t = 0; t <= morvane::kTileCount; ++t) {
    const QWidget& box = t == 0 ? static_cast<QWidget&>(board.blank()) : board.tile(t);
    const float column = morvane::leftOf(box) / size.TileWidthInt;
    const float row = morvane::topOf(box) / size.TileHeightInt;
    if (column != static_cast<int>(column) || row != static_cast<int>(row) || column < 0 ||
        column >= morvane::kColumns || row < 0 || row >= morvane::kRows ||
        !cells.insert({row, column}).second) {
      return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication app(*argc, *argv);
  static Harness instance;
  harness = &instance;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  {
    std::ofstream file(harness->path.toStdString(), std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  morvane::PictureFile picture = morvane::readPictureFile(harness->path);
  if (picture.picture.isNull()) {
    assert(!picture.problem.isEmpty());  // a refusal always says why
    return 0;
  }
  harness->clip.setPicture(std::move(picture.picture));
  harness->layout.SetDefaults();
  harness->layout.layOut();
  assert(boardOnGrid(harness->controls.board, harness->tileSize));
  return 0;
}
