// Starting Xvfb with -displayfd, which writes the free display's number once it takes clients.
#include "bench/xvfb_server.h"

#include <QElapsedTimer>

namespace morvane::bench {

namespace {

constexpr int kStartMilliseconds = 10000;
constexpr int kStopMilliseconds = 5000;

}  // namespace

XvfbServer::XvfbServer() {
  process_.setStandardErrorFile(QProcess::nullDevice());
  // Descriptor 1 is the pipe QProcess reads, so the display number arrives on standard output.
  process_.start(QStringLiteral("Xvfb"),
                 {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                  QStringLiteral("0"), QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"),
                  QStringLiteral("tcp")});
  if (!process_.waitForStarted(kStartMilliseconds)) {
    return;
  }
  QElapsedTimer waited;
  waited.start();
  while (!process_.canReadLine() && process_.state() == QProcess::Running &&
         waited.elapsed() < kStartMilliseconds) {
    process_.waitForReadyRead(kStartMilliseconds - static_cast<int>(waited.elapsed()));
  }
  if (!process_.canReadLine()) {
    return;
  }
  bool isNumber = false;
  const int number = QString::fromLatin1(process_.readLine()).trimmed().toInt(&isNumber);
  if (isNumber) {
    display_ = QStringLiteral(":%1").arg(number);
  }
}

XvfbServer::~XvfbServer() {
  if (process_.state() == QProcess::NotRunning) {
    return;
  }
  process_.terminate();
  if (!process_.waitForFinished(kStopMilliseconds)) {
    process_.kill();
    process_.waitForFinished(kStopMilliseconds);
  }
}

}  // namespace morvane::bench
