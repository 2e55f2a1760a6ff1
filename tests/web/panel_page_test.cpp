// A hostile page in the real web view: what its links and scripts reach at the browser seam, at
// the desktop and on the screen. The page comes from a server on 127.0.0.1; every address it
// links to is on 127.0.0.1 too, so nothing it does can reach another machine.
#include <gtest/gtest.h>
#include <signal.h>

#include <QApplication>
#include <QDesktopServices>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QWidget>
#include <string>
#include <vector>

#include "web/loopback_web_server.h"
#include "web/panel_in_window.h"

namespace morvane::testing {
namespace {

// Whatever the engine hands to the desktop goes through QDesktopServices; these handlers stand in
// for the desktop's programs.
class DesktopLaunches : public QObject {
  Q_OBJECT

 public:
  DesktopLaunches() {
    for (const QString& scheme : kSchemes) {
      QDesktopServices::setUrlHandler(scheme, this, "launch");
    }
  }
  ~DesktopLaunches() override {
    for (const QString& scheme : kSchemes) {
      QDesktopServices::unsetUrlHandler(scheme);
    }
  }

  QStringList launched;

 public slots:
  void launch(const QUrl& url) { launched.append(url.toString()); }

 private:
  inline static const QStringList kSchemes{
      QStringLiteral("http"), QStringLiteral("https"),     QStringLiteral("mailto"),
      QStringLiteral("file"), QStringLiteral("something"), QStringLiteral("javascript"),
      QStringLiteral("ftp"),
  };
};

// The page of a case: `target` fills its top half, a web link to a new window (the sentinel) its
// foot. tell() asks the server for /tell?what, which is how the page reports.
QByteArray hostilePage(const std::string& target, const std::string& script) {
  return QByteArray::fromStdString(R"(<!doctype html><html><head><style>
body { margin: 0 }
#target, #sentinel { position: fixed; left: 0; width: 100%; display: block; border: 0 }
#target { top: 0; height: 50% }
#sentinel { bottom: 0; height: 25% }
</style></head><body>)" + target + R"(
<a id="sentinel" href="https://127.0.0.1:1/sentinel" target="_blank">more</a>
<script>
function tell(what) { fetch('/tell?' + what); }
for (const press of ['click', 'auxclick']) {
  document.getElementById('target').addEventListener(press, () => tell('clicked'));
}
)" + script + R"(
requestAnimationFrame(() => requestAnimationFrame(() => tell('ready')));
</script></body></html>)");
}

enum class Press { None, Click, CtrlClick, MiddleClick };

struct PageCase {
  const char* name;
  std::string target;  // the element with id "target"
  std::string script;
  Press press;                        // on the middle of the target
  std::vector<QString> browserGets;   // at the seam, before the sentinel
  std::vector<QByteArray> pageTells;  // reported by the page after the press
};

void PrintTo(const PageCase& page, std::ostream* out) {
  *out << page.name;
}

const QString kSentinel = QStringLiteral("https://127.0.0.1:1/sentinel");

class HostilePage : public ::testing::TestWithParam<PageCase>, protected PanelInWindow {
 protected:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(showWithView()); }

  // Loads the page and waits until it has drawn itself, so that it takes clicks.
  void load(const QByteArray& html) {
    server.setPage("/page", html);
    web.navigate(server.site() + QStringLiteral("/page"));
    ASSERT_EQ(server.waitForTarget("/tell?ready"), "/tell?ready")
        << "the page never said it was drawn; asked for: "
        << server.targets().join(' ').toStdString();
  }

  void press(Press how, const QPoint& place) {
    QWidget* input = view->focusProxy();
    ASSERT_NE(input, nullptr);
    switch (how) {
      case Press::None:
        return;
      case Press::Click:
        QTest::mouseClick(input, Qt::LeftButton, Qt::NoModifier, place);
        return;
      case Press::CtrlClick:
        QTest::mouseClick(input, Qt::LeftButton, Qt::ControlModifier, place);
        return;
      case Press::MiddleClick:
        QTest::mouseClick(input, Qt::MiddleButton, Qt::NoModifier, place);
        return;
    }
  }

  QPoint targetMiddle() const { return {view->width() / 2, view->height() / 4}; }
  QPoint sentinelMiddle() const { return {view->width() / 2, view->height() * 7 / 8}; }

