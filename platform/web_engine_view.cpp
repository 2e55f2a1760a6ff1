// Starting the engine late, from a plugin loaded after the window was drawn.
#include "platform/web_engine_view.h"

#include <QLoggingCategory>
#include <QQuickWindow>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

namespace morvane {

WebEngineView::WebEngineView(QWidget& placeholder) {
  // The engine writes its set-up, and the page its script console, to the program's output; the
  // program keeps no log.
  QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false\njs=false"));
  // The view draws in software. Drawing through OpenGL would need a context shared with the
  // window's, made before the application object (a cost paid before the window could show), and
  // the OpenGL drivers would write their shader caches into the player's home folder.
  QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);

  profile_ = std::make_unique<QWebEngineProfile>();  // without a storage name: off the record
  page_ = std::make_unique<QWebEnginePage>(profile_.get());
  auto* view = new QWebEngineView(&placeholder);
  view->setPage(page_.get());
  auto* fill = new QVBoxLayout(&placeholder);
  fill->setContentsMargins(0, 0, 0, 0);
  fill->addWidget(view);
  view->show();
  view_ = view;
}

WebEngineView::~WebEngineView() {
  delete view_.data();
}

void WebEngineView::navigate(const QString& address) {
  // The address goes as it was written; QUrl escapes only what an address cannot carry, such as
  // the spaces of the date and time.
  page_->load(QUrl(address));
}

}  // namespace morvane
