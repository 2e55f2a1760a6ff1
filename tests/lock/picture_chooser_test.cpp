// The picture chooser: the drive, folder and file lists, "Change Picture", and the files it
// refuses.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <cstdint>
#include <functional>
#include <ostream>

#include "support/form_fixture.h"

namespace morvane::testing {
namespace {

// A temporary folder to write the files the chooser is shown.
struct TestFolder {
  QString path(const QString& name) const { return dir.filePath(name); }

  // A picture of one colour, written as a bitmap whatever its name.
  QString writePicture(const QString& name, QSize size, QColor colour = Qt::darkCyan) const {
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(colour);
    EXPECT_TRUE(picture.save(path(name), "BMP"));
    return path(name);
  }
  QString writeFile(const QString& name, const QByteArray& bytes) const {
    QFile file(path(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path(name);
  }
  // Leaves whole.bmp in the folder and returns its bytes, from which the damaged bitmaps in the
  // table below are made.
  QByteArray bitmap(QSize size) const {
    QFile file(writePicture("whole.bmp", size));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
  }

  // Removes the folder and its contents when the fixture is destroyed.
  QTemporaryDir dir;
};

class PictureChooserTest : public FormFixture {
 protected:
  void SetUp() override {
    // The base class makes the form, so it must run before the form's picture is read below.
    FormFixture::SetUp();
    ASSERT_TRUE(folder.dir.isValid());
    builtIn = form->PictureClip1().picture();
  }

  Controls& controls() { return form->controls(); }
  FolderLists& lists() { return form->folderLists(); }
  QString path(const QString& name) const { return folder.path(name); }
  QString writePicture(const QString& name, QSize size, QColor colour = Qt::darkCyan) const {
    return folder.writePicture(name, size, colour);
  }
  QString writeFile(const QString& name, const QByteArray& bytes) const {
    return folder.writeFile(name, bytes);
  }

  // Opens a folder in Dir1 and waits until both lists hold it whole.
  void open(const QString& folder) {
    // The parameter hides the member of the same name here.
    lists().openFolder(folder);
    waitForLists();
  }
  // Runs the event loop while it waits, which the lists need to fill. It relies on filling() being
  // true as soon as openFolder() returns. A timeout fails the test but leaves only this helper, so
  // the caller's next lines still run.
  void waitForLists() {
    ASSERT_TRUE(QTest::qWaitFor([this] { return !lists().filling(); }));
  }

  // A picture that is accepted opens the password panel and waits there; enterPassword() then
  // finishes the change.
  void choose(const QString& typed) {
    controls().Text1->setText(typed);
    form->changePicture().click();
  }
  // Does not open the panel itself, so a successful choose() has to come first.
  void enterPassword(const QString& typed) {
    controls().Text2->setText(typed);
    form->passwordPanel().okClick();
  }
  // The role picks what is read from each row: the text shown, or with kPathRole the full path
  // behind a row of Dir1.
  QStringList entries(const QListWidget& list, int role = Qt::DisplayRole) const {
    QStringList texts;
    for (int row = 0; row < list.count(); ++row) {
      texts.append(list.item(row)->data(role).toString());
    }
    return texts;
  }

  TestFolder folder;
  // The picture held before any choice, kept to show that a refused one changed nothing.
  QImage builtIn;
};

TEST_F(PictureChooserTest, TheFileListShowsTheFoldersBitmapsWhateverTheirCaseSorted) {
  // The content "x" is no picture, so the list must go by the name alone. The last three names do
  // not end in ".bmp" and stay out.
  for (const char* name : {"b.BMP", "a.bmp", "C.Bmp", "d.png", "e.bmp.txt", "bmp"}) {
    writeFile(name, "x");
  }
  // A folder with a picture's name belongs in Dir1 and not in File1.
  ASSERT_TRUE(QDir(folder.dir.path()).mkdir("f.bmp"));
  ASSERT_TRUE(QDir(folder.dir.path()).mkdir("empty"));

  open(folder.dir.path());

  EXPECT_EQ(entries(*controls().File1), (QStringList{"a.bmp", "b.BMP", "C.Bmp"}));
  const QStringList folders = entries(*controls().Dir1, FolderLists::kPathRole);
  // Dir1 holds the chain from the root down to the open folder, then its subfolders. How long the
  // chain is depends on where temporary folders live, so only its first row and the last three are
  // checked.
  ASSERT_GE(folders.size(), 3);
  EXPECT_EQ(folders.first(), QDir::rootPath());
  EXPECT_EQ(folders.sliced(folders.size() - 3),
            (QStringList{folder.dir.path(), path("empty"), path("f.bmp")}));
  // The open folder itself is the current row. With rows /, /tmp, the folder, empty and f.bmp
  // there are 5, and 5 - 3 gives row 2.
  EXPECT_EQ(controls().Dir1->currentRow(), folders.size() - 3);

  // Opening a folder in Dir1 moves the file list there.
  QListWidget& dir1 = *controls().Dir1;
  QListWidgetItem* empty = dir1.item(dir1.count() - 2);
  // An item scrolled out of view has its rectangle outside the viewport, and the clicks would miss
  // it.
  dir1.scrollToItem(empty);
  const QPoint at = dir1.visualItemRect(empty).center();
  QTest::mousePress(dir1.viewport(), Qt::LeftButton, {}, at);  // a double click's first press
  QTest::mouseDClick(dir1.viewport(), Qt::LeftButton, {}, at);
  waitForLists();
  EXPECT_EQ(lists().folder(), path("empty"));
  EXPECT_TRUE(entries(*controls().File1).isEmpty());
  // The opened folder has no subfolders, so it ends the chain and the list.
  EXPECT_EQ(entries(dir1, FolderLists::kPathRole).last(), path("empty"));
}

TEST_F(PictureChooserTest, AClickOnAFileNamesItInText1WithOneSeparator) {
  writeFile("a.bmp", "x");
  writeFile("b.bmp", "x");
  open(folder.dir.path());
  QListWidget& file1 = *controls().File1;

  QTest::mouseClick(file1.viewport(), Qt::LeftButton, {},
                    file1.visualItemRect(file1.item(1)).center());

  EXPECT_EQ(controls().Text1->text(), QDir::toNativeSeparators(folder.dir.path() + "/b.bmp"));
  // Moving by keyboard names the file just as a click does.
  QTest::keyClick(&file1, Qt::Key_Up);
  EXPECT_EQ(controls().Text1->text(), QDir::toNativeSeparators(folder.dir.path() + "/a.bmp"));
  // The root path already ends in a separator, so a plain join would give two.
  open(QDir::rootPath());
  // Called directly, since no c.bmp needs to exist in the root folder.
  lists().fileClick("c.bmp");
  EXPECT_EQ(controls().Text1->text(), QDir::toNativeSeparators(QDir::rootPath() + "c.bmp"));
}

TEST_F(PictureChooserTest, TheDriveListShowsTheCurrentFoldersVolumeAndDrivesNothing) {
  writeFile("a.bmp", "x");
  open(folder.dir.path());
  QComboBox& drive1 = *controls().Drive1;
  // The volumes arrive apart from the folder's lists, so waitForLists() does not cover them.
  ASSERT_TRUE(QTest::qWaitFor([&] { return drive1.count() == 3; }));
  EXPECT_EQ(drive1.currentText(), "/");
  EXPECT_EQ(drive1.itemText(1), "/boot");

  drive1.setCurrentIndex(drive1.count() - 1);

  EXPECT_EQ(lists().folder(), folder.dir.path());
  EXPECT_EQ(entries(*controls().File1), QStringList{"a.bmp"});
}

// More entries than the lists take in one batch, names in mixed case, some not pictures.
void fillFolder(const QDir& dir, int files, int folders) {
  for (int i = 0; i < files; ++i) {
    // Multiplying by the prime 7919 scatters the numbers yet uses each once, as long as the count
    // is not a multiple of it, so no two names clash. With 1300 files, i = 1 gives 7919 % 1300 =
    // 119 and "pic119.bmp"; i = 7 gives 833 and "pic833.png".
    QFile file(dir.filePath(QStringLiteral("%1%2.%3")
                                .arg(i % 3 == 0 ? "Pic" : "pic")
                                .arg(i * 7919 % files)
                                .arg(i % 5 == 0   ? "BMP"
                                     : i % 7 == 0 ? "png"
                                                  : "bmp")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  for (int i = 0; i < folders; ++i) {
    ASSERT_TRUE(dir.mkdir(QStringLiteral("%1%2").arg(i % 2 == 0 ? "Sub" : "sub").arg(i)));
  }
}

// The yardstick for the lists. QDir matches the pattern without regard to case unless told
// otherwise, so names in ".BMP" are included.
QStringList directFiles(const QDir& dir) {
  return dir.entryList({"*.bmp"}, QDir::Files, QDir::Name | QDir::IgnoreCase);
}

TEST_F(PictureChooserTest, ListsFilledInBatchesEndAsADirectListing) {
  const QDir dir(folder.dir.path());
  fillFolder(dir, 1300, 700);

  open(dir.path());

  EXPECT_EQ(entries(*controls().File1), directFiles(dir));
  QStringList subfolders;
  for (const QString& name :
       dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase)) {
    subfolders.append(dir.filePath(name));
  }
  const QStringList shown = entries(*controls().Dir1, FolderLists::kPathRole);
  // One row for the root and one for each further level: "/tmp/x" has two slashes and takes three
  // rows. The 700 subfolders follow.
  ASSERT_EQ(shown.size(), QDir(dir).absolutePath().count('/') + 1 + 700);
  EXPECT_EQ(shown.sliced(shown.size() - 700), subfolders);
  // The last row of the chain, just above the 700 subfolders: of 703 rows it is row 2.
  EXPECT_EQ(controls().Dir1->currentRow(), shown.size() - 701);
}

TEST_F(PictureChooserTest, OpeningAFolderShowsItsChainAtOnceAndItsSubfoldersOnceRead) {
  // A folder whose ancestors are known, so that the chain can be written out whole.
  const QTemporaryDir known(QStringLiteral("/tmp/morvane-chain-XXXXXX"));
  ASSERT_TRUE(known.isValid());
  const QDir dir(known.path());
  ASSERT_TRUE(dir.mkpath("inner/deeper"));
  ASSERT_TRUE(dir.mkpath("inner/other"));
  const QString inner = dir.filePath("inner");
  const QStringList chain{"/", "/tmp", known.path(), known.path() + "/inner"};

  // Nothing of the folder has been read before the window's events run.
  lists().openFolder(inner);
  EXPECT_EQ(entries(*controls().Dir1, FolderLists::kPathRole), chain);
  EXPECT_EQ(controls().Dir1->currentRow(), chain.size() - 1);
  EXPECT_EQ(controls().File1->count(), 0);

  waitForLists();
  const QStringList subfolders{dir.filePath("inner/deeper"), dir.filePath("inner/other")};
  // The subfolders are added beneath a chain that is already there, so neither the chain nor the
  // current row moves.
  EXPECT_EQ(entries(*controls().Dir1, FolderLists::kPathRole), chain + subfolders);
  EXPECT_EQ(controls().Dir1->currentRow(), chain.size() - 1);
}

TEST_F(PictureChooserTest, AFolderLeftBeforeItWasReadNeverShows) {
  const QDir first(folder.dir.path());
  fillFolder(first, 600, 0);
  QTemporaryDir second;
  // The unnamed file object closes at once, leaving an empty file behind.
  ASSERT_TRUE(QFile(second.filePath("only.bmp")).open(QIODevice::WriteOnly));

  lists().openFolder(first.path());
  // Follows with no events run in between, so whatever the first reading still delivers comes
  // after the folder has changed.
  lists().openFolder(second.path());
  waitForLists();

  EXPECT_EQ(lists().folder(), second.path());
  EXPECT_EQ(entries(*controls().File1), QStringList{"only.bmp"});
}

TEST_F(PictureChooserTest, AFolderThatChangesWhileReadShowsNothingTwiceAndNothingThatNeverWas) {
  const QDir dir(folder.dir.path());
  fillFolder(dir, 1500, 0);
  const QStringList before = directFiles(dir);

  lists().openFolder(dir.path());
  // Removes every fourth bitmap from index 0 to 299 * 4 = 1196 and adds 300 new ones while the
  // reading is under way. Of the 1500 files 172 are png, which leaves 1328 bitmaps, enough for the
  // highest index.
  for (int i = 0; i < 300; ++i) {
    QFile::remove(dir.filePath(before[i * 4]));
    ASSERT_TRUE(QFile(dir.filePath(QStringLiteral("new%1.bmp").arg(i))).open(QIODevice::WriteOnly));
  }
  waitForLists();

  const QStringList shown = entries(*controls().File1);
  QStringList sorted = shown;
  sorted.sort(Qt::CaseInsensitive);
  EXPECT_EQ(shown, sorted);
  // A set drops repeated names, so equal sizes mean that none was shown twice.
  EXPECT_EQ(QSet<QString>(shown.begin(), shown.end()).size(), shown.size());
  for (qsizetype i = 0; i < before.size(); ++i) {
    // These files were there the whole time and must be shown. From index 1200 on nothing was
    // removed.
    if (i % 4 != 0 || i >= 1200) {
      EXPECT_TRUE(shown.contains(before[i])) << before[i].toStdString();
    }
  }
  // Whether a removed or a new file was caught depends on timing, so either may show, but no other
  // name may.
  for (const QString& name : shown) {
    EXPECT_TRUE(before.contains(name) || name.startsWith("new")) << name.toStdString();
  }
  open(dir.path());  // read again, it is the folder as it is now
  EXPECT_EQ(entries(*controls().File1), directFiles(dir));
}

TEST_F(PictureChooserTest, AFolderThatDisappearsWhileReadLeavesListsThatStillWork) {
  const QString gone = path("gone");
  ASSERT_TRUE(QDir().mkpath(gone));
  fillFolder(QDir(gone), 800, 50);
  const QStringList before = directFiles(QDir(gone));

  lists().openFolder(gone);
  // Removed before any events run. The reading may have got nothing, a part or all of the folder,
  // so the loop below only rules out names that were never in it.
  ASSERT_TRUE(QDir(gone).removeRecursively());
  waitForLists();

  for (const QString& name : entries(*controls().File1)) {
    EXPECT_TRUE(before.contains(name)) << name.toStdString();
  }
  // Opening a folder that no longer exists gives an empty file list and does not leave the
  // previous names standing.
  open(gone);
  EXPECT_TRUE(entries(*controls().File1).isEmpty());
  open(folder.dir.path());
  EXPECT_EQ(lists().folder(), folder.dir.path());
}

TEST_F(PictureChooserTest, AFileClickAndChangePictureWorkWhileTheListIsStillFilling) {
  const QDir dir(folder.dir.path());
  // The only real picture, named to sort ahead of the others so that it is row 0.
  writePicture("a0.bmp", {50, 40}, Qt::red);
  for (int i = 1; i < 3000; ++i) {
    writeFile(QStringLiteral("b%1.bmp").arg(i), "x");
  }

  lists().openFolder(dir.path());
  QListWidget& file1 = *controls().File1;
  ASSERT_TRUE(QTest::qWaitFor([&] { return file1.count() > 0; }));
  // If the list were already full, the click below would prove nothing about a list still filling.
  ASSERT_TRUE(lists().filling());
  QTest::mouseClick(file1.viewport(), Qt::LeftButton, {},
                    file1.visualItemRect(file1.item(0)).center());
  EXPECT_EQ(controls().Text1->text(), QDir::toNativeSeparators(path("a0.bmp")));
  form->changePicture().click();

  EXPECT_TRUE(boxes.informed.isEmpty()) << boxes.informed.join('\n').toStdString();
  EXPECT_EQ(form->PictureClip1().picture().size(), QSize(50, 40));
  EXPECT_FALSE(controls().Frame2->isHidden());
  waitForLists();
  // The picture and the 2999 files named b1 to b2999. The clicked row must stay current while the
  // rest are added.
  EXPECT_EQ(file1.count(), 3000);
  EXPECT_EQ(file1.currentRow(), 0);
}

TEST_F(PictureChooserTest, TheExitQuestionEndsTheProgramAtOnceWhileAFolderIsStillRead) {
  fillFolder(QDir(folder.dir.path()), 3000, 300);
  lists().openFolder(folder.dir.path());
  boxes.answerOk = true;
  // Closing has to meet a reading in progress, otherwise the test shows nothing.
  ASSERT_TRUE(lists().filling());

  EXPECT_TRUE(form->close());

  EXPECT_TRUE(pump.ending());
  // The window goes while its lists are still being filled; what is still on its way goes
  // nowhere.
  form.reset();
  // Lets events run so that late results have the chance to reach the window that is gone.
  QTest::qWait(100);
}

TEST_F(PictureChooserTest, TheListsAreReadOnlyOnceThePanelsEngineHasStarted) {
  writePicture("a.bmp", {5, 4});
  const QString startFolder = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(folder.dir.path()));
  // Set before the window is made, so that its start of the engine is held back.
  web.startHeld = true;
  form =
      std::make_unique<Form1>(Services{pump, boxes, clock, random, settings, web, shell, volumes});
  // The current folder is put back before load(), yet a.bmp is expected below, so the window must
  // take its first folder while it is being constructed.
  ASSERT_TRUE(QDir::setCurrent(startFolder));
  form->load();

  QTest::qWait(100);  // far longer than reading the folder takes
  EXPECT_EQ(controls().File1->count(), 0);
  // The volumes wait for the engine as well, not just the folder.
  EXPECT_EQ(controls().Drive1->count(), 0);

  web.finishStart();
  waitForLists();
  EXPECT_EQ(entries(*controls().File1), QStringList{"a.bmp"});
  ASSERT_TRUE(QTest::qWaitFor([this] { return controls().Drive1->count() > 0; }));
}

TEST_F(PictureChooserTest, AVolumeThatNeverAnswersHoldsNeitherTheWindowNorThePlay) {
  // A window started while a volume hangs.
  const auto startWhileAVolumeHangs = [this] {
    volumes.hold();
    form = std::make_unique<Form1>(
        Services{pump, boxes, clock, random, settings, web, shell, volumes});
  };
  startWhileAVolumeHangs();
  form->load();
  // Waits until the question to the volumes is really pending; before that, the checks below would
  // not meet a hanging volume.
  ASSERT_TRUE(QTest::qWaitFor([&] { return volumes.asked(); }));

  EXPECT_TRUE(form->isVisible());
  const QPoint blank = form->controls().board.blank().pos();
  form->moves().tileClick(19);
  EXPECT_NE(form->controls().board.blank().pos(), blank);
  QTemporaryDir other;
  ASSERT_TRUE(QFile(other.filePath("x.bmp")).open(QIODevice::WriteOnly));
  // A folder must open and fill although the volumes have not answered.
  open(other.path());
  EXPECT_EQ(form->controls().File1->item(0)->text(), "x.bmp");
  EXPECT_EQ(form->controls().Drive1->count(), 0);

  volumes.answer();
  ASSERT_TRUE(QTest::qWaitFor([&] { return form->controls().Drive1->count() == 3; }));
  EXPECT_EQ(form->controls().Drive1->currentText(), "/");

  // A window gone while a volume still hangs: the answer, when it comes, goes nowhere.
  startWhileAVolumeHangs();
  form->load();
  ASSERT_TRUE(QTest::qWaitFor([&] { return volumes.asked(); }));
  // Destroyed after the question was asked and before the answer, so the answer arrives with no
  // window to take it.
  form.reset();
  volumes.answer();
  QTest::qWait(50);
}

TEST_F(PictureChooserTest, NoTextOrOnlySpacesAsksForAFile) {
  for (const char* typed : {"", "   "}) {
    boxes.informed.clear();
    choose(typed);
    EXPECT_EQ(boxes.informed, QStringList{"Please Specifiy a .bmp file"});
    EXPECT_TRUE(controls().Frame2->isHidden());
    // A blank field is refused before anything is loaded, so the picture held is untouched.
    EXPECT_EQ(form->PictureClip1().picture(), builtIn);
  }
}

TEST_F(PictureChooserTest, TheNameIsTakenAsTypedSpacesAndAll) {
  // The three sizes differ, so the size loaded tells which file was opened: a trimmed name would
  // give 100 x 80.
  writePicture("  pic.bmp  ", {50, 40});
  writePicture("pic.bmp", {100, 80});
  writePicture("\t", {25, 20});  // only spaces make the field blank
  const QString before = QDir::currentPath();
  // Bare names are resolved against the current folder. A full path in front would hide the
  // leading spaces from the test.
  ASSERT_TRUE(QDir::setCurrent(folder.dir.path()));

  choose("  pic.bmp  ");
  const QSize spaced = form->PictureClip1().picture().size();
  choose("\t");

  // Put back before the checks, so that no outcome leaves other tests in this folder.
  QDir::setCurrent(before);
  EXPECT_TRUE(boxes.informed.isEmpty()) << boxes.informed.join('\n').toStdString();
  EXPECT_EQ(spaced, QSize(50, 40));
  EXPECT_EQ(form->PictureClip1().picture().size(), QSize(25, 20));
  EXPECT_FALSE(controls().Frame2->isHidden());
  EXPECT_EQ(controls().Text1->text(), "\t");
}

// The upper limit itself must pass; the "too wide" and "too high" rows below lie one pixel beyond
// it.
TEST_F(PictureChooserTest, ThePictureOfTheLargestSizeTheBoardHoldsLoads) {
  const QSize largest = largestPicture();

  choose(writePicture("largest.bmp", largest));

  EXPECT_TRUE(boxes.informed.isEmpty()) << boxes.informed.join('\n').toStdString();
  EXPECT_EQ(form->PictureClip1().picture().size(), largest);
  EXPECT_FALSE(controls().Frame2->isHidden());
}

TEST_F(PictureChooserTest, OnAShuffledBoardTheLastPictureChosenShowsOnceThePasswordPutsItBack) {
  click(19);
  choose(writePicture("first.bmp", {50, 40}, Qt::red));
  // Chosen while the first picture still waits for the password. The later choice replaces it,
  // which the blue pixel below confirms.
  choose(writePicture("second.bmp", {100, 80}, Qt::blue));

  // Until the password is entered the tiles keep the old picture where they stand.
  EXPECT_EQ(board().tile(1).picture().size(), QSize(78, 96));
  EXPECT_EQ(blankCell(), (Cell{3, 3}));
  // Nothing is stored, so the empty password is the right one.
  enterPassword("");

  // 20 px cells: tiles of 464.5 twips, 31 px.
  EXPECT_EQ(form->tileSize().TileWidthInt, 465);
  EXPECT_EQ(form->tileSize().TileHeightInt, 465);
  // 100 / 5 columns and 80 / 4 rows give 20 x 20 pixels. The tile keeps its piece in the picture's
  // own size, although it takes 31 pixels on the board.
  EXPECT_EQ(board().tile(1).picture().size(), QSize(20, 20));
  EXPECT_EQ(board().tile(1).picture().toImage().pixelColor(0, 0), QColor(Qt::blue));
  EXPECT_EQ(blankCell(), (Cell{3, 4}));
  EXPECT_TRUE(settings.values.empty());  // the picture is held only while the program runs
}

struct BadFile {
  const char* name;
  // Run inside the test, because the temporary folder does not exist yet when the table is built.
  std::function<QString(TestFolder&)> make;  // gives the path to type
  const char* message;                       // %1: the path as typed
};

void PrintTo(const BadFile& c, std::ostream* out) {
  *out << c.name;
}

class BadFileTest : public PictureChooserTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(BadFileTest, IsRefusedWithItsMessageAndThePictureHeldStays) {
  const BadFile c = GetParam();
  // A picture other than the built-in one is in use first, so a refusal that fell back to the
  // built-in one would be noticed.
  choose(writePicture("good.bmp", {50, 40}));
  enterPassword("");
  const QImage held = form->PictureClip1().picture();
  const QString typed = c.make(folder);

  choose(typed);

  EXPECT_EQ(boxes.informed, QStringList{QString::fromUtf8(c.message).arg(typed)});
  EXPECT_EQ(form->PictureClip1().picture(), held);
  // enterPassword() closed the panel, and a refused file must not open it again.
  EXPECT_TRUE(controls().Frame2->isHidden());
}

// Overwrites the four bytes from `at`, which must lie within the array. The array is taken by
// value, so the caller's bytes stay as they were. Numbers in a bitmap header are little-endian.
QByteArray withLittleEndian32(QByteArray bytes, int at, qint32 value) {
  qToLittleEndian(value, bytes.data() + at);
  return bytes;
}

// The size is captured by value, since the maker runs long after this call has returned.
std::function<QString(TestFolder&)> pictureOfSize(QSize size) {
  return [size](TestFolder& t) { return t.writePicture("sized.bmp", size); };
}

const BadFile kBadFiles[] = {
    {"missing", [](auto& t) { return t.path("missing.bmp"); },
     "The picture file \"%1\" does not exist."},
    {"folder",
     [](auto& t) {
       QDir().mkpath(t.path("folder.bmp"));
       return t.path("folder.bmp");
     },
     "\"%1\" is a folder, not a picture file."},
    {"pipe",
     [](auto& t) {
       // Opening a pipe that has no writer would block, so the kind of file must be checked before
       // it is opened for reading.
       EXPECT_EQ(mkfifo(QFile::encodeName(t.path("pipe.bmp")).constData(), 0600), 0);
       return t.path("pipe.bmp");
     },
     "\"%1\" is not an ordinary file (it is a device, a pipe or a socket), so it cannot be a "
     "picture."},
    {"device", [](auto&) { return QStringLiteral("/dev/zero"); },
     "\"%1\" is not an ordinary file (it is a device, a pipe or a socket), so it cannot be a "
     "picture."},
    {"text", [](auto& t) { return t.writeFile("notes.bmp", "not a picture at all\n"); },
     "\"%1\" is not a picture that Morvane can read."},
    {"empty", [](auto& t) { return t.writeFile("empty.bmp", ""); },
     "\"%1\" is not a picture that Morvane can read."},
    {"bitmap cut short",
     [](auto& t) {
       const QByteArray whole = t.bitmap({50, 40});
       // The header stays whole and only the last pixel bytes are missing, so the file is
       // recognised as a picture and counts as damaged, not as something unreadable.
       return t.writeFile("cut.bmp", whole.left(whole.size() - 3));
     },
     "The picture \"%1\" is damaged or cut short and could not be read."},
    {"bitmap with a broken header",
     [](auto& t) {
       QByteArray bytes = t.bitmap({50, 40});
       bytes[28] = 13;  // bits per pixel
       return t.writeFile("broken.bmp", bytes);
     },
     "The picture \"%1\" is damaged or cut short and could not be read."},
    {"bitmap whose header names more pixel data than 64 bits count",
     [](auto& t) {
       QByteArray bytes = t.bitmap({50, 40});
       // Offsets 18 and 22 hold width and height. (2^31 - 1) squared is about 4.6e18 pixels, and
       // at three bytes or more each that passes the largest signed 64-bit number, about 9.2e18.
       bytes = withLittleEndian32(withLittleEndian32(bytes, 18, INT32_MAX), 22, INT32_MAX);
       return t.writeFile("overflowing.bmp", bytes);
     },
     "The picture \"%1\" is damaged or cut short and could not be read."},
    {"png cut short",
     [](auto& t) {
       QImage picture(50, 40, QImage::Format_RGB32);
       picture.fill(Qt::green);
       picture.save(t.path("whole.png"));
       QFile file(t.path("whole.png"));
       if (!file.open(QIODevice::ReadOnly)) {
         // The empty path brings up the request for a file instead of the expected message, so the
         // case fails and does not pass unnoticed.
         return QString();
       }
       // A PNG begins with an 8-byte signature and a 25-byte header chunk, so 60 bytes keep both
       // and break off later.
       return t.writeFile("cut.png", file.readAll().left(60));
     },
     "The picture \"%1\" is damaged or cut short and could not be read."},
    {"too narrow", pictureOfSize({4, 40}),
     "The picture \"%1\" is 4 x 40 pixels, too small to cut into 20 tiles: it needs at least 5 x 4 "
     "pixels."},
    {"too low", pictureOfSize({50, 3}),
     "The picture \"%1\" is 50 x 3 pixels, too small to cut into 20 tiles: it needs at least 5 x 4 "
     "pixels."},
    {"too wide", pictureOfSize({3025, 4}),
     "The picture \"%1\" is 3025 x 4 pixels, too large for the board: it holds at most 3024 x 3243 "
     "pixels."},
    {"too high", pictureOfSize({5, 3244}),
     "The picture \"%1\" is 5 x 3244 pixels, too large for the board: it holds at most 3024 x 3243 "
     "pixels."},
    {"beyond the allocation limit",
     [](auto& t) {
       // The header of a 10000 x 10000 bitmap, whose pixels would take 400 MB.
       QByteArray bytes = t.bitmap({50, 40});
       // The message must name the size, so it has to come from the header; the pixels are never
       // there to be decoded.
       bytes = withLittleEndian32(withLittleEndian32(bytes, 18, 10000), 22, 10000);
       return t.writeFile("huge.bmp", bytes);
     },
     "The picture \"%1\" is 10000 x 10000 pixels, too large for the board: it holds at most 3024 "
     "x 3243 pixels."},
};

// GoogleTest allows only letters, digits and underscores in these names, so "bitmap cut short"
// becomes "bitmap_cut_short". A row's name must therefore be unique and free of other punctuation.
INSTANTIATE_TEST_SUITE_P(Files, BadFileTest, ::testing::ValuesIn(kBadFiles), [](const auto& info) {
  QString name = QString::fromUtf8(info.param.name);
  return name.replace(' ', '_').toStdString();
});

}  // namespace
}  // namespace morvane::testing
