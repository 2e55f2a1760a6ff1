// What the panel's page may do, and what it is refused. The engine asks the page before it opens
// a box, a window or a desktop program; every answer here keeps the page in its box.
#include "webview/panel_web_page.h"

#include <QAuthenticator>
#include <QCoreApplication>
#include <QUuid>
#include <QWebEngineCertificateError>
#include <QWebEngineClientCertificateSelection>
#if QT_VERSION >= QT_VERSION_CHECK(6, 7, 0)
#include <QWebEngineDesktopMediaRequest>
#endif
#include <QWebEngineFileSystemAccessRequest>
#include <QWebEngineFullScreenRequest>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineRegisterProtocolHandlerRequest>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
#include <QWebEnginePermission>
#else
#include <QWebEngineQuotaRequest>
#endif

#include "platform/shell_open.h"
#include "platform/web_address.h"

namespace morvane {

namespace {

// A frame inside the page may also show what the page made itself; none of these leaves it.
bool isInPageAddress(const QUrl& url) {
  const QString scheme = url.scheme();
  return scheme == QLatin1String("about") || scheme == QLatin1String("data") ||
         scheme == QLatin1String("blob");
}

// Turns down every request that `requested` announces, as soon as it is made.
template <typename Request>
void rejectEach(QWebEnginePage& page, void (QWebEnginePage::*requested)(Request)) {
  QObject::connect(&page, requested, &page, [](Request request) { request.reject(); });
}

// The engine asks before leaving a page through its own confirm, with this text.
QString leavePageQuestion() {
  return QCoreApplication::translate(
      "QWebEnginePage",
      "Are you sure you want to leave this page? Changes that you made may not be saved.");
}

}  // namespace

PanelWebPage::PanelWebPage(QWebEngineProfile& profile, ShellOpen& browser)
    : QWebEnginePage(&profile),
      browser_(browser),
      documentBegunWord_(QUuid::createUuid().toString(QUuid::WithoutBraces)) {
  QWebEngineSettings& settings = *this->settings();
  // A link to another scheme (mailto:, a made-up one) would start the desktop's program for it.
  settings.setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);
  // Windows the page opens by itself are blocked before they are asked for.
  settings.setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
  settings.setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
  settings.setAttribute(QWebEngineSettings::JavascriptCanPaste, false);
  settings.setAttribute(QWebEngineSettings::FullScreenSupportEnabled, false);
  settings.setAttribute(QWebEngineSettings::ScreenCaptureEnabled, false);
  settings.setAttribute(QWebEngineSettings::PluginsEnabled, false);
  // The game keeps the keyboard and its place on the desktop whatever the page loads or asks.
  settings.setAttribute(QWebEngineSettings::FocusOnNavigationEnabled, false);
  settings.setAttribute(QWebEngineSettings::AllowWindowActivationFromJavaScript, false);
  // A file dropped on the panel would be shown in it.
  settings.setAttribute(QWebEngineSettings::NavigateOnDropEnabled, false);

  refuseEverythingAsked();
  noteEachNewDocument();
  connect(this, &QWebEnginePage::newWindowRequested, this, &PanelWebPage::openNewWindowInBrowser);
}

// The engine tells of a new document only with what a page can also make: a changed address and
// history (its own history.pushState), a load that starts before the old document is gone. So the
// program's own script runs as the engine creates each document of the main frame, before any of
// the page's, in a world of the program's own whose names and console the page cannot reach. The
// mark in that world keeps a document the page rewrites with document.open() from counting twice.
void PanelWebPage::noteEachNewDocument() {
  QWebEngineScript note;
  note.setName(QStringLiteral("morvane-document-begun"));
  note.setInjectionPoint(QWebEngineScript::DocumentCreation);
  note.setWorldId(QWebEngineScript::ApplicationWorld);
  note.setRunsOnSubFrames(false);
  note.setSourceCode(
      QStringLiteral("if (!self.documentBegunNoted) { self.documentBegunNoted = true; "
                     "console.log('%1'); }")
          .arg(documentBegunWord_));
  scripts().insert(note);
}

void PanelWebPage::stopNotingNewDocuments() {
  for (const QWebEngineScript& note : scripts().find(QStringLiteral("morvane-document-begun"))) {
    scripts().remove(note);
  }
}

