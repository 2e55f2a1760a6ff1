// The real ShellOpen: only web addresses reach the desktop's opener, which starts in the
// environment the program found, without the web engine's settings.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "platform/qt_shell_open.h"

namespace morvane::testing {
namespace {

// An opener that writes the address it was given, then its environment, into a file of its own.
class RecordingOpener {
 public:
  RecordingOpener() { EXPECT_TRUE(folder_.isValid()); }

  QStringList command() const {
    return {QStringLiteral("sh"), QStringLiteral("-c"),
            QStringLiteral("{ printf 'address=%s\\n' \"$1\"; env; } > \"$0.$$.part\" && "
                           "mv \"$0.$$.part\" \"$0.$$\""),
            folder_.filePath(QStringLiteral("opened"))};
  }

  // What each opener wrote, once `count` of them have.
  QList<QByteArray> waitForRuns(int count) const {
    QList<QByteArray> runs;
    (void)QTest::qWaitFor(
        [&] {
          runs.clear();
          for (const QString& name : QDir(folder_.path()).entryList({"opened.*"}, QDir::Files)) {
            if (!name.endsWith(QLatin1String(".part"))) {
              QFile file(folder_.filePath(name));
              if (file.open(QIODevice::ReadOnly)) {
                runs.append(file.readAll());
              }
            }
          }
          return runs.size() >= count;
        },
        20000);
    return runs;
  }

 private:
  QTemporaryDir folder_;
};

TEST(QtShellOpen, TheBrowserStartsWithoutTheEnginesSettingsAndOnlyForTheWeb) {
  // The test program sets the engine's settings as the game does.
  ASSERT_EQ(qgetenv("QT_XCB_GL_INTEGRATION"), "none");
  if (geteuid() == 0) {
    ASSERT_EQ(qgetenv("QTWEBENGINE_DISABLE_SANDBOX"), "1");
  }
  RecordingOpener opener;
  QtShellOpen shell(opener.command());

  for (const char* other : {"mailto:someone@morvane.example", "file:///etc/passwd",
                            "javascript:alert(1)", "something:hello", "https:no-host"}) {
    shell.open(QString::fromLatin1(other), ShowState::Normal);
  }
  shell.open(QStringLiteral("https://www.morvane.example/default.asp"), ShowState::Minimized);

  // An opener the system lacks starts nothing, and the next one still does.
  QtShellOpen(QStringList{QStringLiteral("morvane-no-such-opener")})
      .open(QStringLiteral("https://www.morvane.example/"), ShowState::Normal);

  // The web address was sent after the others, so by the time it is in, they would be too.
  const QList<QByteArray> runs = opener.waitForRuns(1);
  ASSERT_EQ(runs.size(), 1) << "openers started: " << runs.size();
  const QByteArray& run = runs.first();
  EXPECT_TRUE(run.startsWith("address=https://www.morvane.example/default.asp\n")) << run.data();
  EXPECT_TRUE(run.contains("\nPATH=")) << "the opener did not get the program's environment";
  EXPECT_FALSE(run.contains("\nQT_XCB_GL_INTEGRATION=")) << run.data();
  EXPECT_FALSE(run.contains("\nQTWEBENGINE_DISABLE_SANDBOX=")) << run.data();
}

}  // namespace
}  // namespace morvane::testing
