// A web server on 127.0.0.1 for the tests of the real engine: answers every request with the page
// set for its path, a large file sent slowly, or a small page, and keeps the request targets it
// was asked for.
#pragma once

#include <QDeadlineTimer>
#include <QHash>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <memory>

namespace morvane::testing {

class LoopbackWebServer {
 public:
  LoopbackWebServer() {
    EXPECT_TRUE(server_.listen(QHostAddress::LocalHost));
    QObject::connect(&server_, &QTcpServer::newConnection, [this] {
      while (QTcpSocket* socket = server_.nextPendingConnection()) {
        QObject::connect(socket, &QTcpSocket::readyRead, socket,
                         [this, socket] { answer(*socket); });
        QObject::connect(socket, &QTcpSocket::bytesWritten, socket,
                         [this](qint64 bytes) { bytesSent_ += bytes; });
      }
    });
  }

  QString site() const { return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort()); }

  void setPage(const QByteArray& path, const QByteArray& html) { pages_.insert(path, html); }
  // Requests for `path` are taken and never answered, as a stalled server leaves them.
  void neverAnswer(const QByteArray& path) { unanswered_.insert(path); }
  // Requests for `path` are answered `delay` after they came in, as a slow server answers them.
  void answerAfter(const QByteArray& path, std::chrono::milliseconds delay) {
    delays_.insert(path, delay);
  }
  // Requests for `path` are answered with a file of `bytes` bytes, sent at `bytesPerSecond`, as a
  // site sends a large file over a home connection.
  void serveSlowly(const QByteArray& path, qint64 bytes, qint64 bytesPerSecond) {
    slow_.insert(path, {bytes, bytesPerSecond});
  }

  // The bytes the server has handed to the system to send so far, heads included.
  qint64 bytesSent() const { return bytesSent_; }

  // Waits for a request whose target starts with `path` and takes it; empty when none comes in
  // time.
  QByteArray waitForTarget(const QByteArray& path) {
    const QDeadlineTimer deadline(std::chrono::seconds(60));
    while (!deadline.hasExpired()) {
      for (qsizetype i = 0; i < targets_.size(); ++i) {
        if (targets_[i].startsWith(path)) {
          return targets_.takeAt(i);
        }
      }
      QTest::qWait(20);
    }
    return {};
  }

  // The targets asked for and not yet taken.
  const QList<QByteArray>& targets() const { return targets_; }

 private:
  // Answers once the request's head is in: a socket closed with unread bytes is reset, and the
  // reset can cut the answer short.
  void answer(QTcpSocket& socket) {
    QByteArray& head = heads_[&socket];
    head += socket.readAll();
    if (!head.contains("\r\n\r\n")) {
      return;
    }
    const QList<QByteArray> requestLine = head.left(head.indexOf("\r\n")).split(' ');
    heads_.remove(&socket);
    QByteArray body = "<p>Morvane</p>";
    // Deleted once the answer is out, or the client has gone: deleting it sooner would drop what
    // is still buffered.
    QObject::connect(&socket, &QAbstractSocket::disconnected, &socket, &QObject::deleteLater);
    if (requestLine.size() == 3) {
      const QByteArray& target = requestLine[1];
      const QByteArray path = target.split('?').first();
      targets_.append(target);
      body = pages_.value(path, body);
      if (unanswered_.contains(path)) {
        return;
      }
      if (const auto slow = slow_.constFind(path); slow != slow_.cend()) {
        sendSlowly(socket, *slow);
        return;
      }
      if (const auto delay = delays_.constFind(path); delay != delays_.constEnd()) {
        QTimer::singleShot(*delay, &socket, [&socket, body] { send(socket, body); });
        return;
      }
    }
    send(socket, body);
  }

  static void send(QTcpSocket& socket, const QByteArray& body) {
    socket.write(answerHead("text/html", body.size()) + body);
    socket.disconnectFromHost();
  }

  static QByteArray answerHead(const QByteArray& type, qint64 length) {
    return "HTTP/1.1 200 OK\r\nContent-Type: " + type +
           "\r\nCache-Control: no-store\r\nContent-Length: " + QByteArray::number(length) +
           "\r\nConnection: close\r\n\r\n";
  }

  struct SlowFile {
    qint64 bytes;
    qint64 bytesPerSecond;
  };

  // A twentieth of a second's worth every 50 ms, held back while the client reads slower.
  static void sendSlowly(QTcpSocket& socket, SlowFile file) {
    socket.write(answerHead("application/octet-stream", file.bytes));
    constexpr int kTicksPerSecond = 20;
    const qint64 chunk = std::max<qint64>(file.bytesPerSecond / kTicksPerSecond, 1);
    auto* pace = new QTimer(&socket);
    auto left = std::make_shared<qint64>(file.bytes);
    QObject::connect(pace, &QTimer::timeout, &socket, [&socket, pace, left, chunk] {
      if (socket.bytesToWrite() > chunk) {
        return;
      }
      const qint64 part = std::min(*left, chunk);
      socket.write(QByteArray(part, 'x'));
      *left -= part;
      if (*left == 0) {
        pace->stop();
        socket.disconnectFromHost();
      }
    });
    pace->start(1000 / kTicksPerSecond);
  }

  QTcpServer server_;
  QHash<QByteArray, QByteArray> pages_;
  QSet<QByteArray> unanswered_;
  QHash<QByteArray, std::chrono::milliseconds> delays_;
  QHash<QByteArray, SlowFile> slow_;
  qint64 bytesSent_ = 0;
  QList<QByteArray> targets_;
  QHash<const QTcpSocket*, QByteArray> heads_;
};

}  // namespace morvane::testing
