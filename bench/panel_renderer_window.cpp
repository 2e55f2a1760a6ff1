// A window with the web panel as the program makes it (the engine's plugin, its page and its
// renderer's watch), showing a page that takes the machine, served from 127.0.0.1 by a server of
// its own. For panel_renderer_bench, which pings the window and reads the process tree.
//   panel_renderer_window PAGE REQUEST_AFTER_MS REPORT_FILE [CEILING_MIB]
// PAGE is plain, spin, spin-on-leaving, history-on-leaving, worker, strings, arrays,
// arrays-at-rest, arrays-in-workers, canvases, images, animate, animate-third, css-layers,
// slow-next or mid-load. REQUEST_AFTER_MS after the page said it was drawn, the panel asks for a
// second page, as its next request would (0: never); with slow-next, that page's script holds the
// renderer for 3 s as it loads. REPORT_FILE gets one line for each of "ready", "request" and
// "shown", with the time on the system's monotonic clock in milliseconds, which the bench reads
// too, and a line "asked N" each time the server is asked for the second page, the Nth time.
#include <QApplication>
#include <QFile>
#include <QHash>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <cstdio>

#include "platform/plugin_web_view.h"
#include "platform/shell_open.h"

namespace {

// No script of its own: twelve large layers with a conic gradient, blurred and saturated, each
// turned for ever by a CSS animation. The engine's compositor does nearly all the work.
constexpr const char* kCssLayers =
    "<style>div { position: absolute; top: 0; left: 0; width: 500px; height: 800px;"
    " background: conic-gradient(red, yellow, lime, aqua, blue, magenta, red);"
    " filter: blur(12px) saturate(3); opacity: .5; animation: r 1.8s linear infinite }"
    " @keyframes r { to { transform: rotate(360deg) } }</style>"
    "<div style='animation-duration: 1s'></div><div style='animation-duration: 1.15s'></div>"
    "<div style='animation-duration: 1.3s'></div><div style='animation-duration: 1.45s'></div>"
    "<div style='animation-duration: 1.6s'></div><div style='animation-duration: 1.75s'></div>"
    "<div style='animation-duration: 1.9s'></div><div style='animation-duration: 2.05s'></div>"
    "<div style='animation-duration: 2.2s'></div><div style='animation-duration: 2.35s'></div>"
    "<div style='animation-duration: 2.5s'></div><div style='animation-duration: 2.6s'></div>";

// Reports "ready" through a request for /ready once drawn, then starts its work half a second
// later. A mid-load page holds an image that its server never answers, so its load never ends.
QByteArray page(const QByteArray& kind, const QByteArray& work) {
  return "<!doctype html><html><body><canvas id=c width=160 height=160></canvas>" +
         QByteArray(kind == "mid-load" ? "<img src=/never>" : "") +
         QByteArray(kind == "css-layers" ? kCssLayers : "") +
         "<script>"
         "requestAnimationFrame(() => requestAnimationFrame(() => { fetch('/ready');"
         " setTimeout(() => {" +
         work + "}, 500); }));</script></body></html>";
}

const QHash<QByteArray, QByteArray> kWork{
    {"plain", ""},
    {"spin", "for (;;) {}"},
    {"spin-on-leaving", "window.onbeforeunload = () => { for (;;) {} };"},
    // Its history rewritten as it is asked to leave, then held.
    {"history-on-leaving",
     "window.onbeforeunload = () => { history.pushState({}, '', '?pushed'); for (;;) {} };"},
    // A worker that never yields; the page's own thread stays idle.
    {"worker", "new Worker(URL.createObjectURL(new Blob(['for (;;) {}'])));"},
    // Four MiB strings made flat by a copy, each one different.
    {"strings",
     "const kept = []; const chunk = 'x'.repeat(4 << 20);"
     " const eat = () => { for (let i = 0; i < 8; ++i) {"
     " kept.push((chunk + Math.random()).toUpperCase()); } setTimeout(eat, 0); }; eat();"},
    // 64 MiB typed arrays, every page written.
    {"arrays",
     "const kept = []; const eat = () => { const block = new Uint8Array(64 << 20);"
     " block.fill(1); kept.push(block); setTimeout(eat, 0); }; eat();"},
    // The same from rest: 20 s idle, then as fast as the machine allows, never yielding, until an
    // allocation fails.
    {"arrays-at-rest",
     "setTimeout(() => { const kept = []; for (let n = 1; ; n++) {"
     " const block = new Uint8Array(64 << 20); block.fill(n | 1); kept.push(block); } }, 20000);"},
    // The same in two workers at once, each on a core of its own where the machine has two.
    {"arrays-in-workers",
     "for (let i = 0; i < 2; ++i) { new Worker(URL.createObjectURL(new Blob(['const kept = [];"
     " for (let n = 1; ; n++) { const block = new Uint8Array(64 << 20); block.fill(n | 1);"
     " kept.push(block); }']))); }"},
    // 2048 x 2048 canvases, 16 MiB of pixels each, every pixel drawn.
    {"canvases",
     "const kept = []; let n = 0; const eat = () => { for (let i = 0; i < 4; ++i) {"
     " const canvas = document.createElement('canvas'); canvas.width = 2048; canvas.height = 2048;"
     " const context = canvas.getContext('2d'); context.fillStyle = `hsl(${n++ % 360}, 80%, 50%)`;"
     " context.fillRect(0, 0, 2048, 2048); kept.push(canvas); } setTimeout(eat, 0); }; eat();"},
    // Decoded images: bitmaps of 2048 x 2048 made from a canvas that changes a pixel each time.
    {"images",
     "const kept = []; const canvas = document.createElement('canvas'); canvas.width = 2048;"
     " canvas.height = 2048; const context = canvas.getContext('2d');"
     " context.fillRect(0, 0, 2048, 2048); let n = 0;"
     " const eat = () => { context.fillStyle = `hsl(${n++ % 360}, 80%, 50%)`;"
     " context.fillRect(n % 2048, 0, 1, 1); createImageBitmap(canvas).then((bitmap) => {"
     " kept.push(bitmap); setTimeout(eat, 0); }); }; eat();"},
    {"animate",
     "const context = document.getElementById('c').getContext('2d'); let frame = 0;"
     " const draw = () => { const start = performance.now();"
     " while (performance.now() - start < 30) {"
     " context.fillStyle = `hsl(${frame++ % 360}, 80%, 50%)`;"
     " context.fillRect(frame % 160, (frame * 7) % 160, 4, 4); }"
     " requestAnimationFrame(draw); }; requestAnimationFrame(draw);"
     " setInterval(() => fetch('/poll'), 200);"},
    // The same with 3 ms of work a frame: its renderer keeps a third of a core busy.
    {"animate-third",
     "const context = document.getElementById('c').getContext('2d'); let frame = 0;"
     " const draw = () => { const start = performance.now();"
     " while (performance.now() - start < 3) {"
     " context.fillStyle = `hsl(${frame++ % 360}, 80%, 50%)`;"
     " context.fillRect(frame % 160, (frame * 7) % 160, 4, 4); }"
     " requestAnimationFrame(draw); }; requestAnimationFrame(draw);"
     " setInterval(() => fetch('/poll'), 200);"},
    {"css-layers", ""},
    {"slow-next", ""},
    // Still loading when the next request comes: an image its server never answers.
    {"mid-load", ""},
};

// The second page, which reports as soon as its script has run.
QByteArray nextPage(const QByteArray& kind) {
  const QByteArray holdsTheRenderer =
      kind == "slow-next"
          ? "const start = performance.now(); while (performance.now() - start < 3000) {}"
          : "";
  return "<!doctype html><html><body><p>Next</p><script>" + holdsTheRenderer +
         " fetch('/shown')</script></body></html>";
}

class NoBrowser final : public morvane::ShellOpen {
 public:
  void open(const QString&, morvane::ShowState) override {}
};

}  // namespace

