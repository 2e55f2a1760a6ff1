// The readings come from the system's counters, which see typed arrays, images and canvases as
// well as the script heap, and cost the same however big the renderer is.
#include "webview/renderer_usage_watch.h"

#include <time.h>
#include <unistd.h>

#include <QDebug>
#include <QString>

#include <algorithm>
#include <chrono>
#include <utility>
#include <vector>

#include "webview/engine_work.h"
#include "webview/processor_budget.h"
#include "webview/renderer_processes.h"

namespace morvane {

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// While nothing moves, a full reading every 15 seconds is enough: between readings, glances at
// the renderers' resident memory and processor time, and at the program's own processor time
// (where the engine's compositor and network service work for the page), a few reads each, watch
// for growth and work. They come often enough that a renderer growing as fast as any was seen to
// grow here cannot pass the ceiling unseen: once one grows by a sixty-fourth of the ceiling, a
// renderer starts or ends, or the page works a quarter of a core, the full reading comes at once.
// Near the ceiling, and while a renderer grows, readings follow its pace, down to every 100 ms,
// and one that would pass the ceiling by the next is ended now. Each wake costs the machine: an
// idle game should not wake it more than it must.
constexpr auto kLongestPeriod = 15s;
constexpr auto kShortestPeriod = 100ms;
// On a 2-core machine the fastest page grew its renderer by some 570 MiB a second (typed arrays
// written in two workers at once; strings, canvases and image bitmaps grew at 350 to 380 MiB a
// second); the slack is for faster machines. Each glance wakes the machine, a cost of its own on a
// virtual one (some 150 µs of processor time a wake where the glance's reads take 4): at twice this
// pace an idle game took a third more.
constexpr double kFastestGrowthPerSecond = 1.0 * (1 << 30);
constexpr auto kShortestGlancePeriod = 25ms;
// A renderer that works can grow, and a page that works nears its budget: they are read at least
// this often, so that what the budget charges beyond a window's edges is a half second's work.
constexpr auto kLongestPeriodWhileBusy = 500ms;
// Working a quarter of a core or more, the renderer may be in a script that never yields. A page
// at rest uses next to none.
constexpr double kBusyShare = 0.25;

// What the program's threads have used, all of them: the window's, and the engine's that work
// for the page.
Clock::duration programProcessorTime() {
  timespec used{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
  return std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(used.tv_sec) +
                                                     std::chrono::nanoseconds(used.tv_nsec));
}

// What the next glance compares with.
struct Glanced {
  std::int64_t rendererTicks = 0;
  Clock::duration programTime{};
  Clock::time_point at;
};

struct Reading {
  std::int64_t bytesHeld = 0;
  std::int64_t processorTicks = 0;
  Clock::time_point at;
};

}  // namespace

