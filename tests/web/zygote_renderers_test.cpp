// Which of the zygote's children are taken for renderers. Under the engine's sandbox every child
// keeps the zygote's command line, so a process forked there for another job looks like a
// renderer by its name; the engine marks its renderers by raising their out-of-memory score.
// Here a stand-in zygote, named as the engine's, forks one child of each kind.
#include <gtest/gtest.h>
#include <signal.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include "webview/renderer_processes.h"

namespace morvane::testing {
namespace {

// A child that raises its own score as the engine raises a renderer's (raising needs no right),
// or keeps the zygote's; both wait until they are ended, named as the zygote's children are.
QString child(bool raised) {
  return QStringLiteral("sh -c '%1while :; do sleep 1; done' --type=zygote & ")
      .arg(raised ? QStringLiteral("echo 300 >/proc/self/oom_score_adj; ") : QString());
}

QList<pid_t> childrenOf(qint64 parent) {
  QFile list(QStringLiteral("/proc/%1/task/%1/children").arg(parent));
  QList<pid_t> children;
  if (list.open(QIODevice::ReadOnly)) {
    for (const QByteArray& pid : list.readAll().split(' ')) {
      if (pid.toInt() > 0) {
        children.append(pid.toInt());
      }
    }
  }
  return children;
}

int scoreOf(pid_t pid) {
  QFile score(QStringLiteral("/proc/%1/oom_score_adj").arg(pid));
  return score.open(QIODevice::ReadOnly) ? score.readAll().trimmed().toInt() : -1;
}

// Starts a stand-in zygote that runs `script`, named as the engine's, and waits until its children
// are as `ready` wants them; they are what it returns, empty if they never were.
QList<pid_t> startZygote(QProcess& zygote, const QString& script,
                         const std::function<bool(const QList<pid_t>&)>& ready) {
  zygote.start(QStringLiteral("sh"),
               {QStringLiteral("-c"), script, QStringLiteral("--type=zygote")});
  QList<pid_t> children;
  if (zygote.waitForStarted() &&
      QTest::qWaitFor([&] { return ready(children = childrenOf(zygote.processId())); }, 10000)) {
    return children;
  }
  return {};
}

TEST(ZygoteRenderers, AreTheChildrenTheEngineMarkedAsRenderersOnly) {
  QProcess zygote;
  const QList<pid_t> children =
      startZygote(zygote, child(true) + child(false) + "wait", [](const QList<pid_t>& children) {
        return children.size() == 2 && std::any_of(children.begin(), children.end(),
                                                   [](pid_t pid) { return scoreOf(pid) == 300; });
      });
  ASSERT_FALSE(children.isEmpty());
  const pid_t renderer = scoreOf(children[0]) == 300 ? children[0] : children[1];

  ZygoteRenderers renderers(static_cast<pid_t>(zygote.processId()));
  const std::vector<RendererProcess>& found = renderers.read(0);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].process.pid(), renderer);
  // The page's own renderer is one, whatever its score.
  EXPECT_EQ(renderers.read(children[0] == renderer ? children[1] : children[0]).size(), 2u);

  for (const pid_t pid : children) {
    ::kill(pid, SIGKILL);
  }
  zygote.waitForFinished();
}

// Started with a raised score, as a launcher may start the program, the zygote and every child
// share it: the renderer is the child that runs a thread named as a renderer's compositor.
TEST(ZygoteRenderers, UnderARaisedScoreAreTheChildrenThatRunACompositor) {
  const auto named = [](pid_t pid) {
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    return comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == "Compositor";
  };
  QProcess zygote;
  const QList<pid_t> children = startZygote(
      zygote,
      QStringLiteral("echo 500 >/proc/self/oom_score_adj; "
                     "sh -c 'printf Compositor >/proc/self/comm; while :; do sleep 1; "
                     "done' --type=zygote & ") +
          child(false) + "wait",
      [&](const QList<pid_t>& children) {
        return children.size() == 2 && std::any_of(children.begin(), children.end(), named);
      });
  ASSERT_FALSE(children.isEmpty());
  ASSERT_EQ(scoreOf(children[0]), 500);
  const pid_t renderer = named(children[0]) ? children[0] : children[1];

  ZygoteRenderers renderers(static_cast<pid_t>(zygote.processId()));
  const std::vector<RendererProcess>& found = renderers.read(0);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].process.pid(), renderer);

  for (const pid_t pid : children) {
    ::kill(pid, SIGKILL);
  }
  zygote.waitForFinished();
}

