// A picture box: shows its picture unscaled at its top-left corner on the window colour, with or
// without a thin border, and reports a left click.
#pragma once

#include <QPixmap>
#include <QWidget>

namespace morvane {

class PictureBox : public QWidget {
  Q_OBJECT

 public:
  explicit PictureBox(QWidget* parent = nullptr);

  void setPicture(const QImage& picture);
  const QPixmap& picture() const { return picture_; }

  void setBorder(bool border);
  bool hasBorder() const { return border_; }

 signals:
  // A left-button press and release on the box, counted as Qt's buttons count clicks.
  void clicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QPixmap picture_;
  bool border_ = false;
  bool pressed_ = false;
};

}  // namespace morvane
