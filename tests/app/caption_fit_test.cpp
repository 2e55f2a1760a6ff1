// Every caption of the control table fits its control at the designed size, in the fonts the
// window asks for; a missing font, or a face wider than the one the places were made for, fails.
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>

#include "app/control_table.h"
#include "app/controls.h"
#include "platform/twips.h"
#include "support/form_fixture.h"

namespace morvane::testing {
namespace {

using CaptionFitTest = FormFixture;

// Where a control draws its caption when it has its designed size.
QRect captionArea(QWidget& control, QSize designed) {
  if (auto* button = qobject_cast<QPushButton*>(&control)) {
    QStyleOptionButton option;
    option.initFrom(button);
    option.rect = QRect(QPoint(), designed);
    option.text = button->text();
    return button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
  }
  const QMargins frame = control.contentsMargins();
  return QRect(QPoint(), designed).marginsRemoved(frame);
}

// The room `text` takes, laid out as the control lays it out.
QSize captionSize(QWidget& control, const QString& text, QSize room) {
  const QFontMetrics metrics(control.font());
  int flags = Qt::AlignCenter | Qt::TextShowMnemonic;
  if (auto* label = qobject_cast<QLabel*>(&control)) {
    flags = static_cast<int>(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0);
  }
  return metrics.boundingRect(QRect(QPoint(), QSize(room.width(), 1 << 16)), flags, text).size();
}

TEST_F(CaptionFitTest, EveryCaptionFitsItsDesignedSizeInTheFontsTheWindowAsksFor) {
  int captions = 0;
  for (const ControlRow& row : controlTable()) {
    for (int index = row.firstIndex; index <= row.lastIndex; ++index) {
      const QString name = controlName(row.name, index);
      auto* control = form->findChild<QWidget*>(name);
      ASSERT_NE(control, nullptr) << name.toStdString();
      const QString caption = QString::fromUtf8(row.caption);
      // The counter's label has no caption of its own, only a font: a count past a day stands in.
      const QString text = name == "Label5" ? QStringLiteral("Timer: 99999") : caption;
      if (text.isEmpty()) {
        continue;
      }
      ++captions;
      const QFont asked = control->font();
      const QString found = QFontInfo(asked).family();
      EXPECT_TRUE(asked.families().contains(found) || asked.family() == found)
          << name.toStdString() << " asks for " << asked.families().join(", ").toStdString()
          << ", which is not installed: " << found.toStdString() << " stands in";

      const QSize designed(pixelsFromTwips(row.width), pixelsFromTwips(row.height));
      const QRect room = captionArea(*control, designed);
      const QSize needed = captionSize(*control, text, room.size());
      EXPECT_LE(needed.width(), room.width())
          << name.toStdString() << ": \"" << text.toStdString() << "\" in " << found.toStdString();
      EXPECT_LE(needed.height(), room.height())
          << name.toStdString() << ": \"" << text.toStdString() << "\" in " << found.toStdString();
    }
  }
  EXPECT_GT(captions, 20);
}

}  // namespace
}  // namespace morvane::testing
