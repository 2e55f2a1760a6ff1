// The startup bench's web proxy: listens on 127.0.0.1 only and notes when the first request
// arrives, which is when the web panel's request left the engine, and what it asked for. It
// forwards nothing.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace startup_bench {

using Clock = std::chrono::steady_clock;

struct Arrival {
  Clock::time_point at;
  std::string requestLine;  // "CONNECT host:443 HTTP/1.1" for an https address
};

class LoopbackServer {
 public:
  LoopbackServer();
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  int port() const { return port_; }

  // Forgets the requests so far.
  void forget();

  // The first request since the last forget(), waiting for it until the deadline.
  std::optional<Arrival> waitForRequest(Clock::time_point deadline);

 private:
  void serve();

  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::optional<Arrival> firstArrival_;
  std::thread thread_;
};

}  // namespace startup_bench
