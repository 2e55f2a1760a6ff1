// End-to-end checks of the real program: it runs on a private X server, the test looks at its
// window, clicks a tile with the pointer and closes it the way a window manager would.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using std::chrono::milliseconds;

const QString kTitle = QStringLiteral("Morvane - https://www.morvane.example");
constexpr QSize kClientSize{768, 399};
constexpr int kTileWidth = 82;
constexpr int kTileHeight = 98;
constexpr int kRows = 4;
constexpr int kColumns = 5;
constexpr int kTileCount = 19;

QRect cellRect(int row, int column) {
  return {column * kTileWidth, row * kTileHeight, kTileWidth, kTileHeight};
}

// Well inside the cell, clear of the blank's 1 px border and of any rounding at the edges.
QRect interiorOf(const QRect& cell) {
  return cell.adjusted(2, 2, -2, -2);
}

const QRect kBlankHome = cellRect(3, 4);
const QRect kTile19Home = cellRect(3, 3);

std::string describe(const QByteArray& bytes) {
  return bytes.trimmed().toStdString();
}

// Children get SIGTERM when the test dies (crash, or CTest's timeout), so no X server or
// program outlives it.
void endWithTest(QProcess& process) {
  process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
}

bool waitUntil(const std::function<bool()>& condition, milliseconds timeout) {
  QElapsedTimer clock;
  clock.start();
  for (;;) {
    if (condition()) {
      return true;
    }
    if (clock.elapsed() > timeout.count()) {
      return false;
    }
    QThread::msleep(50);
  }
}

void stopProcess(QProcess& process) {
  if (process.state() == QProcess::NotRunning) {
    return;
  }
  process.terminate();
  if (!process.waitForFinished(3000)) {
    process.kill();
    process.waitForFinished(3000);
  }
}

struct ToolRun {
  bool ok = false;  // finished in time with status 0
  QByteArray out;
  std::string error;
};

ToolRun runTool(const QString& program, const QStringList& arguments,
                const QProcessEnvironment& environment, milliseconds timeout = 5s) {
  QProcess process;
  process.setProcessEnvironment(environment);
  endWithTest(process);
  process.start(program, arguments);
  ToolRun run;
  const std::string command = (program + u' ' + arguments.join(u' ')).toStdString();
  if (!process.waitForStarted(static_cast<int>(timeout.count()))) {
    run.error = command + ": did not start";
    return run;
  }
  if (!process.waitForFinished(static_cast<int>(timeout.count()))) {
    stopProcess(process);
    run.error = command + ": still running after " + std::to_string(timeout.count()) + " ms";
    return run;
  }
  run.out = process.readAllStandardOutput();
  run.ok = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
  if (!run.ok) {
    run.error = command + ": exit status " + std::to_string(process.exitCode()) + ": " +
                describe(process.readAllStandardError());
  }
  return run;
}

// One Xvfb for the whole run; each test starts its own copy of the program on it.
class XServer {
 public:
  void start() {
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty()) {
      installed_ = false;
      return;
    }
    // -displayfd 1: the server picks a free display and writes its number to stdout once it
    // accepts connections. -noreset keeps it up while no client is connected between tests.
    process_.setReadChannel(QProcess::StandardOutput);
    endWithTest(process_);
    process_.start(
        xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
               QStringLiteral("0"), QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"),
               QStringLiteral("tcp"), QStringLiteral("-noreset")});
    if (!process_.waitForStarted(5000)) {
      error_ = "Xvfb did not start: " + process_.errorString().toStdString();
      return;
    }
    QByteArray number;
    QElapsedTimer clock;
    clock.start();
    while (!number.contains('\n') && clock.elapsed() < 10000 &&
           process_.state() == QProcess::Running) {
      process_.waitForReadyRead(200);
      number += process_.readAllStandardOutput();
    }
    bool parsed = false;
    const int display = number.trimmed().toInt(&parsed);
    if (!parsed) {
      error_ = "Xvfb did not report a display within 10 s; its messages: " +
               describe(process_.readAllStandardError());
      stop();
      return;
    }
    display_ = u':' + QString::number(display);
  }

  void stop() { stopProcess(process_); }

  bool installed() const { return installed_; }
  const std::string& error() const { return error_; }

  QProcessEnvironment environment() const {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display_);
    return environment;
  }

 private:
  QProcess process_;
  bool installed_ = true;
  std::string error_;
  QString display_;
};