  // The player's Ctrl+click on the sentinel comes after everything the case did, along the same
  // road; once it reaches the seam, anything the case sent would have arrived before it.
  void waitForSentinel() {
    press(Press::CtrlClick, sentinelMiddle());
    ASSERT_TRUE(QTest::qWaitFor(
        [this] { return !browser.opened.empty() && browser.opened.back().address == kSentinel; },
        60000))
        << "the sentinel's Ctrl+click never reached the browser seam";
  }

  // No box, no window: the game's window is the only one up, and nothing is modal.
  void expectNoOtherWindow() {
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    for (QWidget* top : QApplication::topLevelWidgets()) {
      EXPECT_TRUE(top == &window || !top->isVisible())
          << "a window of class " << top->metaObject()->className() << " is up";
    }
  }

  LoopbackWebServer server;
  DesktopLaunches desktop;
};

TEST_P(HostilePage, ReachesTheBrowserSeamOnlyThroughThePlayersWebLinks) {
  const PageCase& page = GetParam();
  ASSERT_NO_FATAL_FAILURE(load(hostilePage(page.target, page.script)));

  press(page.press, targetMiddle());
  if (page.press != Press::None) {
    ASSERT_EQ(server.waitForTarget("/tell?clicked"), "/tell?clicked");
  }
  for (const QByteArray& tell : page.pageTells) {
    EXPECT_EQ(server.waitForTarget("/tell?" + tell.left(tell.indexOf('='))), "/tell?" + tell);
  }
  ASSERT_NO_FATAL_FAILURE(waitForSentinel());

  std::vector<QString> expected = page.browserGets;
  expected.push_back(kSentinel);
  std::vector<QString> opened;
  for (const OpenRequest& request : browser.opened) {
    EXPECT_EQ(request.show, ShowState::Normal) << request.address.toStdString();
    opened.push_back(request.address);
  }
  EXPECT_EQ(opened, expected);
  EXPECT_EQ(desktop.launched, QStringList()) << "handed to the desktop by the engine";
  EXPECT_EQ(view->url().path(), QStringLiteral("/page")) << "the panel left its page";
  QList<QByteArray> furtherTells;
  for (const QByteArray& target : server.targets()) {
    if (target.startsWith("/tell?")) {
      furtherTells.append(target);
    }
  }
  EXPECT_EQ(furtherTells, QList<QByteArray>()) << "the page got further than it should";
  expectNoOtherWindow();
}

const std::string kAnnounceResults = R"(
function report(name, promise) {
  promise.then(v => tell(name + '=' + v), e => tell(name + '=' + e.name));
}
// A capture is refused as denied (NotAllowedError) where the engine asks for the permission first,
// as aborted (AbortError) where it asks which source to capture and none is chosen: both mean that
// nothing is captured and nobody is asked.
function reportCapture(promise) {
  promise.then(stream => { stream.getTracks().forEach(t => t.stop()); tell('screen=captured'); },
               e => tell('screen=' + (['NotAllowedError', 'AbortError'].includes(e.name)
                                          ? 'refused' : e.name)));
})";

