// Maps by the X server's clock: MapNotify events delivered to the root window's listeners, each
// with the server's time of delivery.
#include "startup_bench_map_record.h"

#include <X11/Xproto.h>
#include <poll.h>

#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace startup_bench {

namespace {

// The server's clock is the monotonic clock in milliseconds, cut to 32 bits.
Clock::time_point fromServerTime(Time serverMilliseconds) {
  const auto now = Clock::now();
  const auto nowMilliseconds = static_cast<std::uint32_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count());
  // Unsigned 32-bit subtraction carries the age across the counter's wrap: with now at 5 and a
  // stamp of 4294967290 it is 11 ms. The stamp must not be later than now, or the age comes out
  // near 49 days.
  const std::uint32_t age = nowMilliseconds - static_cast<std::uint32_t>(serverMilliseconds);
  return now - std::chrono::milliseconds(age);
}

}  // namespace

MapRecorder::MapRecorder(const std::string& display)
    : control_(XOpenDisplay(display.c_str())), data_(XOpenDisplay(display.c_str())) {
  int major = 0;
  int minor = 0;
  if (control_ == nullptr || data_ == nullptr ||
      XRecordQueryVersion(control_, &major, &minor) == 0) {
    throw std::runtime_error("the X server on " + display + " cannot record");
  }
  root_ = DefaultRootWindow(control_);
  XRecordRange* range = XRecordAllocRange();
  range->delivered_events.first = MapNotify;
  range->delivered_events.last = MapNotify;
  XRecordClientSpec clients = XRecordAllClients;
  context_ = XRecordCreateContext(control_, XRecordFromServerTime, &clients, 1, &range, 1);
  XFree(range);
  // The server keeps no order between two connections, so it must have handled the creation on
  // control_ before data_ names the context.
  XSync(control_, False);
  if (context_ == 0 || XRecordEnableContextAsync(data_, context_, intercepted,
                                                 reinterpret_cast<XPointer>(this)) == 0) {
    throw std::runtime_error("the X server on " + display + " refused to record");
  }
}

MapRecorder::~MapRecorder() {
  // data_ is given over to the recording while the context is enabled, so the context is ended
  // through control_.
  XRecordDisableContext(control_, context_);
  XRecordFreeContext(control_, context_);
  XSync(control_, False);
  XCloseDisplay(data_);
  XCloseDisplay(control_);
}

void MapRecorder::forget() {
  // Waiting records are taken in before the reset; the other way round, an old map would fill
  // firstMap_ again.
  readRecords(0);
  firstMap_.reset();
}

std::optional<Clock::time_point> MapRecorder::firstMap(Clock::time_point deadline) {
  for (;;) {
    // Reading comes before the deadline test, so a map already delivered is returned even when the
    // deadline has passed.
    readRecords(0);
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (firstMap_ || left <= 0) {
      return firstMap_;
    }
    readRecords(static_cast<int>(left));
  }
}

void MapRecorder::readRecords(int waitMilliseconds) {
  pollfd connection{ConnectionNumber(data_), POLLIN, 0};
  if (poll(&connection, 1, waitMilliseconds) > 0) {
    XRecordProcessReplies(data_);
  }
}

void MapRecorder::intercepted(XPointer self, XRecordInterceptData* data) {
  auto& recorder = *reinterpret_cast<MapRecorder*>(self);
  // data_len counts units of four bytes, so the 32-byte xEvent needs at least 8 of them.
  if (data->category == XRecordFromServer && data->data_len * 4 >= sizeof(xEvent)) {
    xEvent event;
    // The top bit of an event's type on the wire marks one sent by a client, hence the 0x7f mask
    // below.
    std::memcpy(&event, data->data, sizeof event);
    // Each delivery is recorded: the one to the root window's listeners names the root, and
    // menus and tooltips bypass the window manager.
    if ((event.u.u.type & 0x7f) == MapNotify && event.u.mapNotify.event == recorder.root_ &&
        event.u.mapNotify.override == 0 && !recorder.firstMap_) {
      recorder.firstMap_ = fromServerTime(data->server_time);
    }
  }
  // The callback owns what it is handed, so it frees the data whether or not it held a map.
  XRecordFreeData(data);
}

}  // namespace startup_bench
