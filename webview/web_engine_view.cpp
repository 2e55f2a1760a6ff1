// Starting the engine late, from a plugin loaded after the window was drawn.
#include "webview/web_engine_view.h"

#include <QChildEvent>
#include <QCoreApplication>
#include <QDebug>
#include <QDialog>
#include <QLoggingCategory>
#include <QPointer>
#include <QQuickWindow>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <utility>

#include "webview/page_network_bound.h"
#include "webview/panel_web_page.h"
#include "webview/renderer_processes.h"
#include "webview/renderer_silence_watch.h"
#include "webview/renderer_usage_watch.h"

namespace morvane {

namespace {

// Why the page's renderers could not be watched and ended, known before the engine makes any:
// the engine runs its pages in the program's own process, or starts each renderer itself, when
// told so through its switches, which it takes from the environment and the program's arguments.
QString whyPagesRunUnbounded() {
  const QStringList switches = QString::fromLocal8Bit(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS"))
                                   .split(u' ', Qt::SkipEmptyParts) +
                               QCoreApplication::arguments();
  for (const QString& unbounding :
       {QStringLiteral("--single-process"), QStringLiteral("--no-zygote")}) {
    if (switches.contains(unbounding)) {
      return QStringLiteral("the engine was started with %1").arg(unbounding);
    }
  }
  return QString::fromStdString(whyProcessesCannotBeEnded());
}

}  // namespace

WebEngineView::WebEngineView(QWidget& placeholder, ShellOpen& browser, RendererLimits limits)
    : limits_(limits) {
  // The engine writes its set-up, and the page its script console, to the program's output; the
  // program keeps no log.
  QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false\njs=false"));
  // The view draws in software. Drawing through OpenGL would need a context shared with the
  // window's, made before the application object (a cost paid before the window could show), and
  // the OpenGL drivers would write their shader caches into the player's home folder.
  QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);

  profile_ = std::make_unique<QWebEngineProfile>();  // without a storage name: off the record
  // Nothing a page offers is saved to the player's disk.
  connect(profile_.get(), &QWebEngineProfile::downloadRequested, this,
          [](QWebEngineDownloadRequest* download) { download->cancel(); });
  // Posted, so the pings, clicks and paints that waited for the engine's start go first.
  QMetaObject::invokeMethod(
      this,
      [this, placeholder = QPointer<QWidget>(&placeholder), &browser] {
        if (placeholder != nullptr) {
          makeView(*placeholder, browser);
        }
      },
      Qt::QueuedConnection);
}

void WebEngineView::makeView(QWidget& placeholder, ShellOpen& browser) {
  page_ = std::make_unique<PanelWebPage>(*profile_, browser);
  silenceWatch_ = std::make_unique<RendererSilenceWatch>(*page_, limits_.longestSilence);
  connect(page_.get(), &PanelWebPage::navigationStarted, silenceWatch_.get(),
          &RendererSilenceWatch::navigationStarted);
  connect(page_.get(), &PanelWebPage::documentBegun, silenceWatch_.get(),
          &RendererSilenceWatch::documentBegun);
  if (const QString why = whyPagesRunUnbounded(); !why.isEmpty()) {
    pageBoundsOff(why);
  } else {
    usageWatch_ = std::make_unique<RendererUsageWatch>(
        limits_,
        [silence = silenceWatch_.get()](bool busy, std::chrono::milliseconds scriptTime) {
          silence->setBusy(busy, scriptTime);
        },
        [this](const std::string& why) { pageBoundsOff(QString::fromStdString(why)); });
    // The engine tells of a new renderer only once it has started it, which may be before the
    // page is watched: the renderer is looked up again as each load starts and ends. The watch is
    // taken as it is now: once the bounds are off it is no longer the view's, until it is deleted.
    const auto findRenderer = [watch = usageWatch_.get(), page = page_.get()] {
      watch->setPageRenderer(static_cast<pid_t>(page->renderProcessPid()));
    };
    connect(page_.get(), &QWebEnginePage::renderProcessPidChanged, usageWatch_.get(), findRenderer);
    connect(page_.get(), &QWebEnginePage::loadStarted, usageWatch_.get(), findRenderer);
    connect(page_.get(), &QWebEnginePage::loadFinished, usageWatch_.get(), findRenderer);
    // A renderer ended (by a watch, or by a crash) takes its page with it; the next is another.
    connect(page_.get(), &QWebEnginePage::renderProcessTerminated, usageWatch_.get(),
            [watch = usageWatch_.get()] { watch->newPage(); });
  }
  auto* view = new QWebEngineView(&placeholder);
  view->setPage(page_.get());
  if (usageWatch_ != nullptr) {
    networkBound_ = std::make_unique<PageNetworkBound>(*page_, *view);
  }
  // The view answers some requests of a page with boxes of its own (a colour chooser, for one),
  // which the page cannot be asked about: they are turned away before they show.
  view->installEventFilter(this);
  auto* fill = new QVBoxLayout(&placeholder);
  fill->setContentsMargins(0, 0, 0, 0);
  fill->addWidget(view);
  view->show();
  view_ = view;
  if (!heldAddress_.isEmpty()) {
    navigate(std::exchange(heldAddress_, QString()));
  }
}

// Said once on the terminal, where whoever started the engine so will look; the player is not
// troubled with it.
void WebEngineView::pageBoundsOff(const QString& why) {
  qWarning().noquote()
      << "The panel's page runs without its bounds on processor time, memory and network use:"
      << why;
  silenceWatch_->stop();
  page_->stopNotingNewDocuments();
  networkBound_.reset();
  // Deleted later: this may run in the watch's own report.
  if (usageWatch_ != nullptr) {
    usageWatch_.release()->deleteLater();
  }
}

WebEngineView::~WebEngineView() {
  delete view_.data();
}

void WebEngineView::navigate(const QString& address) {
  if (page_ == nullptr) {
    heldAddress_ = address;  // a later request replaces an earlier one, as in the view itself
    return;
  }
  // Only the program's own requests start a page's budget and network count afresh: a page that
  // could start them itself, by loading another document, could use them again and again.
  if (usageWatch_ != nullptr) {
    usageWatch_->newPage();
  }
  if (networkBound_ != nullptr) {
    networkBound_->pageRequested();
  }
  // The address goes as it was written; QUrl escapes only what an address cannot carry, such as
  // the spaces of the date and time.
  silenceWatch_->load([this, url = QUrl(address)] { page_->load(url); });
}

bool WebEngineView::eventFilter(QObject* watched, QEvent* event) {
  // Only the view and the boxes it makes are watched. The view is not compared with: its last
  // events come while it is being destroyed, when it is no longer a QWebEngineView.
  if (event->type() == QEvent::ChildPolished) {
    if (auto* dialog = qobject_cast<QDialog*>(static_cast<QChildEvent*>(event)->child())) {
      // Polished while it is made, before it is shown: it never reaches the screen.
      dialog->setAttribute(Qt::WA_DontShowOnScreen);
      dialog->installEventFilter(this);
    }
  } else if (event->type() == QEvent::Show) {
    if (auto* dialog = qobject_cast<QDialog*>(watched)) {
      // Not modal either: a modal box would take the release of the click that opened it from
      // the window, which would then hold the pointer. It is closed as the player would close
      // it, so that whatever waits for its answer hears "no".
      dialog->setWindowModality(Qt::NonModal);
      QMetaObject::invokeMethod(dialog, &QDialog::reject, Qt::QueuedConnection);
    }
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace morvane
