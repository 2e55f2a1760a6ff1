// Reads the memory and processor time of the panel's renderers on a thread of its own, below the
// window's priority. Renderers that hold more than the ceiling together, or whose page used more
// than the processor budget within its window (in them, and in the engine's threads and helper
// processes that work for it), are ended there and then; whether they work or idle
// goes to the window's thread, which asks a working renderer whether it still answers. While the
// renderers rest, full readings come seldom, so that an idle game costs next to nothing; glances
// between them at the renderers' memory and processor time, a few small reads, bring the next
// reading forward as soon as one grows or the page works.
#pragma once

#include <sys/types.h>

#include <QObject>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "platform/background_work.h"
#include "platform/renderer_limits.h"

namespace morvane {

class RendererUsageWatch final : public QObject {
  Q_OBJECT

 public:
  // `busyChanged` runs on the window's thread whenever the renderers start or stop working, with
  // how long the page's script has held its thread without yielding, as far as the readings
  // tell. `cannotEnd` runs there once, with the reason, if the page's renderer turns out to be
  // one that cannot be ended; nothing is read after that.
  using BusyChanged = std::function<void(bool busy, std::chrono::milliseconds scriptTime)>;
  using CannotEnd = std::function<void(const std::string& why)>;
  RendererUsageWatch(const RendererLimits& limits, BusyChanged busyChanged, CannotEnd cannotEnd);
  ~RendererUsageWatch() override;

  // The page's own renderer, as the engine names it; 0 while it has none. The renderers read are
  // those forked beside it. Told as a load starts and ends, when the page is likely to grow: the
  // renderers are read at once.
  void setPageRenderer(pid_t renderer);
  // The page in view is another from now on: what was used until now is charged to the one
  // before, and the new one starts with its whole budget.
  void newPage();

 private:
  struct Shared {
    std::mutex mutex;
    std::condition_variable wake;
    bool stop = false;
    bool readNow = false;
    bool newPage = false;
    pid_t pageRenderer = 0;
  };
  std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
  BackgroundWork readings_{*this};
};

}  // namespace morvane
