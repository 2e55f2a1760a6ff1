// End-to-end checks of the real program: it runs on a private X server, the test looks at its
// window, clicks and types with the pointer and keys and closes it the way a window manager would.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <chrono>
#include <cstdio>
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

QRect cellRect(int row, int column, QSize size = {kTileWidth, kTileHeight}) {
  return {column * size.width(), row * size.height(), size.width(), size.height()};
}

// Well inside the cell, clear of the blank's 1 px border and of any rounding at the edges.
QRect interiorOf(const QRect& cell) {
  return cell.adjusted(2, 2, -2, -2);
}

const QRect kBlankHome = cellRect(3, 4);
const QRect kTile19Home = cellRect(3, 3);
const QRect kBoard = cellRect(0, 0).united(cellRect(kRows - 1, kColumns - 1));

// The side panel's controls beside the built-in picture's board.
const QPoint kScrable{461, 28};
const QPoint kPutItBack{541, 28};
const QPoint kPictureFileField{497, 57};  // Text1
const QPoint kChangePicture{497, 80};
const QPoint kPasswordField{497, 121};          // Text2
const QPoint kNewPasswordField{497, 145};       // Text3
const QPoint kNewPasswordAgainField{497, 169};  // Text4
const QPoint kOk{465, 192};
const QPoint kChangePassword{501, 216};
// The password panel from its first field to its last button: it covers the file list when open.
const QRect kPasswordPanel{QPoint(433, 112), QPoint(569, 224)};
const QRect kFileList{QPoint(427, 98), QPoint(568, 150)};  // inside File1's frame
const QRect kCounter{QPoint(433, 280), QPoint(569, 304)};  // Label5

// A chosen picture of 60 px cells. A tile is larger than its cell's picture, by the margin the
// layout gives every tile, and the side panel follows the narrower board.
constexpr QSize kChosenCell{60, 60};
constexpr QSize kChosenTile{66, 66};
constexpr int kPanelShift = kColumns * (kTileWidth - kChosenTile.width());

QRgb chosenCellColour(int k) {
  return qRgb(20 + 10 * k, 200 - 8 * k, k % 2 != 0 ? 40 : 160);
}

QRect chosenCellRect(int k, QSize size) {
  return cellRect(k / kColumns, k % kColumns, size);
}

QImage chosenPicture() {
  QImage picture(kColumns * kChosenCell.width(), kRows * kChosenCell.height(),
                 QImage::Format_RGB32);
  QPainter painter(&picture);
  for (int k = 0; k < kRows * kColumns; ++k) {
    painter.fillRect(chosenCellRect(k, kChosenCell), QColor(chosenCellColour(k)));
  }
  return picture;
}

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

// Settings, caches and data of everything the test starts go to `home`, never to the user's own,
// and no machine-wide settings of the program are found.
void useHome(QProcessEnvironment& environment, const QString& home) {
  environment.insert(QStringLiteral("HOME"), home);
  environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
  environment.insert(QStringLiteral("XDG_CONFIG_DIRS"), home + QStringLiteral("/machine-config"));
  environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
  environment.insert(QStringLiteral("XDG_STATE_HOME"), home + QStringLiteral("/.local/state"));
  environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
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
      error_ = "Xvfb is not installed; tools/install-deps.sh installs it";
      return;
    }
    if (!home_.isValid()) {
      error_ = "no temporary folder for the X server's home: " + home_.errorString().toStdString();
      return;
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    useHome(environment, home_.path());
    process_.setProcessEnvironment(environment);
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

  const std::string& error() const { return error_; }

  QProcessEnvironment environment() const {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display_);
    return environment;
  }

 private:
  QTemporaryDir home_;
  QProcess process_;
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

std::string rgb(QRgb colour) {
  return '(' + std::to_string(qRed(colour)) + ',' + std::to_string(qGreen(colour)) + ',' +
         std::to_string(qBlue(colour)) + ')';
}

