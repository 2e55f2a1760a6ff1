// "Hint?": every tile shows its number while a mouse button is held on the button.
#pragma once

#include "board/board.h"

namespace morvane {

class NumberHint {
 public:
  explicit NumberHint(Board& board);

  void showNumbers();
  void hideNumbers();

 private:
  Board& board_;
};

}  // namespace morvane
