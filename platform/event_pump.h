// Lets pending window events run from inside a long handler, and knows when the program is ending.
#pragma once

namespace morvane {

class EventPump {
 public:
  virtual ~EventPump() = default;

  // Runs the pending events. Returns false once the program is ending: the caller's loop stops
  // there, and no further event is handled.
  virtual bool pump() = 0;

  // Ends the program at once: handlers on the stack unwind at their next pump and the event loop
  // returns with status 0.
  virtual void endProgram() = 0;

  virtual bool ending() const = 0;
};

}  // namespace morvane
