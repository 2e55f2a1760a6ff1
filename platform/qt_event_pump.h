// The event pump on Qt's own event loop.
#pragma once

#include "platform/event_pump.h"

namespace morvane {

class QtEventPump final : public EventPump {
 public:
  bool pump() override;
  void endProgram() override;
  bool ending() const override { return ending_; }

 private:
  bool ending_ = false;
};

}  // namespace morvane