// Where a picture shown first differs from the one expected, pixel by pixel (captures and files
// differ in the unused byte of their pixels); empty when they agree.
std::string firstDifference(const QImage& shown, const QImage& expected) {
  if (shown.size() != expected.size()) {
    return "the two pictures differ in size";
  }
  for (int y = 0; y < shown.height(); ++y) {
    for (int x = 0; x < shown.width(); ++x) {
      if (shown.pixel(x, y) != expected.pixel(x, y)) {
        return "at " + std::to_string(x) + "," + std::to_string(y) + " it shows " +
               rgb(shown.pixel(x, y)) + ", not " + rgb(expected.pixel(x, y));
      }
    }
  }
  return {};
}

std::string describe(const QRect& area) {
  return "(" + std::to_string(area.left()) + "," + std::to_string(area.top()) + ")-(" +
         std::to_string(area.right()) + "," + std::to_string(area.bottom()) + ")";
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
    ASSERT_TRUE(server->error().empty()) << server->error();
    xdotool_ = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    ASSERT_FALSE(xdotool_.isEmpty()) << "xdotool is not installed; the test needs it to click";
    xprop_ = QStandardPaths::findExecutable(QStringLiteral("xprop"));
    ASSERT_FALSE(xprop_.isEmpty()) << "xprop is not installed; the test needs it to read titles";
    import_ = QStandardPaths::findExecutable(QStringLiteral("import"));
    ASSERT_FALSE(import_.isEmpty()) << "ImageMagick's import is not installed; the test needs it "
                                       "to take pictures of the window";
    ASSERT_TRUE(runtimeDir_.isValid());
    ASSERT_TRUE(home_.isValid()) << "no temporary home folder: "
                                 << home_.errorString().toStdString();
    ASSERT_NO_FATAL_FAILURE(makePicturesFolder());

    environment_ = server->environment();
    environment_.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment_.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir_.path());
    useHome(environment_, home_.path());
    program_.setProcessEnvironment(environment_);
    program_.setWorkingDirectory(picturesFolder());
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
          if (!current.isNull() && current.size() == kClientSize && current == last &&
              ready(current)) {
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

  void click(QPoint place, const std::string& what) {
    const ToolRun click =
        xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), id(window_),
                 QString::number(place.x()), QString::number(place.y()), QStringLiteral("click"),
                 QStringLiteral("1")});
    ASSERT_TRUE(click.ok) << "clicking " << what << ": " << click.error;
  }

  // Keys go through the real keyboard path, to the window holding the focus.
  void waitForFocus(qulonglong window, const std::string& what) {
    ASSERT_TRUE(waitUntil(
        [&] {
          const ToolRun focus = xdotool({QStringLiteral("getwindowfocus")});
          return focus.ok && focus.out.trimmed().toULongLong() == window;
        },
        5s))
        << what << " (window " << window << ") did not get the keyboard focus within 5 s";
  }

  void pressKey(const QString& key) {
    const ToolRun press = xdotool({QStringLiteral("key"), key});
    ASSERT_TRUE(press.ok) << press.error;
  }

  // Replaces what the field holds.
  void typeInto(QPoint field, const QString& text, const std::string& what) {
    ASSERT_NO_FATAL_FAILURE(click(field, what));
    ASSERT_NO_FATAL_FAILURE(waitForFocus(window_, "the window, after clicking " + what + ","));
    ASSERT_NO_FATAL_FAILURE(pressKey(QStringLiteral("ctrl+a")));
    const ToolRun type =
        xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), text});
    ASSERT_TRUE(type.ok) << "typing into " << what << ": " << type.error;
  }

  void waitForBox(const std::string& box) {
    ASSERT_TRUE(waitUntil([this] { return findWindows() && box_.has_value(); }, 5s))
        << "no " << box << " was mapped within 5 s";
  }

  void waitForNoBox(const std::string& after) {
    ASSERT_TRUE(waitUntil([this] { return findWindows() && !box_.has_value(); }, 5s))
        << "a box was still up 5 s after " << after;
  }

  void pressKeyInBox(const char* key, const std::string& box) {
    ASSERT_NO_FATAL_FAILURE(waitForBox(box));
    ASSERT_NO_FATAL_FAILURE(waitForFocus(*box_, "the " + box));
    ASSERT_NO_FATAL_FAILURE(pressKey(QString::fromLatin1(key)));
  }

  // One of the program's messages, titled "Morvane", is answered with Return. Its text cannot be
  // read from outside; what the program does next tells which one it was.
  void answerMessage(const std::string& message) {
    const std::string box = "box \"" + message + "\"";
    ASSERT_NO_FATAL_FAILURE(waitForBox(box));
    const ToolRun title = xdotool({QStringLiteral("getwindowname"), id(*box_)});
    ASSERT_TRUE(title.ok) << title.error;
    EXPECT_EQ(describe(title.out), "Morvane") << "the title of the " << box;
    ASSERT_NO_FATAL_FAILURE(pressKeyInBox("Return", box));
    ASSERT_NO_FATAL_FAILURE(waitForNoBox("Return in the " + box));
  }

  // A message would be up by now: it comes before what the test waited for.
  void expectNoBox(const std::string& after) {
    EXPECT_TRUE(findWindows() && !box_.has_value()) << "a message box came up after " << after;
  }

  QString picturesFolder() const { return home_.filePath(QStringLiteral("Pictures")); }

  void makePicturesFolder() {
    ASSERT_TRUE(QDir(home_.path()).mkdir(QStringLiteral("Pictures")));
    const QStringList names{QStringLiteral("harbour.bmp"), QStringLiteral("meadow.bmp"),
                            QStringLiteral("sunset.bmp")};
    for (int i = 0; i < names.size(); ++i) {
      QImage picture(200, 160, QImage::Format_RGB32);
      picture.fill(QColor::fromHsv(70 * i, 160, 220));
      const QString file = QDir(picturesFolder()).filePath(names[i]);
      ASSERT_TRUE(picture.save(file, "BMP")) << "cannot write " << file.toStdString();
    }
  }

  // A window property that holds a title, as xprop shows it: "" for an empty one.
  std::string titleProperty(qulonglong window, const char* name) {
    const ToolRun read = runTool(
        xprop_, {QStringLiteral("-id"), id(window), QStringLiteral("-notype"), QLatin1String(name)},
        environment_);
    EXPECT_TRUE(read.ok) << read.error;
    const QByteArray line = read.out.trimmed();
    const qsizetype equals = line.indexOf('=');
    if (!line.startsWith(name) || equals < 0) {
      return "(not set: " + describe(line) + ")";
    }
    const QByteArray value = line.mid(equals + 1).trimmed();
    return value.isEmpty() ? "\"\"" : value.toStdString();
  }

  QString settingsFile() const {
    return home_.filePath(QStringLiteral(".config/Morvane/Morvane.conf"));
  }

  static QString id(qulonglong window) { return QString::number(window); }

  QString xdotool_;
  QString xprop_;
  QString import_;
  QTemporaryDir runtimeDir_;
  // Named as a player's home would be: it shows in the folder list, and in the README's picture.
  QTemporaryDir home_{QDir::tempPath() + QStringLiteral("/home-XXXXXX")};
  QProcessEnvironment environment_;
  QProcess program_;
  qulonglong window_ = 0;
  std::optional<qulonglong> box_;
};

