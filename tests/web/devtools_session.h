// A session of the engine's DevTools protocol with one page, through the remote debugging server
// that the engine opens on the port QTWEBENGINE_REMOTE_DEBUGGING names: for the tests that watch
// from outside the program what the engine runs in a page.
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QUrl>
#include <functional>
#include <optional>
#include <utility>

namespace morvane::testing {

class DevToolsSession {
 public:
  // A port no server listens on now, for the engine's.
  static quint16 freePort() {
    QTcpServer probe;
    EXPECT_TRUE(probe.listen(QHostAddress::LocalHost));
    return probe.serverPort();
  }

  // `onEvent` runs for each event the page sends, with its method and parameters.
  using OnEvent = std::function<void(DevToolsSession&, const QString&, const QJsonObject&)>;
  explicit DevToolsSession(OnEvent onEvent) : onEvent_(std::move(onEvent)) {
    QObject::connect(&socket_, &QTcpSocket::readyRead, [this] { read(); });
  }

  // Attaches to the page the engine shows at `address`, on the engine's server at `port`.
  void attach(quint16 port, const QString& address) {
    const QByteArray list = httpGet(port, "/json/list");
    QString target;
    for (const QJsonValue& entry : QJsonDocument::fromJson(list).array()) {
      if (entry[QStringLiteral("type")] == QStringLiteral("page") &&
          entry[QStringLiteral("url")].toString().startsWith(address)) {
        target = QUrl(entry[QStringLiteral("webSocketDebuggerUrl")].toString()).path();
      }
    }
    ASSERT_FALSE(target.isEmpty())
        << "no page at " << address.toStdString() << " in " << list.toStdString();
    socket_.connectToHost(QHostAddress::LocalHost, port);
    socket_.write(
        "GET " + target.toUtf8() + " HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port) +
        "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
        "Sec-WebSocket-Key: bW9ydmFuZS10ZXN0LWtleQ==\r\nSec-WebSocket-Version: 13\r\n\r\n");
    ASSERT_TRUE(QTest::qWaitFor([this] { return upgraded_; }, 20000)) << buffer_.toStdString();
  }

  // Sends a command and waits for its answer; false when it failed or none came.
  bool command(const QString& method, const QJsonObject& params = {}) {
    const int id = ++lastId_;
    send(method, params, id);
    return QTest::qWaitFor([&] { return answered_.contains(id); }, 20000) && answered_.value(id);
  }

  // Sends a command without waiting for its answer.
  void send(const QString& method, const QJsonObject& params = {}, int id = 0) {
    const QByteArray text =
        QJsonDocument(QJsonObject{{QStringLiteral("id"), id == 0 ? ++lastId_ : id},
                                  {QStringLiteral("method"), method},
                                  {QStringLiteral("params"), params}})
            .toJson(QJsonDocument::Compact);
    // A client's frames are masked; a zero mask leaves the text as it is.
    QByteArray frame("\x81", 1);
    if (text.size() < 126) {
      frame += static_cast<char>(0x80 | text.size());
    } else {
      frame += static_cast<char>(0x80 | 126);
      frame += static_cast<char>(text.size() >> 8);
      frame += static_cast<char>(text.size() & 0xff);
    }
    frame += QByteArray(4, '\0') + text;
    socket_.write(frame);
  }

 private:
  // The engine answers on the window's thread, which must keep running meanwhile.
  static QByteArray httpGet(quint16 port, const QByteArray& path) {
    QTcpSocket socket;
    QByteArray answer;
    QObject::connect(&socket, &QTcpSocket::readyRead, [&] { answer += socket.readAll(); });
    socket.connectToHost(QHostAddress::LocalHost, port);
    socket.write("GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port) +
                 "\r\n\r\n");
    const auto body = [&answer] {
      const qsizetype end = answer.indexOf("\r\n\r\n");
      const qsizetype length = answer.indexOf("Content-Length:");
      if (end == -1 || length == -1) {
        return std::optional<QByteArray>();
      }
      const qsizetype size = answer.mid(length + 15, answer.indexOf("\r\n", length) - length - 15)
                                 .trimmed()
                                 .toLongLong();
      return answer.size() - end - 4 >= size ? std::optional(answer.mid(end + 4, size))
                                             : std::optional<QByteArray>();
    };
    (void)QTest::qWaitFor([&] { return body().has_value(); }, 20000);
    return body().value_or(QByteArray());
  }

  void read() {
    buffer_ += socket_.readAll();
    if (!upgraded_) {
      const qsizetype end = buffer_.indexOf("\r\n\r\n");
      if (end == -1) {
        return;
      }
      upgraded_ = buffer_.startsWith("HTTP/1.1 101");
      buffer_.remove(0, end + 4);
    }
    // The server's frames are unmasked, and each of its messages is one frame.
    for (;;) {
      if (buffer_.size() < 2) {
        return;
      }
      qsizetype head = 2;
      quint64 length = static_cast<quint8>(buffer_[1]) & 0x7f;
      if (length == 126 || length == 127) {
        const int bytes = length == 126 ? 2 : 8;
        if (buffer_.size() < 2 + bytes) {
          return;
        }
        length = 0;
        for (int i = 0; i < bytes; ++i) {
          length = (length << 8) | static_cast<quint8>(buffer_[2 + i]);
        }
        head += bytes;
      }
      if (static_cast<quint64>(buffer_.size() - head) < length) {
        return;
      }
      const QJsonObject message =
          QJsonDocument::fromJson(buffer_.mid(head, static_cast<qsizetype>(length))).object();
      buffer_.remove(0, head + static_cast<qsizetype>(length));
      if (message.contains(QStringLiteral("id"))) {
        answered_.insert(message[QStringLiteral("id")].toInt(),
                         !message.contains(QStringLiteral("error")));
      } else {
        onEvent_(*this, message[QStringLiteral("method")].toString(),
                 message[QStringLiteral("params")].toObject());
      }
    }
  }

  OnEvent onEvent_;
  QTcpSocket socket_;
  QByteArray buffer_;
  bool upgraded_ = false;
  int lastId_ = 0;
  QHash<int, bool> answered_;
};

}  // namespace morvane::testing
