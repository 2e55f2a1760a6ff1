// Message boxes that record what they were asked to show and answer as told.
#pragma once

#include <QStringList>

#include "platform/message_boxes.h"

namespace morvane::testing {

class FakeMessageBoxes final : public MessageBoxes {
 public:
  void inform(const QString& text) override { informed.append(text); }
  bool confirm(const QString& text) override {
    confirmed.append(text);
    return answerOk;
  }

  QStringList informed;
  QStringList confirmed;
  bool answerOk = false;
};

}  // namespace morvane::testing
