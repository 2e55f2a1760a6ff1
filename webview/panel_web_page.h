// The page of WebBrowser1: an outside site shown in a box of the game's window. It may navigate
// inside its box, and the links the player opens as new windows go to the default browser; it
// raises no box, starts no desktop program, and is granted nothing. It tells when the engine
// leaves its document and when a new one begins.
#pragma once

#include <QWebEnginePage>

namespace morvane {

class ShellOpen;

class PanelWebPage final : public QWebEnginePage {
  Q_OBJECT

 public:
  PanelWebPage(QWebEngineProfile& profile, ShellOpen& browser);

  // No longer tells when a new document begins: nothing watches the page any more, and the
  // program's script then runs in none of its documents.
  void stopNotingNewDocuments();

 signals:
  // The engine leaves the current page for `address`, which the program loaded: the old page's
  // handlers for leaving have run, or were given up on. Its request has not gone out yet.
  void navigationStarted(const QUrl& address);
  // A new document has begun in the page's main frame, before any script of its own ran.
  void documentBegun();

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
  QStringList chooseFiles(FileSelectionMode mode, const QStringList& oldFiles,
                          const QStringList& acceptedMimeTypes) override;
  void javaScriptAlert(const QUrl& securityOrigin, const QString& message) override;
  void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message,
                                int lineNumber, const QString& sourceId) override;
  bool javaScriptConfirm(const QUrl& securityOrigin, const QString& message) override;
  bool javaScriptPrompt(const QUrl& securityOrigin, const QString& message,
                        const QString& defaultValue, QString* result) override;

 private:
  void refuseEverythingAsked();
  void noteEachNewDocument();
  void openNewWindowInBrowser(QWebEngineNewWindowRequest& request);

  ShellOpen& browser_;
  // Written to the console by the program's script as each new document begins; no page can
  // read it, so no page can write it.
  const QString documentBegunWord_;
};

}  // namespace morvane
