// Read through /proc/self, which the program may always read of itself, with the engine's sandbox
// on or off.
#include "webview/network_service_reads.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <memory>
#include <string>
#include <string_view>

namespace morvane {

namespace {

// The name the engine gives the thread it runs its network service on, as /proc shows it.
constexpr std::string_view kServiceThreadName = "NetworkService\n";

std::string taskFile(const char* thread, const char* name) {
  return std::string("task/") + thread + "/" + name;
}

// The thread that runs the service, its I/O counters kept open; nothing while there is none.
std::optional<ProcessFile> openServiceIo() {
  const std::unique_ptr<DIR, int (*)(DIR*)> threads(::opendir("/proc/self/task"), ::closedir);
  if (threads == nullptr) {
    return std::nullopt;
  }
  const pid_t self = ::getpid();
  while (const dirent* thread = ::readdir(threads.get())) {
    if (thread->d_name[0] == '.') {
      continue;
    }
    std::array<char, 32> name{};
    if (ProcessFile(self, taskFile(thread->d_name, "comm").c_str()).read(name) ==
        kServiceThreadName) {
      return ProcessFile(self, taskFile(thread->d_name, "io").c_str());
    }
  }
  return std::nullopt;
}

// The bytes a thread's read calls returned, the first line of its I/O counters ("rchar: 1234").
std::optional<std::int64_t> bytesRead(const ProcessFile& io) {
  std::array<char, 256> buffer{};
  const std::string_view counters = io.read(buffer);
  constexpr std::string_view kField = "rchar:";
  if (!counters.starts_with(kField)) {
    return std::nullopt;  // the thread has ended
  }
  std::string_view value = counters.substr(kField.size());
  value.remove_prefix(std::min(value.find_first_not_of(' '), value.size()));
  std::int64_t bytes = 0;
  if (std::from_chars(value.data(), value.data() + value.size(), bytes).ec != std::errc()) {
    return std::nullopt;
  }
  return bytes;
}

}  // namespace

std::optional<std::int64_t> NetworkServiceReads::total() {
  std::optional<std::int64_t> read = serviceIo_ ? bytesRead(*serviceIo_) : std::nullopt;
  if (!read) {
    // Started again on a new thread, or not started yet: the new one counts from nothing.
    if (serviceIo_) {
      readByEndedServices_ += readByService_;
      readByService_ = 0;
    }
    serviceIo_ = openServiceIo();
    read = serviceIo_ ? bytesRead(*serviceIo_) : std::nullopt;
    if (!read) {
      serviceIo_.reset();
      return std::nullopt;
    }
  }
  readByService_ = *read;
  return readByEndedServices_ + readByService_;
}

}  // namespace morvane
