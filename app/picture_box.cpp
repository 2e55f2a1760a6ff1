// Drawing and clicking a picture box.
#include "app/picture_box.h"

#include <QAccessible>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPainter>

#include "app/picture_box_accessible.h"
#include "app/spoken_name_change.h"

namespace morvane {

namespace {

// A frame `width` pixels wide along the inside of `box`, as four filled strips: stroking it costs
// several times more, and the blank is drawn again at every move of a scramble.
void fillFrame(QPainter& painter, const QRect& box, int width, const QColor& colour) {
  painter.fillRect(box.left(), box.top(), box.width(), width, colour);
  painter.fillRect(box.left(), box.bottom() - width + 1, box.width(), width, colour);
  painter.fillRect(box.left(), box.top(), width, box.height(), colour);
  painter.fillRect(box.right() - width + 1, box.top(), width, box.height(), colour);
}

// How long a box without the focus stands still before its new name is reported.
constexpr int kNameReportMilliseconds = 250;

}  // namespace

PictureBox::PictureBox(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  nameReport_.setSingleShot(true);
  nameReport_.setInterval(kNameReportMilliseconds);
  connect(&nameReport_, &QTimer::timeout, this, [this] { reportNameChange(*this, spokenName_); });
  [[maybe_unused]] static const bool accessibleAsButton = [] {
    QAccessible::installFactory(&PictureBoxAccessible::create);
    return true;
  }();
}

void PictureBox::setPicture(const QImage& picture) {
  picture_ = QPixmap::fromImage(picture);
  update();
}

void PictureBox::setBorder(bool border) {
  border_ = border;
  update();
}

void PictureBox::setSpokenName(const QString& name) {
  if (name == spokenName_) {
    return;
  }
  spokenName_ = name;
  // A reader speaks the new name of the box holding the focus, so that is reported at once. The
  // others' names only keep the reader's view up to date: during a shuffle each box moves many
  // times a second, and a report for every move buried the reader so deep in events that it fell
  // silent on the focus changes around the shuffle.
  if (hasFocus()) {
    nameReport_.stop();
    if (focusArriving_) {
      reportNameChange(*this, name);
    } else {
      reportFocusedNameChange(*this, name);
    }
  } else {
    nameReport_.start();
  }
}

bool PictureBox::clickable() const {
  return isSignalConnected(QMetaMethod::fromSignal(&PictureBox::clicked));
}

void PictureBox::click() {
  emit clicked();
}

// As the style marks a focused button: only once the player has moved the focus with the keys, so
// that a mouse player never sees it.
bool PictureBox::showsFocusMark() const {
  return hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange);
}

void PictureBox::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  // The window colour, as text fields use it: the strips a picture leaves uncovered show light.
  painter.fillRect(rect(), palette().color(QPalette::Base));
  painter.drawPixmap(0, 0, picture_);
  if (border_) {
    fillFrame(painter, rect(), 1, palette().color(QPalette::WindowText));
  }
  if (showsFocusMark()) {
    // Drawn over the picture's edge, never beside it: the tile keeps its place and size. A dark
    // and a light line round the highlight keep it seen on any picture.
    const QRect box = rect();
    fillFrame(painter, box, 1, palette().color(QPalette::WindowText));
    fillFrame(painter, box.adjusted(1, 1, -1, -1), 2, palette().color(QPalette::Highlight));
    fillFrame(painter, box.adjusted(3, 3, -3, -3), 1, palette().color(QPalette::HighlightedText));
  }
}

void PictureBox::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    pressed_ = true;
  }
  event->accept();
}

void PictureBox::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !pressed_) {
    return;
  }
  pressed_ = false;
  if (rect().contains(event->position().toPoint())) {
    emit clicked();
  }
}

void PictureBox::focusInEvent(QFocusEvent* event) {
  update();
  focusArriving_ = true;
  QTimer::singleShot(0, this, [this] { focusArriving_ = false; });
  QWidget::focusInEvent(event);
}

void PictureBox::focusOutEvent(QFocusEvent* event) {
  update();
  QWidget::focusOutEvent(event);
}

}  // namespace morvane
