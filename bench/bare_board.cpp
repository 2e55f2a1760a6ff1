// The bare window's boxes and its move rule.
#include "bench/bare_board.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPainter>
#include <QPixmap>
#include <cstdlib>

namespace morvane::bench {

namespace {

// The least a picture box can paint: its background, then its picture at the top-left corner.
class BareBox : public QWidget {
 public:
  BareBox(QWidget* parent, const QRect& place, const QImage& picture)
      : QWidget(parent), picture_(QPixmap::fromImage(picture)) {
    // Qt no longer clears the box before a paint, so paintEvent must cover the whole rectangle
    // itself; its background fill does that.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setGeometry(place);
  }

 protected:
  void paintEvent(QPaintEvent* /*event*/) override {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Base));
    painter.drawPixmap(0, 0, picture_);
  }

 private:
  QPixmap picture_;
};

}  // namespace

BareBoard::BareBoard(QSize windowSize, const BoxPlaces& places, const QImage& picture) {
  setFixedSize(windowSize);
  // Whole-number division: a picture 403 pixels wide gives cells of 80, and its last 3 pixel
  // columns appear on no tile.
  const int cellWidth = picture.width() / kColumns;
  const int cellHeight = picture.height() / kRows;
  for (int t = 1; t <= kTileCount; ++t) {
    const int k = homeCellOfTile(t);
    const QImage cell =
        picture.copy(columnOfCell(k) * cellWidth, rowOfCell(k) * cellHeight, cellWidth, cellHeight);
    tiles_[static_cast<std::size_t>(t)] =
        new BareBox(this, places.tiles[static_cast<std::size_t>(t)], cell);
  }
  blank_ = new BareBox(this, places.blank, QImage());
}

// `t` must be 1 to 19: element 0 holds no box, and at() throws for anything outside the array.
bool BareBoard::click(std::int16_t t) {
  QWidget& tile = *tiles_.at(static_cast<std::size_t>(t));
  const QPoint tilePlace = tile.pos();
  const QPoint blankPlace = blank_->pos();
  // The distance must equal the tile's size exactly, so boxes count as neighbours only when they
  // touch: with tiles 80 wide, x 160 and 240 match, 160 and 320 do not.
  const bool besideInRow =
      tilePlace.y() == blankPlace.y() && std::abs(tilePlace.x() - blankPlace.x()) == tile.width();
  const bool besideInColumn =
      tilePlace.x() == blankPlace.x() && std::abs(tilePlace.y() - blankPlace.y()) == tile.height();
  if (!besideInRow && !besideInColumn) {
    return false;
  }
  blank_->move(tilePlace);
  tile.move(blankPlace);
  return true;
}

int BareBoard::replay(const std::vector<std::int16_t>& tiles) {
  int moves = 0;
  for (std::int16_t t : tiles) {
    // Paints the previous move before the next one, which would otherwise merge with it into a
    // single repaint. The last click's repaint is left to the caller's event loop.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    moves += click(t) ? 1 : 0;
  }
  return moves;
}

BoxPlaces BareBoard::places() const {
  BoxPlaces places;
  for (int t = 1; t <= kTileCount; ++t) {
    places.tiles[static_cast<std::size_t>(t)] = tiles_[static_cast<std::size_t>(t)]->geometry();
  }
  places.blank = blank_->geometry();
  return places;
}

}  // namespace morvane::bench
