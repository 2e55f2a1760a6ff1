// An event pump that lets nothing run: the scramble's own work, without drawing a single move.
#pragma once

#include "platform/event_pump.h"

namespace morvane::bench {

class NoEventPump final : public EventPump {
 public:
  bool pump() override { return true; }
  void endProgram() override {}
  bool ending() const override { return false; }
};

}  // namespace morvane::bench
