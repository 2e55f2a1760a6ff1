// The loopback proxy of the hostile panel check: the engine asks it for every address; it answers
// CONNECT panel.morvane.example:443 with TLS of its own and serves the hostile page as the panel's
// page, refuses everything else, and writes each request line to its log.
// Usage: morvane_panel_proxy <page.html> <certificate.pem> <key.pem> <log>; prints its port.
#include <QCoreApplication>
#include <QFile>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <cstdio>
#include <utility>

namespace {

// Answers connections as a plain HTTP proxy first and, once a CONNECT to the one accepted host
// arrives, as that host's own TLS server on the same socket. Qt's event loop drives it: each new
// connection gets a socket whose incoming bytes go to answer, which collects them until a request
// head is complete. Whether the socket is encrypted decides which of the two roles replies.
class PanelProxy final : public QTcpServer {
 public:
  PanelProxy(QByteArray page, QSslConfiguration tls, QFile& log)
      : page_(std::move(page)), tls_(std::move(tls)), log_(log) {}

 protected:
  // Replaces QTcpServer's own handling so that the socket can switch to TLS later. It starts out
  // unencrypted, and the configuration set here takes effect only at startServerEncryption.
  void incomingConnection(qintptr descriptor) override {
    auto* socket = new QSslSocket(this);
    socket->setSocketDescriptor(descriptor);
    socket->setSslConfiguration(tls_);
    connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QSslSocket::readyRead, socket, [this, socket] { answer(*socket); });
  }

 private:
  void answer(QSslSocket& socket) {
    QByteArray& head = heads_[&socket];
    head += socket.readAll();
    // One read may bring part of a head or several heads; an unfinished rest stays for the next
    // read.
    while (head.contains("\r\n\r\n")) {
      const QByteArray line = head.left(head.indexOf("\r\n"));
      head.remove(0, head.indexOf("\r\n\r\n") + 4);
      log_.write((socket.isEncrypted() ? "page " : "proxy ") + line + '\n');
      // Flushed per request so that the log can be read while the proxy runs.
      log_.flush();
      if (socket.isEncrypted()) {
        const QByteArray body = line.contains(" /morvane.htm") ? page_ : QByteArray("ok");
        socket.write(
            "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nCache-Control: no-store\r\n"
            "Content-Length: " +
            QByteArray::number(body.size()) + "\r\n\r\n" + body);
      } else if (line.startsWith("CONNECT panel.morvane.example:443 ")) {
        // Must be written before encryption starts, since the client expects this reply in plain
        // text.
        socket.write("HTTP/1.1 200 Connection established\r\n\r\n");
        socket.startServerEncryption();
      } else {
        socket.write("HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        socket.disconnectFromHost();
        return;
      }
    }
  }

  QByteArray page_;
  QSslConfiguration tls_;
  // Not owned: the file must outlive the proxy, which main ensures by declaring it first.
  QFile& log_;
  QHash<const QSslSocket*, QByteArray> heads_;
};

// A file that cannot be opened gives empty bytes; for the certificate and key these become null
// objects, which main rejects.
QByteArray contents(const char* path) {
  QFile file(QString::fromLocal8Bit(path));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  if (argc != 5) {
    std::fprintf(stderr, "usage: %s page.html certificate.pem key.pem log\n", argv[0]);
    return 2;
  }
  QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
  tls.setLocalCertificate(QSslCertificate(contents(argv[2])));
  tls.setPrivateKey(QSslKey(contents(argv[3]), QSsl::Rsa));
  QFile log(QString::fromLocal8Bit(argv[4]));
  if (!log.open(QIODevice::Append) || tls.localCertificate().isNull() ||
      tls.privateKey().isNull()) {
    std::fprintf(stderr, "cannot read the certificate or write the log\n");
    return 2;
  }
  PanelProxy proxy(contents(argv[1]), tls, log);
  // No port is given, so the system picks a free one.
  if (!proxy.listen(QHostAddress::LocalHost)) {
    return 2;
  }
  std::printf("%d\n", proxy.serverPort());
  // Output to a pipe is buffered and exec keeps running, so without the flush the port would not
  // reach the reader.
  std::fflush(stdout);
  return QCoreApplication::exec();
}
