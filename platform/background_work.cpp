// Detached threads whose replies are posted to the receiver's event queue under a lock that its
// owner's destructor takes too, so a reply never reaches a deleted object.
#include "platform/background_work.h"

#include <sys/resource.h>
#include <unistd.h>

#include <thread>
#include <utility>

namespace morvane {

namespace {

constexpr int kNice = 10;

}  // namespace

BackgroundWork::BackgroundWork(QObject& receiver)
    : receiver_(std::make_shared<Receiver>(&receiver)) {}

BackgroundWork::~BackgroundWork() {
  const std::lock_guard lock(receiver_->mutex);
  receiver_->object = nullptr;
}

void BackgroundWork::start(std::function<void(const Post&)> work) {
  std::thread([receiver = receiver_, work = std::move(work)] {
    // Below the window's own thread: started around the window's first frame, this work took
    // processor time the frame needed on a machine with few cores. It still has an idle core to
    // itself. On Linux a thread's nice value is its own.
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), kNice);
    const Post post = [&receiver](Reply reply) {
      const std::lock_guard lock(receiver->mutex);
      if (receiver->object == nullptr) {
        return false;
      }
      // Posted, not called: a queued reply dies with its receiver.
      QMetaObject::invokeMethod(receiver->object, std::move(reply), Qt::QueuedConnection);
      return true;
    };
    work(post);
  }).detach();
}

}  // namespace morvane