int main(int argc, char* argv[]) {
  if (argc < 4 || !kWork.contains(argv[1])) {
    std::fprintf(
        stderr,
        "usage: %s plain|spin|spin-on-leaving|history-on-leaving|worker|strings|arrays|"
        "arrays-at-rest|arrays-in-workers|canvases|images|animate|animate-third|css-layers|"
        "slow-next|mid-load REQUEST_AFTER_MS REPORT_FILE [CEILING_MIB]\n",
        argv[0]);
    return 2;
  }
  morvane::RendererLimits limits;
  if (argc > 4) {
    limits.memoryCeilingBytes = QByteArray(argv[4]).toLongLong() << 20;
  }
  morvane::PluginWebView::prepareProcess(limits);
  QApplication application(argc, argv);
  const QByteArray work = kWork.value(argv[1]);
  const QByteArray next = nextPage(argv[1]);
  int nextAsked = 0;
  const int requestAfter = QByteArray(argv[2]).toInt();
  QFile report(QString::fromLocal8Bit(argv[3]));
  if (!report.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
    return 2;
  }
  const auto note = [&](const char* what) {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    report.write(
        QByteArray(what) + ' ' +
        QByteArray::number(std::chrono::duration<double, std::milli>(now).count(), 'f', 1) + '\n');
  };

  QTcpServer server;
  server.listen(QHostAddress::LocalHost);
  const QString site = QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort());
  QWidget window;
  window.resize(800, 600);
  QWidget placeholder(&window);
  placeholder.setGeometry(600, 24, 161, 369);
  NoBrowser browser;
  morvane::PluginWebView web({QStringLiteral(MORVANE_PLUGIN_DIR)}, browser, limits);

  QObject::connect(&server, &QTcpServer::newConnection, [&] {
    while (QTcpSocket* socket = server.nextPendingConnection()) {
      QObject::connect(socket, &QTcpSocket::readyRead, socket, [&, socket] {
        const QByteArray head = socket->readAll();
        const QByteArray target = head.split(' ').value(1);
        QByteArray body = "<p>Morvane</p>";
        if (target == "/never") {
          return;  // held open, never answered
        }
        if (target == "/page") {
          body = page(argv[1], work);
        } else if (target == "/ready") {
          note("ready");
          if (requestAfter > 0) {
            QTimer::singleShot(requestAfter, [&] {
              note("request");
              web.navigate(site + QStringLiteral("/next"));
            });
          }
        } else if (target == "/next") {
          body = next;
          report.write("asked " + QByteArray::number(++nextAsked) + '\n');
        } else if (target == "/shown") {
          note("shown");
        }
        socket->write(
            "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nCache-Control: no-store\r\n"
            "Content-Length: " +
            QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
        QObject::connect(socket, &QAbstractSocket::disconnected, socket, &QObject::deleteLater);
        socket->disconnectFromHost();
      });
    }
  });

  web.startAfterFirstPaint(placeholder);
  web.navigate(site + QStringLiteral("/page"));
  window.show();
  return QApplication::exec();
}
