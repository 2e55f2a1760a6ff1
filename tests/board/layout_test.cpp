// The designed places and the board layout: solved order, tile sizes from the picture's cells,
// the side panel beside the board.
#include <gtest/gtest.h>

#include <QPainter>
#include <ostream>

#include "platform/twips.h"
#include "support/form_fixture.h"

namespace morvane::testing {
namespace {

using LayoutTest = FormFixture;

void expectSolvedGrid(Board& board, float width, float height) {
  for (int t = 1; t <= kTileCount; ++t) {
    const int k = homeCellOfTile(t);
    SCOPED_TRACE(t);
    EXPECT_EQ(leftOf(board.tile(t)), columnOfCell(k) * width);
    EXPECT_EQ(topOf(board.tile(t)), rowOfCell(k) * height);
    EXPECT_EQ(widthOf(board.tile(t)), width);
    EXPECT_EQ(heightOf(board.tile(t)), height);
  }
  EXPECT_EQ(leftOf(board.blank()), 4 * width);
  EXPECT_EQ(topOf(board.blank()), 3 * height);
}

void expectBlankSize(Board& board, float width, float height) {
  EXPECT_EQ(widthOf(board.blank()), width);
  EXPECT_EQ(heightOf(board.blank()), height);
}

TEST_F(LayoutTest, StartupLaysTheBuiltInPictureOutInSolvedOrder) {
  // Cells of 78 x 96 px make 2064 x 2540 HiMetric, so tiles of 1232 x 1470 twips, 1230 x 1470
  // once snapped to whole pixels.
  expectSolvedGrid(board(), 1230, 1470);
  expectBlankSize(board(), 1230, 1470);
  EXPECT_EQ(form->tileSize().TileWidthInt, 1230);
  EXPECT_EQ(form->tileSize().TileHeightInt, 1470);
  EXPECT_EQ(leftOf(*form->controls().Frame1), 6255);  // 6250, snapped
  EXPECT_EQ(topOf(*form->controls().Frame1), 0);
  for (int t = 1; t <= kTileCount; ++t) {
    EXPECT_EQ(board().tile(t).picture().size(), QSize(78, 96));
    EXPECT_TRUE(board().Label4[t]->isHidden());
  }
  EXPECT_TRUE(board().blank().picture().isNull());
}

TEST_F(LayoutTest, StartupAgainPutsAShuffledBoardBackIncludingTheFirstRow) {
  for (int t : {15, 10, 5, 4, 9}) {
    click(t);
  }
  ASSERT_EQ(cellOfTile(5), (Cell{1, 4}));

  form->load();

  expectSolvedGrid(board(), 1230, 1470);
}

TEST_F(LayoutTest, AClickHandledWhileTheBoardIsLaidOutMovesNothing) {
  click(15);
  click(10);
  ASSERT_EQ(blankCell(), (Cell{1, 4}));
  // At the sixth pass tile 5 already stands at the end of the first row, just above the blank,
  // whose place the layout sets only in its last passes. Moved there, it would keep the Top of
  // the second row, which the layout then gives tile 10 as well.
  pump.onPump(6, [this] { click(5); });

  form->load();

  expectSolvedGrid(board(), 1230, 1470);
}

TEST_F(LayoutTest, EventsRunAtTheStartOfEachOfTheNineteenPasses) {
  const int before = pump.pumps();
  form->boardLayout().layOut();
  EXPECT_EQ(pump.pumps() - before, 19);
}

struct PictureCase {
  QSize picture;
  float tileWidth;
  float tileHeight;
  float frameLeft;
};

void PrintTo(const PictureCase& c, std::ostream* out) {
  *out << c.picture.width() << "x" << c.picture.height();
}

class LayoutPictureTest : public FormFixture, public ::testing::WithParamInterface<PictureCase> {};

QColor cellColour(int k) {
  return QColor::fromHsv(k * 18, 255, 128 + k * 6);
}

// Each of the 20 cells in a colour of its own; what is left over beyond whole cells in white.
QImage pictureOfColouredCells(QSize size) {
  QImage picture(size, QImage::Format_RGB32);
  picture.fill(Qt::white);
  const int cellWidth = size.width() / kColumns;
  const int cellHeight = size.height() / kRows;
  QPainter painter(&picture);
  for (int k = 0; k < kColumns * kRows; ++k) {
    painter.fillRect(columnOfCell(k) * cellWidth, rowOfCell(k) * cellHeight, cellWidth, cellHeight,
                     cellColour(k));
  }
  return picture;
}

TEST_P(LayoutPictureTest, TilesAndSidePanelFollowThePicturesCells) {
  const PictureCase c = GetParam();
  form->PictureClip1().setPicture(pictureOfColouredCells(c.picture));

  form->load();

  // Tile t shows cell t-1, the whole of it and nothing else; the blank shows none.
  for (int t = 1; t <= kTileCount; ++t) {
    const QImage shown = board().tile(t).picture().toImage().convertToFormat(QImage::Format_RGB32);
    QImage expected(c.picture.width() / kColumns, c.picture.height() / kRows, QImage::Format_RGB32);
    expected.fill(cellColour(homeCellOfTile(t)));
    EXPECT_EQ(shown, expected) << "tile " << t << " does not show cell " << homeCellOfTile(t);
  }
  EXPECT_TRUE(board().blank().picture().isNull());
  expectSolvedGrid(board(), c.tileWidth, c.tileHeight);
  expectBlankSize(board(), c.tileWidth, c.tileHeight);
  EXPECT_EQ(form->tileSize().TileWidthInt, c.tileWidth);
  EXPECT_EQ(form->tileSize().TileHeightInt, c.tileHeight);
  EXPECT_EQ(leftOf(*form->controls().Frame1), c.frameLeft);
}

INSTANTIATE_TEST_SUITE_P(Pictures, LayoutPictureTest,
                         ::testing::Values(
                             // 10 px cells: 265 HiMetric, 332.5 twips, 22 px.
                             PictureCase{{50, 40}, 330, 330, 1755},
                             // Leftover columns and rows are dropped: cells of 79 x 96 px.
                             PictureCase{{398, 387}, 1245, 1470, 6330},
                             // 200 px cells: the tile is smaller than its picture.
                             PictureCase{{1000, 800}, 2850, 2850, 14355}));

TEST_F(LayoutTest, APictureTooSmallToCutKeepsTheTileSizesAndStillPlacesTheTiles) {
  form->PictureClip1().setPicture(QImage(4, 3, QImage::Format_RGB32));
  click(19);

  form->load();

  // SetDefaults gave the tiles the designed 1095 x 855; without cells they are placed from those
  // sizes, and the blank, which SetDefaults leaves alone, keeps the size of the last cell cut.
  expectSolvedGrid(board(), 1095, 855);
  expectBlankSize(board(), 1230, 1470);
  EXPECT_EQ(form->tileSize().TileWidthInt, 1095);
}

TEST_F(LayoutTest, ATileSizeBeyondSixteenBitsLeavesThatVariableUnchanged) {
  // 2500 px cells make tiles of 33270 twips, more than a 16-bit integer holds.
  QImage picture(12500, 40, QImage::Format_RGB32);
  picture.fill(Qt::white);
  form->PictureClip1().setPicture(picture);

  form->load();

  EXPECT_EQ(widthOf(board().tile(19)), 33270);
  EXPECT_EQ(form->tileSize().TileWidthInt, 1230);
  EXPECT_EQ(form->tileSize().TileHeightInt, 330);
}

TEST_F(LayoutTest, TheLargestPictureKeepsTheFarthestPlacesWithinSixteenBits) {
  constexpr float kInt16Max = 32767;
  ASSERT_EQ(largestPicture(), QSize(3024, 3243));
  ASSERT_EQ(smallestPicture(), QSize(5, 4));
  struct Edge {
    QSize picture;
    bool fits;
  };
  // One cell more in either direction takes the farthest tile (4 across, 3 down) past 16 bits.
  for (const Edge edge : {Edge{{3024, 4}, true}, Edge{{3029, 4}, false}, Edge{{5, 3243}, true},
                          Edge{{5, 3247}, false}}) {
    SCOPED_TRACE(::testing::Message() << edge.picture.width() << "x" << edge.picture.height());
    form->PictureClip1().setPicture(QImage(edge.picture, QImage::Format_RGB32));
    form->load();
    const PictureBox& tile = board().tile(19);
    EXPECT_EQ(4 * widthOf(tile) <= kInt16Max && 3 * heightOf(tile) <= kInt16Max, edge.fits);
    EXPECT_EQ(widthOf(tile), tileTwipsForCell(edge.picture.width() / kColumns));
  }
}

}  // namespace
}  // namespace morvane::testing