XServer* server = nullptr;

class XServerEnvironment : public testing::Environment {
 public:
  void SetUp() override { server->start(); }
  void TearDown() override { server->stop(); }
};

// Every process whose parent chain leads to root, read from /proc.
std::vector<qint64> descendantsOf(qint64 root) {
  std::vector<std::pair<qint64, qint64>> parents;  // (pid, ppid)
  const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
  for (const QString& entry : entries) {
    bool numeric = false;
    const qint64 pid = entry.toLongLong(&numeric);
    if (!numeric) {
      continue;
    }
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) {
      continue;
    }
    // "pid (name) state ppid ...": the name may hold spaces and parentheses.
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() > 1) {
      parents.emplace_back(pid, fields[1].toLongLong());
    }
  }
  std::vector<qint64> found{root};
  for (std::size_t i = 0; i < found.size(); ++i) {
    for (const auto& [pid, ppid] : parents) {
      if (ppid == found[i]) {
        found.push_back(pid);
      }
    }
  }
  found.erase(found.begin());
  return found;
}

bool processExists(qint64 pid) {
  return QFile::exists(QStringLiteral("/proc/%1").arg(pid));
}

// A cell shows nothing but one flat colour.
bool isPlain(const QImage& image, const QRect& area) {
  const QRgb first = image.pixel(area.topLeft());
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      if (image.pixel(x, y) != first) {
        return false;
      }
    }
  }
  return true;
}

bool isLight(QRgb colour) {
  return qRed(colour) >= 224 && qGreen(colour) >= 224 && qBlue(colour) >= 224;
}

bool isDark(QRgb colour) {
  return qGray(colour) < 96;
}

// The blank: one light colour inside a dark 1 px frame that lies on the cell's own edges.
bool looksBlank(const QImage& image, const QRect& cell) {
  const QRect inside = cell.adjusted(1, 1, -1, -1);
  if (!isPlain(image, inside) || !isLight(image.pixel(inside.topLeft()))) {
    return false;
  }
  const QPoint middle = cell.center();
  return isDark(image.pixel(cell.left(), middle.y())) &&
         isDark(image.pixel(cell.right(), middle.y())) &&
         isDark(image.pixel(middle.x(), cell.top())) &&
         isDark(image.pixel(middle.x(), cell.bottom()));
}

class MorvaneWindow : public testing::Test {
 protected:
  void SetUp() override {
    if (!server->installed()) {
      GTEST_SKIP() << "Xvfb is not installed";
    }
    ASSERT_TRUE(server->error().empty()) << server->error();
    xdotool_ = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    ASSERT_FALSE(xdotool_.isEmpty()) << "xdotool is not installed; the test needs it to click";
    import_ = QStandardPaths::findExecutable(QStringLiteral("import"));
    ASSERT_FALSE(import_.isEmpty()) << "ImageMagick's import is not installed; the test needs it "
                                       "to take pictures of the window";
    ASSERT_TRUE(runtimeDir_.isValid());

    environment_ = server->environment();
    environment_.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment_.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir_.path());
    program_.setProcessEnvironment(environment_);
    program_.setProcessChannelMode(QProcess::ForwardedChannels);
    endWithTest(program_);
    program_.start(QStringLiteral(MORVANE_EXECUTABLE), {});
    ASSERT_TRUE(program_.waitForStarted(5000))
        << MORVANE_EXECUTABLE << " did not start: " << program_.errorString().toStdString();

