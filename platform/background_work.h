// Work that may block for as long as the outside world likes (a huge folder, a mount that never
// answers) runs on a thread of its own, and its answers come back to an object on the
// user-interface thread, which may be gone by then.
#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <mutex>

namespace morvane {

class BackgroundWork {
 public:
  // An answer, run later on the receiver's thread.
  using Reply = std::function<void()>;
  // Hands a reply to the receiver; false once the receiver is gone, so the work can stop.
  using Post = std::function<bool(Reply)>;

  explicit BackgroundWork(QObject& receiver);
  // Replies still to come are dropped. A thread blocked in the system is not waited for: it holds
  // nothing of the receiver's and ends with the process, so the program still ends at once.
  ~BackgroundWork();
  BackgroundWork(const BackgroundWork&) = delete;
  BackgroundWork& operator=(const BackgroundWork&) = delete;

  // Runs `work` on a thread of its own.
  void start(std::function<void(const Post&)> work);

 private:
  struct Receiver {
    explicit Receiver(QObject* object) : object(object) {}
    std::mutex mutex;
    QObject* object;
  };
  std::shared_ptr<Receiver> receiver_;
};

}  // namespace morvane