// A child that works for a moment and ends between two readings, collected by the zygote: its
// time is charged once, at the next reading.
TEST(ZygoteRenderers, ChargeTheTimeOfChildrenThatEndedBetweenReadings) {
  QProcess zygote;
  zygote.start(QStringLiteral("sh"),
               {QStringLiteral("-c"),
                QStringLiteral("read go; sh -c 'i=0; while [ $i -lt 300000 ]; do i=$((i+1)); "
                               "done' & wait; echo ended; read stop"),
                QStringLiteral("--type=zygote")});
  ASSERT_TRUE(zygote.waitForStarted());
  ZygoteRenderers renderers(static_cast<pid_t>(zygote.processId()));
  renderers.read(0);
  EXPECT_EQ(renderers.endedTicksSinceLastRead(), 0);

  zygote.write("go\n");
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return zygote.readAllStandardOutput().contains("ended"); }, 60000));
  renderers.read(0);
  EXPECT_GT(renderers.endedTicksSinceLastRead(), 0);
  renderers.read(0);
  EXPECT_EQ(renderers.endedTicksSinceLastRead(), 0) << "charged twice";

  zygote.write("stop\n");
  zygote.waitForFinished();
}

// Between readings a glance tells whether anything moved: a renderer that grew by the amount
// asked, or a child that started. Nothing at rest.
TEST(ZygoteRenderers, GlanceSeesARendererGrowAndAChildStart) {
  QTemporaryDir signs;
  ASSERT_TRUE(signs.isValid());
  const QString grow = signs.filePath(QStringLiteral("grow"));
  // The renderer holds 32 MiB more once told, in a string of its shell. The zygote starts
  // another child when it reads a line, and forks nothing meanwhile.
  const QString growing =
      QStringLiteral(
          "sh -c 'echo 300 >/proc/self/oom_score_adj; while [ ! -e %1 ]; do sleep 0.05; "
          "done; held=$(head -c 33554432 /dev/zero | tr \"\\0\" a); while :; do sleep "
          "1; done' --type=zygote & ")
          .arg(grow);
  QProcess zygote;
  ASSERT_FALSE(startZygote(zygote, growing + "read start; " + child(true) + "wait",
                           [](const QList<pid_t>& children) {
                             return children.size() == 1 && scoreOf(children[0]) == 300;
                           })
                   .isEmpty());
  ZygoteRenderers renderers(static_cast<pid_t>(zygote.processId()));
  ASSERT_EQ(renderers.read(0).size(), 1u);
  constexpr std::int64_t kMoved = std::int64_t{16} << 20;
  EXPECT_FALSE(renderers.glance(kMoved).moved) << "at rest";

  ASSERT_TRUE(QFile(grow).open(QIODevice::WriteOnly));
  EXPECT_TRUE(QTest::qWaitFor([&] { return renderers.glance(kMoved).moved; }, 20000));
  // Once read, the renderer's new size is what the next glances compare with.
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        renderers.read(0);
        QTest::qWait(200);
        return !renderers.glance(kMoved).moved;
      },
      20000));

  zygote.write("start\n");
  EXPECT_TRUE(QTest::qWaitFor([&] { return renderers.glance(kMoved).moved; }, 10000));

  for (const pid_t pid : childrenOf(zygote.processId())) {
    ::kill(pid, SIGKILL);
  }
  zygote.waitForFinished();
}

}  // namespace
}  // namespace morvane::testing
