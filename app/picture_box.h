// A picture box: shows its picture unscaled at its top-left corner on the window colour, with or
// without a thin border, and reports a left click. A box that holds the keyboard focus shows a
// mark within its own edges.
#pragma once

#include <QPixmap>
#include <QTimer>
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

  // What a screen reader calls the box. Kept apart from the widget's accessible name, whose
  // change Qt reports in a form screen readers cannot speak: a change of this one is reported with
  // the new name, and a reader speaks it when the box holds the focus.
  void setSpokenName(const QString& name);
  const QString& spokenName() const { return spokenName_; }

  // Whether anything handles a click on the box: only then can a key or an assistive technology
  // press it.
  bool clickable() const;

 public slots:
  // Clicks the box as the mouse would.
  void click();

 signals:
  // A left-button press and release on the box, counted as Qt's buttons count clicks.
  void clicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  bool showsFocusMark() const;

  QPixmap picture_;
  bool border_ = false;
  QString spokenName_;
  // Reports the name of a box without the focus once it has stood still.
  QTimer nameReport_;
  // From the focus's arrival to the end of the event that brought it: a reader is about to say
  // the box with its new name as it takes in the focus, and is told of the change only as of any
  // box's.
  bool focusArriving_ = false;
  bool pressed_ = false;
};

}  // namespace morvane
