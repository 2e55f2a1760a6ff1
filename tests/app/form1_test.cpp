// The window: its controls as designed, the startup sequence and the exit question.
#include <gtest/gtest.h>

#include <QTimer>

#include "platform/twips.h"
#include "support/form_fixture.h"

namespace morvane::testing {
namespace {

// One row of the expected layout. The place is relative to the parent named in container, in the
// units leftOf() and its siblings return. An empty caption is checked to be empty, while a null
// one skips the caption check.
struct DesignedControl {
  const char* name;
  const char* container;
  float left, top, width, height;
  const char* caption;
  bool shown;
};

// As designed; Frame1's place is the layout's, beside the built-in picture's board.
constexpr DesignedControl kDesigned[] = {
    {"Frame1", "Form1", 6255, 0, 2655, 5895, "", true},
    {"Label27", "Form1", 9000, 120, 2295, 255, "Hold the Ctrl Key when Clicking", true},
    {"WebBrowser1", "Form1", 9000, 360, 2415, 5535, "", true},
    {"Command9", "Form1", 6600, 6480, 1095, 255, "Command9", false},
    {"Command3", "Form1", 10800, 7080, 1455, 615, "Stop", false},
    {"Command1", "Frame1", 120, 240, 1095, 375, "Scrable", true},
    {"Command4", "Frame1", 1320, 240, 1095, 375, "Put it Back", true},
    {"Text1", "Frame1", 120, 720, 2175, 285, "", true},
    {"Command5", "Frame1", 120, 1080, 2175, 255, "Change Picture", true},
    {"File1", "Frame1", 120, 1440, 2295, 870, "", true},
    {"Command2", "Frame1", 720, 1920, 1095, 375, "Fix It", false},
    {"Drive1", "Frame1", 120, 2400, 2295, 315, "", true},
    {"Dir1", "Frame1", 120, 2760, 2295, 990, "", true},
    {"Command8", "Frame1", 240, 3840, 2175, 255, "Hint?", true},
    {"Label5", "Frame1", 240, 4200, 2055, 375, "", true},
    {"Label1", "Frame1", 120, 4680, 2415, 855, nullptr, true},
    {"Label2", "Frame1", 120, 5520, 2295, 255, "https://www.morvane.example", true},
    {"Frame2", "Frame1", 120, 1440, 2295, 2055, "", false},
    {"Text2", "Frame2", 120, 240, 1935, 285, "", true},
    {"Text3", "Frame2", 120, 600, 1935, 285, "", false},
    {"Text4", "Frame2", 120, 960, 1935, 285, "", false},
    {"Command7", "Frame2", 120, 1320, 975, 255, "OK", true},
    {"Command10", "Frame2", 1200, 1320, 975, 255, "Clear", true},
    {"Command12", "Frame2", 120, 1680, 2055, 255, "Change Password", true},
};

// Reads the caption through Qt's "text" property, so labels, buttons and edits need no casts. A
// widget without that property gives an empty string, which matches the rows whose caption is "".
QString captionOf(const QWidget& control) {
  const QVariant text = control.property("text");
  return text.isValid() ? text.toString() : QString();
}

using Form1Test = FormFixture;

TEST_F(Form1Test, EveryControlStandsWhereItWasDesigned) {
  // The parent check below compares object names, so the window must carry the name the top-level
  // rows give as their container.
  form->setObjectName("Form1");
  for (const DesignedControl& designed : kDesigned) {
    SCOPED_TRACE(designed.name);
    const auto* control = form->findChild<QWidget*>(designed.name);
    // Fatal, because the lines after it dereference the pointer.
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->parentWidget()->objectName(), designed.container);
    EXPECT_EQ(leftOf(*control), designed.left);
    EXPECT_EQ(topOf(*control), designed.top);
    EXPECT_EQ(widthOf(*control), designed.width);
    EXPECT_EQ(heightOf(*control), designed.height);
    // isHidden() is the widget's own flag, whereas isVisible() also depends on its parents. Text2
    // is expected as shown although its container Frame2 is hidden, so isVisible() would fail
    // here.
    EXPECT_EQ(!control->isHidden(), designed.shown);
    // Label1 is the row with a null caption; the next test looks at its text line by line.
    if (designed.caption != nullptr) {
      EXPECT_EQ(captionOf(*control), designed.caption);
    }
  }
  // Tiles count from 1, so entry 0 of Label4 is not read.
  for (int t = 1; t <= kTileCount; ++t) {
    const QLabel& label = *board().Label4[t];
    EXPECT_EQ(label.parentWidget(), &board().tile(t));
    EXPECT_EQ(label.text(), "Label4");
    EXPECT_EQ(label.geometry(), QRect(0, 0, 81, t <= 2 ? 25 : 33));
  }
}

TEST_F(Form1Test, TheWindowIsShownWithItsCaptionIconSizeAndAboutText) {
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(form->windowTitle(), "Morvane - https://www.morvane.example");
  EXPECT_EQ(form->size(), QSize(768, 399));
  EXPECT_FALSE(form->windowIcon().isNull());
  EXPECT_EQ(form->controls().Label2->palette().color(QPalette::WindowText), QColor(0, 0, 255));
  const QStringList about = form->controls().Label1->text().split('\n');
  // Fatal, because the checks below index the three lines directly.
  ASSERT_EQ(about.size(), 3);
  EXPECT_TRUE(about[0].contains("1.2"));
  EXPECT_TRUE(about[1].startsWith("Written by: "));
  EXPECT_TRUE(about[2].startsWith("Email: "));
  EXPECT_TRUE(about[2].endsWith(".example"));
}

TEST_F(Form1Test, TimersStartWithTheWindowExceptTheSecondsCounter) {
  EXPECT_TRUE(form->Timer1().isActive());
  EXPECT_TRUE(form->TimerData().isActive());
  EXPECT_FALSE(form->Timer2().isActive());
  EXPECT_EQ(form->Timer1().interval(), 59999);
  EXPECT_EQ(form->TimerData().interval(), 59999);
  EXPECT_EQ(form->Timer2().interval(), 1000);
  // Qt's default coarse timers may drift by 5% of the interval, which at 59999 ms is about 3
  // seconds.
  EXPECT_EQ(form->Timer1().timerType(), Qt::PreciseTimer);
}

TEST_F(Form1Test, CancellingTheExitQuestionKeepsEverythingAsItWas) {
  // Slides tile 19 into the corner and leaves the blank at row 3, column 3. With the board off its
  // starting layout, the last check can tell a kept board from one that was put back.
  click(19);
  // This timer does not run from the start, so it is started by hand to show that a cancelled exit
  // leaves it running.
  form->Timer2().start();

  // QWidget::close() returns false when the close event was refused.
  EXPECT_FALSE(form->close());

  EXPECT_EQ(boxes.confirmed, QStringList{"Would you like to Exit?"});
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(pump.endings(), 0);
  EXPECT_TRUE(form->Timer2().isActive());
  EXPECT_EQ(blankCell(), (Cell{3, 3}));
}

TEST_F(Form1Test, OkEndsTheProgram) {
  boxes.answerOk = true;
  EXPECT_TRUE(form->close());
  EXPECT_EQ(pump.endings(), 1);
  EXPECT_FALSE(form->Timer1().isActive());
  EXPECT_FALSE(form->TimerData().isActive());
}

TEST_F(Form1Test, OkFromInsideALoopStopsTheLoopAtItsPump) {
  boxes.answerOk = true;
  pump.onPump(2, [this] { form->close(); });
  // Pumps may have been counted before this point, so only the difference belongs to the call
  // below.
  const int before = pump.pumps();

  form->moves().finishCheck();  // the board is solved: it would report without the exit

  // The close arrives in the second pump and no third one follows, so the loop leaves as soon as
  // that pump returns.
  EXPECT_EQ(pump.pumps() - before, 2);
  EXPECT_TRUE(boxes.informed.isEmpty());
  EXPECT_EQ(pump.endings(), 1);
}

TEST_F(Form1Test, OkDuringTheStartupSequenceRunAgainEndsItThere) {
  // Answered in advance, because the question comes up inside the pump while load() is still
  // running.
  boxes.answerOk = true;
  // The player closes the window in the layout's events, after a new password was stored.
  pump.onPump(3, [this] {
    // Stored before the close so that a later read of the settings would show: Text2's Tag would
    // then hold "Changed" instead of the empty string expected below.
    settings.values["LQ"] = "Changed";
    form->close();
  });

  form->load();

  EXPECT_EQ(pump.endings(), 1);
  EXPECT_FALSE(form->isVisible()) << "the closed window was shown again";
  EXPECT_EQ(form->controls().Text2->property("Tag").toString(), "")
      << "the settings were read again";
}

// Does without the fixture because the pump must be made to throw before load() runs. The fakes
// are declared ahead of the form, so they are destroyed after it.
TEST(Form1Startup, AFailingStepDoesNotKeepTheWindowFromShowing) {
  FakeEventPump pump;
  FakeMessageBoxes boxes;
  FakeClock clock;
  FakeRandomSource random;
  FakeSettingsStore settings;
  FakeWebView web;
  FakeShellOpen shell;
  FakeVolumes& volumes = FakeVolumes::kept();
  Form1 form(Services{pump, boxes, clock, random, settings, web, shell, volumes});
  pump.throwOnPump(true);  // the layout and the pump step fail

  form.load();

  EXPECT_TRUE(form.isVisible());
}

}  // namespace
}  // namespace morvane::testing
