// The number labels live inside their tiles, so each number travels with its tile.
#include "board/number_hint.h"

#include <QFont>
#include <QLabel>

namespace morvane {

NumberHint::NumberHint(Board& board) : board_(board) {}

void NumberHint::showNumbers() {
  for (int i = 1; i <= kTileCount; ++i) {
    QLabel& label = *board_.Label4[i];
    QFont font = label.font();
    font.setPointSize(14);
    font.setBold(true);
    label.setFont(font);
    label.setText(QString::number(i));
    label.setVisible(true);
  }
}

void NumberHint::hideNumbers() {
  for (int i = 1; i <= kTileCount; ++i) {
    board_.Label4[i]->setVisible(false);
  }
}

}  // namespace morvane
