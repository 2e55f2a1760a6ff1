// Mounted volumes that answer from a list, and that can be held back like a network mount that
// does not answer.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/volumes.h"

namespace morvane::testing {

class FakeVolumes final : public Volumes {
 public:
  // A new one, kept until the test program ends: the window asks it from threads that may still
  // be on their way when the window and its test are gone.
  static FakeVolumes& kept() {
    static auto* all = new std::vector<std::unique_ptr<FakeVolumes>>;  // never freed
    static std::mutex guard;
    const std::lock_guard lock(guard);
    return *all->emplace_back(new FakeVolumes);
  }

  QStringList readyRoots() override {
    Call call(*this);
    return roots_;
  }
  QString rootOf(const QString&) override {
    Call call(*this);
    return current_;
  }

  // Calls from now on block until answer().
  void hold() {
    const std::lock_guard lock(mutex_);
    held_ = true;
  }
  void answer() {
    const std::lock_guard lock(mutex_);
    held_ = false;
    changed_.notify_all();
  }
  // Whether a call is waiting for answer().
  bool asked() {
    const std::lock_guard lock(mutex_);
    return callers_ > 0;
  }

 private:
  FakeVolumes() = default;

  // One call from any thread: counted while it lasts, and held while the volumes are.
  struct Call {
    explicit Call(FakeVolumes& volumes) : volumes(volumes) {
      std::unique_lock lock(volumes.mutex_);
      ++volumes.callers_;
      volumes.changed_.wait(lock, [&] { return !volumes.held_; });
    }
    ~Call() {
      const std::lock_guard lock(volumes.mutex_);
      --volumes.callers_;
      volumes.changed_.notify_all();
    }
    FakeVolumes& volumes;
  };

  const QStringList roots_{QStringLiteral("/"), QStringLiteral("/media/Pictures"),
                           QStringLiteral("/boot")};
  const QString current_ = QStringLiteral("/");
  std::mutex mutex_;
  std::condition_variable changed_;
  bool held_ = false;
  int callers_ = 0;
};

}  // namespace morvane::testing
