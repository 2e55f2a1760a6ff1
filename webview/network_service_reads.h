// The bytes the web engine has received from the network, as the system counts them. The engine
// runs its network service on a thread of the program's own process, named "NetworkService",
// which alone reads the sockets of every request its pages make, by script, picture or media
// alike; the system counts the bytes each thread reads. They are the bytes as they came over the
// wire: compressed, or wrapped in TLS, as the site sent them.
#pragma once

#include <cstdint>
#include <optional>

#include "webview/renderer_processes.h"

namespace morvane {

class NetworkServiceReads {
 public:
  // The bytes the service has read since it started, counted on across a service started again;
  // nothing while no thread of the program is the service.
  std::optional<std::int64_t> total();

 private:
  std::optional<ProcessFile> serviceIo_;
  std::int64_t readByEndedServices_ = 0;
  std::int64_t readByService_ = 0;  // as last read
};

}  // namespace morvane