void PanelWebPage::refuseEverythingAsked() {
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
  connect(this, &QWebEnginePage::permissionRequested, this,
          [](QWebEnginePermission permission) { permission.deny(); });
#else
  connect(this, &QWebEnginePage::featurePermissionRequested, this,
          [this](const QUrl& origin, Feature feature) {
            setFeaturePermission(origin, feature, PermissionDeniedByUser);
          });
#endif
  // A null authenticator cancels the request instead of asking the player.
  connect(this, &QWebEnginePage::authenticationRequired, this,
          [](const QUrl&, QAuthenticator* authenticator) { *authenticator = QAuthenticator(); });
  connect(this, &QWebEnginePage::proxyAuthenticationRequired, this,
          [](const QUrl&, QAuthenticator* authenticator, const QString&) {
            *authenticator = QAuthenticator();
          });
  connect(this, &QWebEnginePage::selectClientCertificate, this,
          [](QWebEngineClientCertificateSelection selection) { selection.selectNone(); });
  connect(this, &QWebEnginePage::certificateError, this,
          [](QWebEngineCertificateError error) { error.rejectCertificate(); });
  rejectEach(*this, &QWebEnginePage::fullScreenRequested);
#if QT_VERSION >= QT_VERSION_CHECK(6, 7, 0)
  // Since Qt 6.7 the engine may ask which screen or window to capture after (or, on newer
  // engines, instead of) the permission: no source is ever chosen.
  connect(this, &QWebEnginePage::desktopMediaRequested, this,
          [](const QWebEngineDesktopMediaRequest& request) { request.cancel(); });
#endif
  rejectEach(*this, &QWebEnginePage::registerProtocolHandlerRequested);
  rejectEach(*this, &QWebEnginePage::fileSystemAccessRequested);
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
  // The engine of Qt 6.8 no longer asks for storage; it has no such request to refuse.
  rejectEach(*this, &QWebEnginePage::quotaRequested);
#endif
}

void PanelWebPage::openNewWindowInBrowser(QWebEngineNewWindowRequest& request) {
  // The player's Ctrl+click, middle click or click on a link to a new window: the label above
  // the panel promises the default browser. The request is never opened, so the panel keeps its
  // page and the page gets no window of the program's own.
  const QUrl url = request.requestedUrl();
  if (request.isUserInitiated() && isWebAddress(url)) {
    browser_.open(QString::fromLatin1(url.toEncoded()), ShowState::Normal);
  }
}

bool PanelWebPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) {
  // Links inside the page navigate inside the panel; the engine asks here also before it hands
  // an address to the desktop, which only the web may reach, and only as a new window.
  const bool accepted = isWebAddress(url) || (!isMainFrame && isInPageAddress(url));
  // Only the program loads addresses as if typed; a page cannot.
  if (accepted && isMainFrame && type == NavigationTypeTyped) {
    emit navigationStarted(url);
  }
  return accepted;
}

QStringList PanelWebPage::chooseFiles(FileSelectionMode /*mode*/, const QStringList& /*oldFiles*/,
                                      const QStringList& /*acceptedMimeTypes*/) {
  return {};  // no file of the player's is ever offered to a page
}

void PanelWebPage::javaScriptAlert(const QUrl& /*securityOrigin*/, const QString& /*message*/) {}

void PanelWebPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level,
                                            const QString& message, int lineNumber,
                                            const QString& sourceId) {
  if (message == documentBegunWord_) {
    emit documentBegun();
    return;
  }
  QWebEnginePage::javaScriptConsoleMessage(level, message, lineNumber, sourceId);
}

bool PanelWebPage::javaScriptConfirm(const QUrl& /*securityOrigin*/, const QString& message) {
  // The engine asks this before a page that wants to be kept is left; the panel's requests and
  // the player's links always leave it. A confirm of the page's own is declined.
  return message == leavePageQuestion();
}

bool PanelWebPage::javaScriptPrompt(const QUrl& /*securityOrigin*/, const QString& /*message*/,
                                    const QString& /*defaultValue*/, QString* /*result*/) {
  return false;
}

}  // namespace morvane