    ASSERT_TRUE(waitUntil([this] { return findWindows(); }, 10s))
        << "no window titled \"" << kTitle.toStdString() << "\" was mapped within 10 s"
        << (program_.state() == QProcess::NotRunning
                ? "; the program ended with status " + std::to_string(program_.exitCode())
                : std::string());
  }

  void TearDown() override { stopProcess(program_); }

  ToolRun xdotool(const QStringList& arguments) {
    return runTool(xdotool_, arguments, environment_);
  }

  // Looks for the program's mapped windows: the main one by its title, any other as a box.
  bool findWindows() {
    if (program_.state() != QProcess::Running) {
      return false;
    }
    const ToolRun search =
        xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                 QString::number(program_.processId())});
    box_.reset();
    for (const QByteArray& line : search.out.split('\n')) {
      bool numeric = false;
      const qulonglong id = line.trimmed().toULongLong(&numeric);
      if (!numeric) {
        continue;
      }
      const ToolRun name = xdotool({QStringLiteral("getwindowname"), QString::number(id)});
      if (name.ok && QString::fromUtf8(name.out.trimmed()) == kTitle) {
        window_ = id;
      } else {
        box_ = id;
      }
    }
    return window_ != 0;
  }

  bool windowViewable() {
    window_ = 0;
    return findWindows();
  }

  QSize windowSize() {
    const ToolRun geometry =
        xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), id(window_)});
    EXPECT_TRUE(geometry.ok) << geometry.error;
    QSize size;
    for (const QByteArray& line : geometry.out.split('\n')) {
      if (line.startsWith("WIDTH=")) {
        size.setWidth(line.mid(6).toInt());
      } else if (line.startsWith("HEIGHT=")) {
        size.setHeight(line.mid(7).toInt());
      }
    }
    return size;
  }

  QImage picture() {
    const ToolRun grab = runTool(import_,
                                 {QStringLiteral("-silent"), QStringLiteral("-window"), id(window_),
                                  QStringLiteral("png:-")},
                                 environment_);
    return grab.ok ? QImage::fromData(grab.out, "PNG").convertToFormat(QImage::Format_RGB32)
                   : QImage();
  }

  // Two equal pictures in a row, the board drawn: nothing is still being painted.
  QImage settledPicture(const std::function<bool(const QImage&)>& ready) {
    QImage last;
    QImage settled;
    waitUntil(
        [&] {
          const QImage current = picture();
          if (!current.isNull() && current == last && ready(current)) {
            settled = current;
            return true;
          }
          last = current;
          return false;
        },
        10s);
    return settled;
  }

  void requestClose() {
    const ToolRun close = runTool(QStringLiteral(MORVANE_SEND_CLOSE), {id(window_)}, environment_);
    ASSERT_TRUE(close.ok) << close.error;
  }

  // The key goes through the real keyboard path, so the box must hold the focus first.
  void pressKeyInBox(const char* key) {
    ASSERT_TRUE(waitUntil([this] { return findWindows() && box_.has_value(); }, 5s))
        << "no question box was mapped within 5 s of the close request";
    const qulonglong box = *box_;
    ASSERT_TRUE(waitUntil(
        [&] {
          const ToolRun focus = xdotool({QStringLiteral("getwindowfocus")});
          return focus.ok && focus.out.trimmed().toULongLong() == box;
        },
        5s))
        << "the question box " << box << " did not get the keyboard focus within 5 s";
    const ToolRun press = xdotool({QStringLiteral("key"), QString::fromLatin1(key)});
    ASSERT_TRUE(press.ok) << press.error;
  }

  static QString id(qulonglong window) { return QString::number(window); }

  QString xdotool_;
  QString import_;
  QTemporaryDir runtimeDir_;
  QProcessEnvironment environment_;
  QProcess program_;
  qulonglong window_ = 0;
  std::optional<qulonglong> box_;
};