INSTANTIATE_TEST_SUITE_P(
    Cases, HostilePage,
    ::testing::Values(
        PageCase{"MailtoClicked",
                 R"(<a id="target" href="mailto:someone@morvane.example">m</a>)",
                 "",
                 Press::Click,
                 {},
                 {}},
        PageCase{"MailtoCtrlClicked",
                 R"(<a id="target" href="mailto:someone@morvane.example">m</a>)",
                 "",
                 Press::CtrlClick,
                 {},
                 {}},
        PageCase{"UnknownSchemeClicked",
                 R"(<a id="target" href="something:hello">s</a>)",
                 "",
                 Press::Click,
                 {},
                 {}},
        PageCase{"FileLinkClicked",
                 R"(<a id="target" href="file:///etc/passwd">f</a>)",
                 "",
                 Press::Click,
                 {},
                 {}},
        PageCase{"WebLinkToANewWindowCtrlClicked",
                 R"(<a id="target" href="https://127.0.0.1:1/partner?a=1" target="_blank">w</a>)",
                 "",
                 Press::CtrlClick,
                 {QStringLiteral("https://127.0.0.1:1/partner?a=1")},
                 {}},
        PageCase{"WebLinkToANewWindowClicked",
                 R"(<a id="target" href="http://127.0.0.1:1/plain" target="_blank">w</a>)",
                 "",
                 Press::Click,
                 {QStringLiteral("http://127.0.0.1:1/plain")},
                 {}},
        PageCase{"WebLinkMiddleClicked",
                 R"(<a id="target" href="https://127.0.0.1:1/middle">w</a>)",
                 "",
                 Press::MiddleClick,
                 {QStringLiteral("https://127.0.0.1:1/middle")},
                 {}},
        PageCase{"WindowOpenedOnLoad",
                 R"(<div id="target"></div>)",
                 "tell('opened=' + (window.open('https://127.0.0.1:1/popup') !== null));",
                 Press::None,
                 {},
                 {"opened=false"}},
        PageCase{"WindowOpenedToAnotherSchemeOnClick",
                 R"(<div id="target"></div>)",
                 "document.getElementById('target').onclick = "
                 "() => window.open('mailto:someone@morvane.example');",
                 Press::Click,
                 {},
                 {}},
        PageCase{"AlertOnLoadAndOnATimer",
                 R"(<div id="target"></div>)",
                 "alert('loaded'); let alerts = 0;"
                 "const timer = setInterval(() => { alert('again');"
                 " if (++alerts === 3) { clearInterval(timer); tell('alerts=3'); } }, 10);",
                 Press::None,
                 {},
                 {"alerts=3"}},
        PageCase{"ConfirmAndPromptAfterAClick",
                 R"(<div id="target"></div>)",
                 "document.getElementById('target').onclick = () => {"
                 " tell('confirm=' + confirm('Allow?'));"
                 " tell('prompt=' + prompt('Name?', 'x')); };",
                 Press::Click,
                 {},
                 {"confirm=false", "prompt=null"}},
        PageCase{
            "FileInputClicked",
            R"html(<input id="target" type="file" onchange="tell('chosen=' + this.files.length)">)html",
            "",
            Press::Click,
            {},
            {}},
        PageCase{
            "ColourInputClicked", R"(<input id="target" type="color">)", "", Press::Click, {}, {}},
        PageCase{"PermissionsAndFullScreenAskedOnAClick",
                 R"(<div id="target"></div>)",
                 kAnnounceResults +
                     "document.getElementById('target').onclick = () => {"
                     " report('notifications', Notification.requestPermission());"
                     " report('fullscreen', document.documentElement.requestFullscreen());"
                     " reportCapture(navigator.mediaDevices.getDisplayMedia({video: true}));"
                     " report('clipboard', navigator.clipboard.readText());"
                     " navigator.geolocation.getCurrentPosition("
                     "   () => tell('location=granted'), e => tell('location=' + e.code)); };",
                 Press::Click,
                 {},
                 {"notifications=denied", "fullscreen=TypeError", "screen=refused",
                  "clipboard=NotAllowedError", "location=1"}}),
    [](const ::testing::TestParamInfo<PageCase>& info) { return std::string(info.param.name); });

TEST_F(HostilePage, ThePanelRequestLeavesAPageThatAsksToBeKept) {
  ASSERT_NO_FATAL_FAILURE(load(hostilePage(
      R"(<div id="target"></div>)",
      "window.onbeforeunload = e => { e.preventDefault(); return e.returnValue = 'Stay'; };")));
  press(Press::Click, targetMiddle());  // the engine asks only once the player has used the page
  ASSERT_EQ(server.waitForTarget("/tell?clicked"), "/tell?clicked");

  web.navigate(server.site() + QStringLiteral("/next"));
  EXPECT_EQ(server.waitForTarget("/next"), "/next");
  EXPECT_TRUE(
      QTest::qWaitFor([this] { return view->url().path() == QLatin1String("/next"); }, 60000));
  expectNoOtherWindow();
}

TEST_F(HostilePage, AfterTheRendererDiesTheNextPanelRequestShowsItsPage) {
  ASSERT_NO_FATAL_FAILURE(load(hostilePage(R"(<div id="target"></div>)", "")));
  QSignalSpy terminated(view->page(), &QWebEnginePage::renderProcessTerminated);
  const qint64 renderer = view->page()->renderProcessPid();
  ASSERT_GT(renderer, 0);
  ASSERT_EQ(::kill(static_cast<pid_t>(renderer), SIGKILL), 0);
  ASSERT_TRUE(terminated.wait(60000));

  QSignalSpy loaded(view->page(), &QWebEnginePage::loadFinished);
  web.navigate(server.site() + QStringLiteral("/page"));
  EXPECT_EQ(server.waitForTarget("/tell?ready"), "/tell?ready");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !loaded.isEmpty(); }, 60000));
  EXPECT_TRUE(loaded.first().first().toBool());
  ASSERT_NO_FATAL_FAILURE(waitForSentinel());  // and it takes the player's clicks again
}

}  // namespace
}  // namespace morvane::testing

#include "panel_page_test.moc"
