// The real web view: the engine's plugin, started once the window is drawn, sends the panel
// request to a web server on this machine.
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QWidget>

#include "platform/plugin_web_view.h"
#include "support/fake_clock.h"
#include "web/web_panel.h"

namespace morvane::testing {
namespace {

// Answers every request with a small page and keeps the request targets it was asked for.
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

  // Waits for a request whose target starts with `path`; empty when none comes in time.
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

 private:
  void answer(QTcpSocket& socket) {
    if (!socket.canReadLine()) {
      return;
    }
    const QList<QByteArray> requestLine = socket.readLine().trimmed().split(' ');
    if (requestLine.size() == 3) {
      targets_.append(requestLine[1]);
    }
    socket.write(
        "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: 14\r\n"
        "Connection: close\r\n\r\n<p>Morvane</p>");
    socket.disconnectFromHost();
    socket.deleteLater();
  }

  QTcpServer server_;
  QList<QByteArray> targets_;
};

TEST(WebEngine, ThePanelRequestReachesTheServerWithTheDateAndTimeAsItsQuery) {
  LoopbackWebServer server;
  QWidget window;
  window.resize(400, 400);
  QWidget placeholder(&window);
  placeholder.setGeometry(200, 24, 161, 369);
  PluginWebView web({QStringLiteral(MORVANE_PLUGIN_DIR)});
  web.startAfterFirstPaint(placeholder);
  FakeClock clock;
  std::int16_t panelTickInt = 0;
  WebPanel panel(server.site(), web, clock, panelTickInt);

  panel.request();  // before the engine runs: held
  window.show();

  // Spaces are escaped, as an address must; slashes and colons go as they are.
  EXPECT_EQ(server.waitForTarget("/morvane.htm"), "/morvane.htm?12/15/26%2010:30:00%20AM");
  EXPECT_TRUE(web.engineStarted());

  clock.time = QDateTime(QDate(2027, 1, 1), QTime(0, 0, 0));
  panel.request();
  EXPECT_EQ(server.waitForTarget("/morvane.htm"), "/morvane.htm?1/1/27");
}

}  // namespace
}  // namespace morvane::testing
