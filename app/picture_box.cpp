// Drawing and clicking a picture box.
#include "app/picture_box.h"

#include <QMouseEvent>
#include <QPainter>

namespace morvane {

PictureBox::PictureBox(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void PictureBox::setPicture(const QImage& picture) {
  picture_ = QPixmap::fromImage(picture);
  update();
}

void PictureBox::setBorder(bool border) {
  border_ = border;
  update();
}

void PictureBox::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  // The window colour, as text fields use it: the strips a picture leaves uncovered show light.
  painter.fillRect(rect(), palette().color(QPalette::Base));
  painter.drawPixmap(0, 0, picture_);
  if (border_) {
    // The outline a one-pixel pen would draw, as four filled strips: stroking it costs several
    // times more, and the blank is drawn again at every move of a scramble.
    const QColor ink = palette().color(QPalette::WindowText);
    const QRect box = rect();
    painter.fillRect(box.left(), box.top(), box.width(), 1, ink);
    painter.fillRect(box.left(), box.bottom(), box.width(), 1, ink);
    painter.fillRect(box.left(), box.top(), 1, box.height(), ink);
    painter.fillRect(box.right(), box.top(), 1, box.height(), ink);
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

}  // namespace morvane
