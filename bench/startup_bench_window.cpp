// What the startup bench measures Morvane against: a bare Qt window with Morvane's controls, and
// (built with STARTUP_BENCH_WEB_VIEW) the same window with a QWebEngineView in WebBrowser1's place,
// created before the window shows or right after, loading the address given.
//   startup_bench_bare
//   startup_bench_web_view before|after ADDRESS
#include <QApplication>
#include <QWidget>
#include <cstring>
#include <memory>

#include "app/controls.h"

#ifdef STARTUP_BENCH_WEB_VIEW
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>
#endif

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
#ifdef STARTUP_BENCH_WEB_VIEW
  std::unique_ptr<QWebEngineProfile> profile;  // outlives the window and the page in it
#endif
  QWidget window;
  window.setFixedSize(768, 399);
  [[maybe_unused]] const morvane::Controls controls = morvane::buildControls(window);

#ifdef STARTUP_BENCH_WEB_VIEW
  if (argc != 3) {
    return 2;
  }
  const auto createView = [&] {
    profile = std::make_unique<QWebEngineProfile>();  // off the record, like the program's
    auto* view = new QWebEngineView(controls.WebBrowser1);
    view->setPage(new QWebEnginePage(profile.get(), view));
    auto* fill = new QVBoxLayout(controls.WebBrowser1);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(view);
    view->load(QUrl(QString::fromLocal8Bit(argv[2])));
  };
  const bool before = std::strcmp(argv[1], "before") == 0;
  if (before) {
    createView();
  }
  window.show();
  if (!before) {
    createView();
  }
#else
  window.show();
#endif
  return QApplication::exec();
}
