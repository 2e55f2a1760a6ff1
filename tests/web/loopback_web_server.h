// A web server on 127.0.0.1 for the tests of the real engine: answers every request with the page
// set for its path, or a small one, and keeps the request targets it was asked for.
#pragma once

#include <QDeadlineTimer>
#include <QHash>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <chrono>

namespace morvane::testing {

class LoopbackWebServer {
 public:
  LoopbackWebServer() {
    EXPECT_TRUE(server_.listen(QHostAddress::LocalHost));
    QObject::connect(&server_, &QTcpServer::newConnection, [this] {
      while (QTcpSocket* socket = server_.nextPendingConnection()) {
        QObject::connect(socket, &QTcpSocket::readyRead, socket,
                         [this, socket] { answer(*socket); });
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
    if (requestLine.size() == 3) {
      const QByteArray& target = requestLine[1];
      targets_.append(target);
      const QByteArray path = target.split('?').first();
      body = pages_.value(path, body);
      if (unanswered_.contains(path)) {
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
    socket.write(
        "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nCache-Control: no-store\r\n"
        "Content-Length: " +
        QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
    // Deleted once the answer is out: deleting it sooner would drop what is still buffered.
    QObject::connect(&socket, &QAbstractSocket::disconnected, &socket, &QObject::deleteLater);
    socket.disconnectFromHost();
  }

  QTcpServer server_;
  QHash<QByteArray, QByteArray> pages_;
  QSet<QByteArray> unanswered_;
  QHash<QByteArray, std::chrono::milliseconds> delays_;
  QList<QByteArray> targets_;
  QHash<const QTcpSocket*, QByteArray> heads_;
};

}  // namespace morvane::testing