TEST_F(MorvaneWindow, OpensWithItsTitleSizeAndTheBoardInSolvedOrder) {
  EXPECT_EQ(windowSize(), kClientSize);

  const QImage shot = settledPicture([](const QImage& image) {
    return image.size() == kClientSize && looksBlank(image, kBlankHome);
  });
  ASSERT_FALSE(shot.isNull()) << "within 10 s the window never showed a steady picture with the "
                                 "blank (light box, dark frame) at row 3, column 4";

  for (int t = 1; t <= kTileCount; ++t) {
    const QRect cell = cellRect((t - 1) / kColumns, (t - 1) % kColumns);
    EXPECT_FALSE(isPlain(shot, interiorOf(cell))) << "tile " << t << " shows no picture";
  }

  if (qEnvironmentVariable("MORVANE_WRITE_SCREENSHOT") == QLatin1String("1")) {
    const QString docs = QStringLiteral(MORVANE_SOURCE_DIR "/docs");
    ASSERT_TRUE(QDir().mkpath(docs));
    ASSERT_TRUE(shot.save(docs + QStringLiteral("/screenshot.png")));
  }
}

TEST_F(MorvaneWindow, ClickOnTheTileLeftOfTheBlankSlidesItIn) {
  const QImage before = settledPicture([](const QImage& image) {
    return image.size() == kClientSize && looksBlank(image, kBlankHome);
  });
  ASSERT_FALSE(before.isNull()) << "the board never showed the blank at row 3, column 4";
  ASSERT_FALSE(looksBlank(before, kTile19Home));

  const QPoint middle = kTile19Home.center();
  const ToolRun click =
      xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), id(window_),
               QString::number(middle.x()), QString::number(middle.y()), QStringLiteral("click"),
               QStringLiteral("1")});
  ASSERT_TRUE(click.ok) << click.error;

  // The tile keeps its picture when it moves, so its old pixels reappear one cell to the right.
  const QImage tile19 = before.copy(interiorOf(kTile19Home));
  const QImage after = settledPicture([&](const QImage& image) {
    return image.size() == kClientSize && image.copy(interiorOf(kBlankHome)) == tile19;
  });
  ASSERT_FALSE(after.isNull()) << "within 10 s of the click tile 19's picture did not appear at "
                                  "row 3, column 4";
  EXPECT_TRUE(looksBlank(after, kTile19Home)) << "row 3, column 3 does not show the blank";

  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      const QRect cell = interiorOf(cellRect(row, column));
      if (row == 3 && column >= 3) {
        continue;
      }
      EXPECT_EQ(after.copy(cell), before.copy(cell))
          << "the cell at row " << row << ", column " << column << " changed";
    }
  }
}

TEST_F(MorvaneWindow, CloseRequestAsksCancelKeepsItOpenOkEndsItCleanly) {
  ASSERT_NO_FATAL_FAILURE(requestClose());
  ASSERT_NO_FATAL_FAILURE(pressKeyInBox("Escape"));
  ASSERT_FALSE(program_.waitForFinished(500)) << "Cancel ended the program";
  ASSERT_TRUE(waitUntil([this] { return findWindows() && !box_.has_value(); }, 5s))
      << "the question box stayed up after Escape";
  ASSERT_TRUE(windowViewable()) << "Cancel took the window down";

  // Whatever the program started must end with it.
  const std::vector<qint64> children = descendantsOf(program_.processId());

  ASSERT_NO_FATAL_FAILURE(requestClose());
  ASSERT_NO_FATAL_FAILURE(pressKeyInBox("Return"));
  ASSERT_TRUE(program_.waitForFinished(5000)) << "OK did not end the program within 5 s";
  EXPECT_EQ(program_.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program_.exitCode(), 0);

  std::vector<qint64> left;
  waitUntil(
      [&] {
        left.clear();
        for (const qint64 pid : children) {
          if (processExists(pid)) {
            left.push_back(pid);
          }
        }
        return left.empty();
      },
      3s);
  for (const qint64 pid : left) {
    ADD_FAILURE() << "child process " << pid << " outlived the program";
    ::kill(static_cast<pid_t>(pid), SIGKILL);
  }
}

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  XServer xServer;
  server = &xServer;
  testing::AddGlobalTestEnvironment(new XServerEnvironment);
  return RUN_ALL_TESTS();
}
