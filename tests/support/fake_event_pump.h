// An event pump that counts its pumps and can run a handler in the middle of a loop.
#pragma once

#include <functional>
#include <map>
#include <stdexcept>

#include "platform/event_pump.h"

namespace morvane::testing {

class FakeEventPump final : public EventPump {
 public:
  bool pump() override {
    if (ending_) {
      return false;
    }
    ++pumps_;
    if (throwing_) {
      throw std::runtime_error("event pump failed");
    }
    if (const auto handler = handlers_.find(pumps_); handler != handlers_.end()) {
      auto run = std::move(handler->second);
      handlers_.erase(handler);
      run();
    }
    if (everyPump_ && !ending_) {
      everyPump_();
    }
    return !ending_;
  }
  void endProgram() override {
    ending_ = true;
    ++endings_;
  }
  bool ending() const override { return ending_; }

  // Runs `handler` inside pump number `pumpNumber`, counted from now.
  void onPump(int pumpNumber, std::function<void()> handler) {
    handlers_[pumps_ + pumpNumber] = std::move(handler);
  }
  // Runs `handler` inside every pump from now on, after any handler set for that pump.
  void onEveryPump(std::function<void()> handler) { everyPump_ = std::move(handler); }
  void throwOnPump(bool throwing) { throwing_ = throwing; }
  int pumps() const { return pumps_; }
  int endings() const { return endings_; }

 private:
  std::map<int, std::function<void()>> handlers_;
  std::function<void()> everyPump_;
  int pumps_ = 0;
  int endings_ = 0;
  bool ending_ = false;
  bool throwing_ = false;
};

}  // namespace morvane::testing