RendererUsageWatch::RendererUsageWatch(const RendererLimits& limits, BusyChanged busyChanged,
                                       CannotEnd cannotEnd) {
  readings_.start([shared = shared_, limits, busyChanged = std::move(busyChanged),
                   cannotEnd = std::move(cannotEnd)](const BackgroundWork::Post& post) {
    const double ticksPerSecond = static_cast<double>(sysconf(_SC_CLK_TCK));
    const auto ceiling = static_cast<double>(limits.memoryCeilingBytes);
    pid_t pageRenderer = 0;
    std::optional<ZygoteRenderers> zygote;
    std::optional<Reading> before;
    std::optional<Clock::time_point> lastReadingAt;
    ProcessorBudget budget(limits.processorBudget, limits.processorWindow);
    budget.restart(Clock::now());
    EngineWork engineWork;
    const auto processorTime = [ticksPerSecond](std::int64_t ticks) {
      return std::chrono::duration_cast<Clock::duration>(
          std::chrono::duration<double>(static_cast<double>(ticks) / ticksPerSecond));
    };
    bool busy = false;
    const auto tellBusy = [&](bool now, std::chrono::milliseconds scriptTime) {
      if (now != busy) {
        busy = now;
        post([busyChanged, now, scriptTime] { busyChanged(now, scriptTime); });
      }
    };
    const std::int64_t movement = std::max<std::int64_t>(limits.memoryCeilingBytes / 64, 1 << 20);
    Glanced glanced;
    bool glancedWork = false;
    // Whether the renderers moved or the page worked since the glance before.
    const auto glanceSawMovement = [&] {
      const ZygoteRenderers::Glance seen = zygote->glance(movement);
      const Glanced now{seen.processorTicks, programProcessorTime(), Clock::now()};
      glancedWork = processorTime(now.rendererTicks - glanced.rendererTicks) + now.programTime -
                        glanced.programTime >=
                    std::chrono::duration_cast<Clock::duration>((now.at - glanced.at) * kBusyShare);
      glanced = now;
      return seen.moved || glancedWork;
    };
    Clock::duration period = kLongestPeriod;
    Clock::duration glancePeriod = kLongestPeriod;
    for (;;) {
      pid_t page = 0;
      bool newPage = false;
      glancedWork = false;
      {
        std::unique_lock lock(shared->mutex);
        const Clock::time_point readingAt = Clock::now() + period;
        for (;;) {
          const Clock::time_point wakeAt = std::min(readingAt, Clock::now() + glancePeriod);
          if (shared->wake.wait_until(lock, wakeAt,
                                      [&] { return shared->stop || shared->readNow; }) ||
              Clock::now() >= readingAt || !zygote) {
            break;
          }
          lock.unlock();
          const bool moved = glanceSawMovement();
          lock.lock();
          if (moved) {
            break;
          }
        }
        if (shared->stop) {
          return;
        }
        shared->readNow = false;
        newPage = std::exchange(shared->newPage, false);
        page = shared->pageRenderer;
      }
      period = kLongestPeriod;
      glancePeriod = kLongestPeriod;
      // The zygote outlives the page's renderers, and is found again from each new one.
      if (page != pageRenderer) {
        if (const std::optional<pid_t> found = zygoteOf(page)) {
          pageRenderer = page;
          if (!zygote) {
            // Said once, for whoever looks into how the page is bounded: where the system lets a
            // program put its helpers in a memory group of their own, the system could hold the
            // ceiling; here the readings do.
            qInfo().noquote() << QStringLiteral(
                                     "The panel's memory ceiling (%1 MiB) is held by the "
                                     "program's readings of its renderers.")
                                     .arg(limits.memoryCeilingBytes >> 20);
          }
          if (!zygote || zygote->zygote() != *found) {
            zygote.emplace(*found);
          }
          engineWork.find();
        } else if (const std::string why = whyRendererCannotBeEnded(page); !why.empty()) {
          post([cannotEnd, why] { cannotEnd(why); });
          return;
        }
      }
      if (!zygote) {
        if (newPage) {
          budget.restart(Clock::now());
        }
        continue;
      }
      const std::vector<RendererProcess>& renderers = zygote->read(pageRenderer);
      Reading now{0, 0, Clock::now()};
      std::int64_t ticksSinceLastReading = 0;
      std::int64_t pageScriptTicks = 0;
      bool pageScriptWaited = true;
      for (const RendererProcess& renderer : renderers) {
        now.processorTicks += renderer.processorTicks;
        ticksSinceLastReading += renderer.ticksSinceLastRead;
        if (renderer.process.pid() == pageRenderer) {
          pageScriptTicks = renderer.mainThreadTicksSinceLastRead;
          pageScriptWaited = renderer.mainThreadWaitedSinceLastRead;
        }
      }
      // What the page used since, wherever it ran: a renderer that ended since counts too.
      const std::int64_t pageTicks = ticksSinceLastReading + zygote->endedTicksSinceLastRead() +
                                     engineWork.ticksSinceLastRead();
      // A renderer that ended or started since takes its counters with it, or brings its own: its
      // first reading sets no pace. Renderers that have not worked since cannot have grown, and
      // their memory is not read again.
      const bool sameRenderers = before && now.processorTicks >= before->processorTicks;
      double growthPerSecond = 0;
      bool working = false;
      const bool pageWorking =
          lastReadingAt && static_cast<double>(pageTicks) / ticksPerSecond /
                                   std::chrono::duration<double>(now.at - *lastReadingAt).count() >=
                               kBusyShare;
      lastReadingAt = now.at;
      std::chrono::milliseconds scriptTime{0};
      if (sameRenderers && now.processorTicks == before->processorTicks) {
        now.bytesHeld = before->bytesHeld;
      } else {
        for (const RendererProcess& renderer : renderers) {
          now.bytesHeld += bytesHeld(renderer);
        }
      }
      if (sameRenderers) {
        const double seconds = std::chrono::duration<double>(now.at - before->at).count();
        growthPerSecond =
            static_cast<double>(std::max<std::int64_t>(now.bytesHeld - before->bytesHeld, 0)) /
            seconds;
        working = static_cast<double>(now.processorTicks - before->processorTicks) /
                      ticksPerSecond / seconds >=
                  kBusyShare;
        // A script that has not let its thread wait since the reading before has held it for all
        // the time it ran since, at most the time between the readings. One that waited may have
        // begun just now.
        if (!pageScriptWaited) {
          scriptTime = std::chrono::milliseconds(static_cast<std::int64_t>(
              std::clamp(static_cast<double>(pageScriptTicks) / ticksPerSecond, 0.0, seconds) *
              1000));
        }
      }
      before = renderers.empty() ? std::nullopt : std::optional<Reading>(now);
      glanced = {now.processorTicks, programProcessorTime(), now.at};
      tellBusy(working, scriptTime);

      const double heldByShortestPeriod =
          static_cast<double>(now.bytesHeld) +
          growthPerSecond * std::chrono::duration<double>(kShortestPeriod).count();
      // A page's frames may run in renderers of their own; the page is ended whole.
      if (budget.charge(now.at, processorTime(pageTicks)) || heldByShortestPeriod > ceiling) {
        for (const RendererProcess& renderer : renderers) {
          renderer.process.end();
        }
        before.reset();
        budget.restart(now.at);
        tellBusy(false, {});
        period = kShortestPeriod;
        continue;
      }
      if (newPage) {
        budget.restart(now.at);
      }
      const double room = ceiling - static_cast<double>(now.bytesHeld);
      const auto secondsAt = [room](double growth) {
        return std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(growth > 0 ? room / growth : 3600.0));
      };
      period = std::clamp<Clock::duration>(
          secondsAt(growthPerSecond), kShortestPeriod,
          working || pageWorking || glancedWork ? kLongestPeriodWhileBusy : kLongestPeriod);
      glancePeriod = std::clamp<Clock::duration>(secondsAt(kFastestGrowthPerSecond),
                                                 kShortestGlancePeriod, period);
    }
  });
}

RendererUsageWatch::~RendererUsageWatch() {
  const std::lock_guard lock(shared_->mutex);
  shared_->stop = true;
  shared_->wake.notify_one();
}

void RendererUsageWatch::newPage() {
  const std::lock_guard lock(shared_->mutex);
  shared_->newPage = true;
  shared_->readNow = true;
  shared_->wake.notify_one();
}

void RendererUsageWatch::setPageRenderer(pid_t renderer) {
  const std::lock_guard lock(shared_->mutex);
  shared_->pageRenderer = renderer;
  shared_->readNow = true;
  shared_->wake.notify_one();
}

}  // namespace morvane