TEST_F(MorvaneWindow, OpensWithItsTitleSizeAndTheBoardInSolvedOrder) {
  EXPECT_EQ(windowSize(), kClientSize);

  const QImage shot =
      settledPicture([](const QImage& image) { return looksBlank(image, kBlankHome); });
  ASSERT_FALSE(shot.isNull()) << "within 10 s the window never showed a steady picture with the "
                                 "blank (light box, dark frame) at row 3, column 4";

  // Tile t shows cell t-1 of the built-in picture, unscaled at its top-left corner.
  const QImage face = QImage(QStringLiteral(MORVANE_SOURCE_DIR "/assets/face.bmp"))
                          .convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(face.size(), QSize(394, 384));
  const QSize faceCell{face.width() / kColumns, face.height() / kRows};
  for (int t = 1; t <= kTileCount; ++t) {
    const int k = t - 1;
    const QRect tile = cellRect(k / kColumns, k % kColumns);
    const std::string difference =
        firstDifference(shot.copy(QRect(tile.topLeft(), faceCell)),
                        face.copy(cellRect(k / kColumns, k % kColumns, faceCell)));
    EXPECT_TRUE(difference.empty())
        << "tile " << t << " at " << describe(tile) << " does not show cell " << k
        << " of the built-in picture: " << difference;
  }
}

