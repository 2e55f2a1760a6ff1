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
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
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
