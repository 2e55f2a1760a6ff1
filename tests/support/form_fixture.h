// A Form1 on fake services, started as the program starts it, with helpers to read the board.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "app/form1.h"
#include "platform/twips.h"
#include "support/fake_clock.h"
#include "support/fake_event_pump.h"
#include "support/fake_message_boxes.h"
#include "support/fake_random_source.h"
#include "support/fake_settings_store.h"
#include "support/fake_shell_open.h"
#include "support/fake_volumes.h"
#include "support/fake_web_view.h"
#include "support/qt_printers.h"

namespace morvane::testing {

struct Cell {
  int row;
  int column;
  bool operator==(const Cell&) const = default;
};

// A board by rows of tile numbers, 0 for the blank.
using Rows = std::array<std::array<int, kColumns>, kRows>;

class FormFixture : public ::testing::Test {
 protected:
  void SetUp() override { form->load(); }

  Board& board() { return form->controls().board; }
  Cell cellOf(const QWidget& box) const {
    const TileSize size = form->tileSize();
    return {static_cast<int>(topOf(box)) / size.TileHeightInt,
            static_cast<int>(leftOf(box)) / size.TileWidthInt};
  }
  Cell cellOfTile(int t) { return cellOf(board().tile(t)); }
  Cell blankCell() { return cellOf(board().blank()); }

  // Whether the 19 tiles and the blank stand on the grid of the tile size, one in each cell.
  ::testing::AssertionResult gridIsWhole() {
    std::set<std::pair<int, int>> cells;
    const TileSize size = form->tileSize();
    for (int t = 0; t <= kTileCount; ++t) {
      const QWidget& box = t == 0 ? static_cast<QWidget&>(board().blank()) : board().tile(t);
      const Cell cell = cellOf(box);
      if (std::fmod(leftOf(box), size.TileWidthInt) != 0 ||
          std::fmod(topOf(box), size.TileHeightInt) != 0 || cell.row < 0 || cell.row >= kRows ||
          cell.column < 0 || cell.column >= kColumns ||
          !cells.insert({cell.row, cell.column}).second) {
        return ::testing::AssertionFailure()
               << (t == 0 ? "the blank" : "tile " + std::to_string(t)) << " stands off the grid at "
               << leftOf(box) << ", " << topOf(box) << " or shares its cell";
      }
    }
    return ::testing::AssertionSuccess();
  }

  // The tile standing in a cell, or 0 for the blank.
  int tileAt(Cell cell) {
    for (int t = 1; t <= kTileCount; ++t) {
      if (cellOfTile(t) == cell) {
        return t;
      }
    }
    return 0;
  }

  void arrange(const Rows& rows) {
    const TileSize size = form->tileSize();
    for (int row = 0; row < kRows; ++row) {
      for (int column = 0; column < kColumns; ++column) {
        const int t = rows[row][column];
        QWidget& box = t == 0 ? static_cast<QWidget&>(board().blank()) : board().tile(t);
        setLeft(box, column * size.TileWidthInt);
        setTop(box, row * size.TileHeightInt);
      }
    }
  }

  void click(int t) { form->moves().tileClick(static_cast<std::int16_t>(t)); }

  // One tick of a timer, through the connection the window made to it.
  static void tick(QTimer& timer) {
    ASSERT_TRUE(QMetaObject::invokeMethod(&timer, "timeout", Qt::DirectConnection));
  }

  FakeEventPump pump;
  FakeMessageBoxes boxes;
  FakeClock clock;
  FakeRandomSource random;
  FakeSettingsStore settings;
  FakeWebView web;
  FakeShellOpen shell;
  FakeVolumes& volumes = FakeVolumes::kept();
  std::unique_ptr<Form1> form =
      std::make_unique<Form1>(Services{pump, boxes, clock, random, settings, web, shell, volumes});
};

}  // namespace morvane::testing
