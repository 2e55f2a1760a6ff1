// The real ShellOpen: only web addresses reach the desktop's opener, which starts in the
// environment the program found, without the web engine's settings or the notice of the program's
// own launch; an opener the system lacks is never executed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <cstring>
#include <string>

#include "platform/qt_shell_open.h"

namespace {

// The test program is started as a desktop starts the game, with the notice of its launch, which
// Qt takes at its start; the program keeps its environment before that.
const bool startedWithALaunchNotice = [] {
  qputenv("DESKTOP_STARTUP_ID", "morvane-launch_TIME1");
  qputenv("XDG_ACTIVATION_TOKEN", "morvane-launch-token");
  return true;
}();

// Where each program this test process executes is written, one path a line; empty, nothing is
// written. Set only while no program starts.
char executedLog[4096];

}  // namespace

// Takes the C library's place for the whole test program, so that what QProcess executes in its
// children passes here first. Only calls safe in a forked child are made.
extern "C" int execve(const char* path, char* const argv[], char* const envp[]) noexcept {
  if (executedLog[0] != '\0') {
    const int log = ::open(executedLog, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (log >= 0) {
      (void)!::write(log, "[", 1);
      (void)!::write(log, path, std::strlen(path));
      (void)!::write(log, "]\n", 2);
      ::close(log);
    }
  }
  return static_cast<int>(::syscall(SYS_execve, path, argv, envp));
}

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
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
  ASSERT_EQ(qgetenv("QT_WAYLAND_CLIENT_BUFFER_INTEGRATION"), "none");
#endif
  // A quarter of the tests' ceiling of 256 MiB.
  ASSERT_TRUE(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS").endsWith("--js-flags=--max-old-space-size=64"));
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

  // The web address was sent after the others, so by the time it is in, they would be too.
  const QList<QByteArray> runs = opener.waitForRuns(1);
  ASSERT_EQ(runs.size(), 1) << "openers started: " << runs.size();
  const QByteArray& run = runs.first();
  EXPECT_TRUE(run.startsWith("address=https://www.morvane.example/default.asp\n")) << run.data();
  EXPECT_TRUE(run.contains("\nPATH=")) << "the opener did not get the program's environment";
  for (const char* setting :
       {"QT_XCB_GL_INTEGRATION", "QT_WAYLAND_CLIENT_BUFFER_INTEGRATION",
        "MESA_SHADER_CACHE_DISABLE", "__GL_SHADER_DISK_CACHE", "QTWEBENGINE_DISABLE_SANDBOX"}) {
    EXPECT_FALSE(run.contains("\n" + QByteArray(setting) + '=')) << run.data();
  }
  EXPECT_FALSE(run.contains("--max-old-space-size")) << run.data();
  // Nor the notice of the game's own launch, already used.
  ASSERT_TRUE(startedWithALaunchNotice);
  EXPECT_FALSE(run.contains("\nDESKTOP_STARTUP_ID=")) << run.data();
  EXPECT_FALSE(run.contains("\nXDG_ACTIVATION_TOKEN=")) << run.data();
}

TEST(QtShellOpen, AnOpenerTheSystemLacksIsNeverExecuted) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QByteArray log = QFile::encodeName(folder.filePath(QStringLiteral("executed")));
  ASSERT_LT(log.size(), static_cast<qsizetype>(sizeof executedLog));
  std::memcpy(executedLog, log.constData(), static_cast<std::size_t>(log.size()) + 1);

  const QString address = QStringLiteral("https://www.morvane.example/");
  // The record sees what is executed: an opener the system has, then one it lacks, which QProcess
  // given a name it cannot find would execute as an empty path in a child of its own.
  QtShellOpen(QStringList{QStringLiteral("true")}).open(address, ShowState::Normal);
  QtShellOpen(QStringList{QStringLiteral("morvane-no-such-opener")})
      .open(address, ShowState::Normal);
  executedLog[0] = '\0';

  // A started program is executed before the start returns, so its record is in by now.
  QFile executed(QFile::decodeName(log));
  ASSERT_TRUE(executed.open(QIODevice::ReadOnly)) << "nothing executed was recorded";
  const QByteArray expected =
      "[" + QFile::encodeName(QStandardPaths::findExecutable(QStringLiteral("true"))) + "]\n";
  EXPECT_EQ(executed.readAll().toStdString(), expected.toStdString());
}

}  // namespace
}  // namespace morvane::testing
