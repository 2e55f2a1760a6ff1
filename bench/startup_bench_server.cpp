// One thread polling the listener and its connections. Every connection is closed after its
// first request, which the view shows as a page that cannot be reached.
#include "startup_bench_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace startup_bench {

// The port is left at 0, so the system picks a free one and getsockname reads it back.
// Close-on-exec keeps the socket out of the programs the bench launches.
LoopbackServer::LoopbackServer() : listener_(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      listen(listener_, 16) != 0 ||
      getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    throw std::runtime_error("cannot listen on 127.0.0.1");
  }
  port_ = ntohs(address.sin_port);
  thread_ = std::thread([this] { serve(); });
}

LoopbackServer::~LoopbackServer() {
  stopping_ = true;
  // The thread notices stopping_ when its poll returns, within about 50 ms if idle. The listener
  // is closed only after the join, as serve() polls it until then.
  thread_.join();
  close(listener_);
}

void LoopbackServer::forget() {
  const std::lock_guard lock(mutex_);
  firstArrival_.reset();
}

std::optional<Arrival> LoopbackServer::waitForRequest(Clock::time_point deadline) {
  std::unique_lock lock(mutex_);
  // The predicate covers a request that came before the call as well as spurious wakeups. The
  // arrival is copied out, so further calls return the same one until forget().
  arrived_.wait_until(lock, deadline, [this] { return firstArrival_.has_value(); });
  return firstArrival_;
}

void LoopbackServer::serve() {
  std::vector<pollfd> watched{{listener_, POLLIN, 0}};
  while (!stopping_) {
    poll(watched.data(), watched.size(), 50);
    if (watched[0].revents & POLLIN) {
      const int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (connection >= 0) {
        // The new entry has no revents yet, so the loop below passes over it until the next poll
        // reports data, and read does not block on a silent client.
        watched.push_back({connection, POLLIN, 0});
      }
    }
    for (auto it = watched.begin() + 1; it != watched.end();) {
      if ((it->revents & (POLLIN | POLLHUP | POLLERR)) == 0) {
        ++it;
        continue;
      }
      char request[2048];
      const ssize_t got = read(it->fd, request, sizeof request);
      // A connection closed without sending anything reads 0 bytes and is dropped without counting
      // as a request.
      if (got > 0) {
        const auto at = Clock::now();
        const std::string_view received(request, static_cast<size_t>(got));
        {
          const std::lock_guard lock(mutex_);
          if (!firstArrival_) {
            // Keeps the text before the first carriage return; without one, find gives npos and
            // the whole read is kept.
            firstArrival_ = Arrival{at, std::string(received.substr(0, received.find('\r')))};
          }
        }
        arrived_.notify_all();
      }
      close(it->fd);
      it = watched.erase(it);
    }
  }
  for (auto it = watched.begin() + 1; it != watched.end(); ++it) {
    close(it->fd);
  }
}

}  // namespace startup_bench
