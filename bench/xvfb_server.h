// An Xvfb of the benchmark's own, on the first free display, stopped when it goes.
#pragma once

#include <QProcess>
#include <QString>

namespace morvane::bench {

class XvfbServer {
 public:
  // Starts the server and waits until it names its display; display() stays empty on failure.
  XvfbServer();
  ~XvfbServer();

  XvfbServer(const XvfbServer&) = delete;
  XvfbServer& operator=(const XvfbServer&) = delete;

  // ":<number>", ready for DISPLAY.
  const QString& display() const { return display_; }
  qint64 processId() const { return process_.processId(); }

 private:
  QProcess process_;
  QString display_;
};

}  // namespace morvane::bench
