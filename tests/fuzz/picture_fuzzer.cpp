// Feeds arbitrary bytes to the picture path as a file: read and checked as "Change Picture" does,
// then cut into cells and laid out on a real board.
#include <QApplication>
#include <QTemporaryDir>
#include <QWidget>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <memory>

#include "app/controls.h"
#include "board/layout.h"
#include "board/tile_names.h"
#include "lock/picture_file.h"
#include "platform/picture_clip.h"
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
  return 0;
}