TEST_F(MorvaneWindow, ClickOnTheTileLeftOfTheBlankSlidesItIn) {
  const QImage before =
      settledPicture([](const QImage& image) { return looksBlank(image, kBlankHome); });
  ASSERT_FALSE(before.isNull()) << "the board never showed the blank at row 3, column 4";
  ASSERT_FALSE(looksBlank(before, kTile19Home));

  ASSERT_NO_FATAL_FAILURE(click(kTile19Home.center(), "tile 19"));

  // The tile keeps its picture when it moves, so its old pixels reappear one cell to the right.
  const QImage tile19 = before.copy(interiorOf(kTile19Home));
  const QImage after = settledPicture(
      [&](const QImage& image) { return image.copy(interiorOf(kBlankHome)) == tile19; });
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

TEST_F(MorvaneWindow, ScrableShufflesTheBoardAndStartsTheCounter) {
  // The lists are read once the panel's engine has started, a moment after the board shows.
  const QImage start = settledPicture([](const QImage& image) {
    return looksBlank(image, kBlankHome) && !isPlain(image, kFileList);
  });
  ASSERT_FALSE(start.isNull()) << "the board never showed the blank at row 3, column 4 with the "
                                  "folder's bitmaps in the file list";

  ASSERT_NO_FATAL_FAILURE(click(kScrable, "\"Scrable\""));

  // The counter shows from its first tick, a second after the scramble's end, and goes on.
  const QImage counting = settledPicture(
      [&](const QImage& image) { return image.copy(kCounter) != start.copy(kCounter); });
  ASSERT_FALSE(counting.isNull()) << "within 10 s of \"Scrable\" the counter at "
                                  << describe(kCounter) << " showed nothing";
  const QImage later = settledPicture(
      [&](const QImage& image) { return image.copy(kCounter) != counting.copy(kCounter); });
  ASSERT_FALSE(later.isNull()) << "the counter did not go on counting";
  EXPECT_EQ(later.copy(kBoard), counting.copy(kBoard)) << "the board moved after the scramble";
  int moved = 0;
  for (int k = 0; k < kTileCount; ++k) {
    const QRect cell = interiorOf(cellRect(k / kColumns, k % kColumns));
    moved += later.copy(cell) != start.copy(cell) ? 1 : 0;
  }
  EXPECT_GE(moved, 2) << "the scramble left the board as it was";

  if (qEnvironmentVariable("MORVANE_WRITE_SCREENSHOT") == QLatin1String("1")) {
    const QString docs = QStringLiteral(MORVANE_SOURCE_DIR "/docs");
    ASSERT_TRUE(QDir().mkpath(docs));
    ASSERT_TRUE(later.save(docs + QStringLiteral("/screenshot.png")));
  }
}

TEST_F(MorvaneWindow, CloseRequestAsksCancelKeepsItOpenOkEndsItCleanly) {
  ASSERT_NO_FATAL_FAILURE(requestClose());
  ASSERT_NO_FATAL_FAILURE(waitForBox("question box after the close request"));
  // Untitled: Qt would put the program's name in an empty title's place.
  EXPECT_EQ(titleProperty(*box_, "_NET_WM_NAME"), "\"\"") << "the exit question's title";
  EXPECT_EQ(titleProperty(*box_, "WM_NAME"), "\"\"") << "the exit question's title";
  ASSERT_NO_FATAL_FAILURE(pressKeyInBox("Escape", "question box after the close request"));
  ASSERT_FALSE(program_.waitForFinished(500)) << "Cancel ended the program";
  ASSERT_NO_FATAL_FAILURE(waitForNoBox("Escape in the question box"));
  ASSERT_TRUE(windowViewable()) << "Cancel took the window down";

  // Whatever the program started must end with it.
  const std::vector<qint64> children = descendantsOf(program_.processId());

  ASSERT_NO_FATAL_FAILURE(requestClose());
  ASSERT_NO_FATAL_FAILURE(pressKeyInBox("Return", "question box after the close request"));
  ASSERT_TRUE(program_.waitForFinished(5000)) << "OK did not end the program within 5 s";
  EXPECT_EQ(program_.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program_.exitCode(), 0);

  // Nothing but the settings is written in the player's home, by the program or the engine's
  // helpers (a graphics driver's cache, say); the pictures are the test's own.
  QStringList written;
  const QString pictures = home_.filePath(QStringLiteral("Pictures/"));
  QDirIterator files(home_.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (files.hasNext()) {
    if (const QString file = files.next(); file != settingsFile() && !file.startsWith(pictures)) {
      written.append(file);
    }
  }
  EXPECT_TRUE(written.isEmpty()) << "written in the home: "
                                 << written.join(QLatin1String(", ")).toStdString();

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

// The store is the user's alone and holds the password's salted hash, never the password.
void expectStoredAsHash(const QString& store, const QByteArray& password) {
  struct stat status {};
  ASSERT_EQ(::stat(QFile::encodeName(store).constData(), &status), 0)
      << store.toStdString() << " was not written";
  EXPECT_EQ(status.st_mode & 07777, 0600u)
      << store.toStdString() << " has mode " << std::oct << (status.st_mode & 07777);
  QFile file(store);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << store.toStdString() << " cannot be read";
  const QByteArray text = file.readAll();
  EXPECT_TRUE(text.startsWith("LQ=") || text.contains("\nLQ="))
      << "no LQ= line in " << store.toStdString() << ":\n"
      << text.toStdString();
  EXPECT_FALSE(text.contains(password)) << store.toStdString() << " holds the password";
  const QString stored = QSettings(store, QSettings::IniFormat).value("Opt/LQ").toString();
  EXPECT_TRUE(stored.startsWith(QLatin1String("$argon2id$")))
      << "LQ is not an Argon2id hash: " << stored.toStdString();
}

TEST_F(MorvaneWindow, SetsAPasswordThenAppliesAPictureOfAnotherSizeOnlyWithIt) {
  ASSERT_FALSE(QFileInfo::exists(settingsFile()))
      << "the settings were stored before the first start";
  const QImage start =
      settledPicture([](const QImage& image) { return looksBlank(image, kBlankHome); });
  ASSERT_FALSE(start.isNull()) << "the board never showed the blank at row 3, column 4";

  // Nothing stored: the empty password lets a new one be set.
  ASSERT_NO_FATAL_FAILURE(click(kPutItBack, "\"Put it Back\""));
  const QImage opened = settledPicture([&](const QImage& image) {
    return image.copy(kPasswordPanel) != start.copy(kPasswordPanel);
  });
  ASSERT_FALSE(opened.isNull()) << "\"Put it Back\" did not open the password panel within 10 s";
  const QImage panel = opened.copy(kPasswordPanel);
  ASSERT_NO_FATAL_FAILURE(click(kChangePassword, "\"Change Password\""));
  ASSERT_NO_FATAL_FAILURE(typeInto(kNewPasswordField, QStringLiteral("Sesame"), "Text3"));
  ASSERT_NO_FATAL_FAILURE(typeInto(kNewPasswordAgainField, QStringLiteral("Sesame"), "Text4"));
  ASSERT_NO_FATAL_FAILURE(click(kOk, "OK"));
  ASSERT_NO_FATAL_FAILURE(answerMessage("Password Changed"));
  ASSERT_NO_FATAL_FAILURE(expectStoredAsHash(settingsFile(), "Sesame"));

  // The chosen picture is held; the tiles keep the built-in one until the password is given.
  const QString file = home_.filePath(QStringLiteral("cells.bmp"));
  ASSERT_FALSE(file.contains(u' ')) << "the picture's path holds a space: " << file.toStdString();
  ASSERT_TRUE(chosenPicture().save(file, "BMP")) << "cannot write " << file.toStdString();
  ASSERT_NO_FATAL_FAILURE(typeInto(kPictureFileField, file, "Text1"));
  ASSERT_NO_FATAL_FAILURE(click(kChangePicture, "\"Change Picture\""));
  const QImage chosen =
      settledPicture([&](const QImage& image) { return image.copy(kPasswordPanel) == panel; });
  ASSERT_FALSE(chosen.isNull()) << "\"Change Picture\" did not open the password panel within 10 s"
                                << (findWindows() && box_.has_value() ? "; a message box is up"
                                                                      : "");
  expectNoBox("\"Change Picture\"");
  EXPECT_EQ(chosen.copy(kBoard), start.copy(kBoard)) << "the tiles changed before the password";

  // Letter case counts.
  ASSERT_NO_FATAL_FAILURE(typeInto(kPasswordField, QStringLiteral("sesame"), "Text2"));
  ASSERT_NO_FATAL_FAILURE(click(kOk, "OK"));
  ASSERT_NO_FATAL_FAILURE(answerMessage("Password Incorrect"));
  const QImage refused =
      settledPicture([&](const QImage& image) { return image.copy(kBoard) == start.copy(kBoard); });
  ASSERT_FALSE(refused.isNull()) << "after the wrong password the board did not show as before "
                                    "within 10 s";

  ASSERT_NO_FATAL_FAILURE(click(kPutItBack, "\"Put it Back\""));
  ASSERT_NO_FATAL_FAILURE(typeInto(kPasswordField, QStringLiteral("Sesame"), "Text2"));
  ASSERT_NO_FATAL_FAILURE(click(kOk, "OK"));
  const QRect blank = chosenCellRect(kTileCount, kChosenTile);
  const QImage applied = settledPicture([&](const QImage& image) {
    return looksBlank(image, blank) && image.pixel(0, 0) == chosenCellColour(0);
  });
  ASSERT_FALSE(applied.isNull())
      << "within 10 s of the right password the board did not show the blank at " << describe(blank)
      << " with the chosen picture's first cell at (0,0)";
  expectNoBox("the right password");

  for (int k = 0; k < kTileCount; ++k) {
    const QRect tile = chosenCellRect(k, kChosenTile);
    const QRect picture{tile.topLeft(), kChosenCell};
    EXPECT_TRUE(isPlain(applied, picture) &&
                applied.pixel(picture.topLeft()) == chosenCellColour(k))
        << "tile " << k + 1 << " at " << describe(picture) << " is not plain "
        << rgb(chosenCellColour(k)) << ": at its corner it shows "
        << rgb(applied.pixel(picture.topLeft()));
    // What the picture leaves of the tile, on its right and below, is the tile's own light.
    const QRect right{QPoint(picture.right() + 1, tile.top()), tile.bottomRight()};
    const QRect below{QPoint(tile.left(), picture.bottom() + 1),
                      QPoint(picture.right(), tile.bottom())};
    for (const QRect& strip : {right, below}) {
      EXPECT_TRUE(isPlain(applied, strip) && isLight(applied.pixel(strip.topLeft())))
          << "tile " << k + 1 << " does not end at " << describe(tile) << ": " << describe(strip)
          << " is not plain light";
    }
  }

  // The side panel moved left with the board: "Put it Back" opens the panel from its new place.
  ASSERT_NO_FATAL_FAILURE(click(kPutItBack - QPoint(kPanelShift, 0), "the moved \"Put it Back\""));
  const QRect movedPanel = kPasswordPanel.translated(-kPanelShift, 0);
  const QImage reopened =
      settledPicture([&](const QImage& image) { return image.copy(movedPanel) == panel; });
  ASSERT_FALSE(reopened.isNull()) << "clicking \"Put it Back\" " << kPanelShift
                                  << " px further left did not open the password panel at "
                                  << describe(movedPanel) << " within 10 s";
}

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  XServer xServer;
  server = &xServer;
  testing::AddGlobalTestEnvironment(new XServerEnvironment);
  const int status = RUN_ALL_TESTS();
  // A test that could not run has checked nothing: the run fails rather than pass as skipped.
  if (const int skipped = testing::UnitTest::GetInstance()->skipped_test_count(); skipped > 0) {
    std::fprintf(stderr, "%d end-to-end test(s) skipped: the end-to-end run fails\n", skipped);
    return 1;
  }
  return status;
}
