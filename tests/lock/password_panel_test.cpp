// The password panel: its states, the decision of "OK", and the password in the settings store.
#include <gtest/gtest.h>

#include <QTest>
#include <ostream>

#include "support/form_fixture.h"

namespace morvane::testing {
namespace {

// Compared whole with the one message a failed write gives, so that "Password Changed" cannot slip
// in beside it.
constexpr auto kNotSaved =
    "The new password could not be saved in the settings, so the password has not been changed.";

// Tests press the panel's buttons through its click methods and read the outcome in three places:
// the messages in boxes.informed, the store in settings.values, and the cell of the blank, which
// tells whether the board was put back.
class PasswordPanelTest : public FormFixture {
 protected:
  // The password in effect at start; nothing stored when null.
  void startWith(const char* stored) {
    // With the store emptied first, null leaves no "LQ" entry at all, which is not the same as an
    // entry that holds the empty string.
    settings.values.clear();
    if (stored != nullptr) {
      settings.values["LQ"] = stored;
    }
    // The store is read in load(), so the value has to be in place before this call.
    form->load();
  }

  Controls& controls() { return form->controls(); }
  PasswordPanel& panel() { return form->passwordPanel(); }
  QString stored() { return settings.values["LQ"]; }

  // Needs the panel closed or in entry mode. In change mode putItBackClick() leaves the mode as it
  // is, and OK would then try a change.
  void enter(const QString& typed) {
    panel().putItBackClick();
    controls().Text2->setText(typed);
    panel().okClick();
  }
  // Change mode is entered from the open panel, hence the two clicks. Text2 takes the current
  // password, Text3 the new one and Text4 its repetition.
  void change(const QString& current, const QString& next, const QString& again) {
    panel().putItBackClick();
    panel().changePasswordClick();
    controls().Text2->setText(current);
    controls().Text3->setText(next);
    controls().Text4->setText(again);
    panel().okClick();
  }

  // Enters `typed` on a board one move from solved and reports whether it was put back.
  bool accepted(const QString& typed) {
    // Expects a solved board with the blank at {3,4}. Tile 19 slides into it and the blank goes to
    // {3,3}, so a put-back can be told from no effect.
    click(19);
    boxes.informed.clear();
    enter(typed);
    const bool putBack = blankCell() == Cell{3, 4};
    EXPECT_EQ(boxes.informed, putBack ? QStringList() : QStringList{"Password Incorrect"});
    // A refused entry keeps its text in Text2, so the text is removed before the test goes on.
    controls().Text2->clear();
    if (!putBack) {
      // Tile 19 slides back, which leaves the board solved again and lets a test call this several
      // times in a row.
      click(19);
    }
    return putBack;
  }

  // A fresh window on the same store, as after a restart.
  void restart() {
    // The new window gets the same settings object, so only what was stored survives. References
    // taken from controls() or panel() before this call belong to the window that is destroyed
    // here.
    form = std::make_unique<Form1>(
        Services{pump, boxes, clock, random, settings, web, shell, volumes});
    form->load();
  }

  // isHidden() gives a widget's own flag and not that of its parent, so Text3 and Text4 must be
  // hidden themselves and not merely lie in a hidden frame.
  void expectHiddenAndEmpty() {
    EXPECT_TRUE(controls().Frame2->isHidden());
    EXPECT_TRUE(controls().Text3->isHidden());
    EXPECT_TRUE(controls().Text4->isHidden());
    EXPECT_EQ(controls().Text2->text(), "");
    EXPECT_EQ(controls().Text3->text(), "");
    EXPECT_EQ(controls().Text4->text(), "");
  }
};

enum class PanelState { Hidden, Entry, Change };
// OkRight and OkWrong press the same button; they differ only in what Text2 holds.
enum class Press { PutItBack, ChangePassword, Clear, OkRight, OkWrong };

struct PanelCase {
  const char* name;
  PanelState from;
  Press press;
  PanelState to;
  bool fieldsKept;  // otherwise all three are emptied
  const char* message;
  bool boardPutBack;
};

// GoogleTest finds this overload by the argument's type and names the row in its output instead of
// dumping the struct's bytes.
void PrintTo(const PanelCase& c, std::ostream* out) {
  *out << c.name;
}

// A refused entry keeps what was typed, while a refused change empties all three fields. Only an
// accepted entry puts the board back; a successful change leaves it shuffled.
constexpr PanelCase kPanelCases[] = {
    {"open", PanelState::Hidden, Press::PutItBack, PanelState::Entry, true, nullptr, false},
    {"open again", PanelState::Entry, Press::PutItBack, PanelState::Entry, true, nullptr, false},
    {"open again changing", PanelState::Change, Press::PutItBack, PanelState::Change, true, nullptr,
     false},
    {"change mode", PanelState::Entry, Press::ChangePassword, PanelState::Change, true, nullptr,
     false},
    {"clear", PanelState::Entry, Press::Clear, PanelState::Hidden, false, nullptr, false},
    {"clear changing", PanelState::Change, Press::Clear, PanelState::Hidden, false, nullptr, false},
    {"change", PanelState::Change, Press::OkRight, PanelState::Hidden, false, "Password Changed",
     false},
    {"change refused", PanelState::Change, Press::OkWrong, PanelState::Hidden, false,
     "Password Could Not be Changed", false},
    {"accepted", PanelState::Entry, Press::OkRight, PanelState::Hidden, false, nullptr, true},
    {"refused", PanelState::Entry, Press::OkWrong, PanelState::Hidden, true, "Password Incorrect",
     false},
};

class PanelStateTest : public PasswordPanelTest, public ::testing::WithParamInterface<PanelCase> {};

TEST_P(PanelStateTest, FollowsTheStateTable) {
  const PanelCase c = GetParam();
  startWith("Secret");
  // Shuffled before any press, so that every row can tell a board put back, blank at {3,4}, from
  // one left alone at {3,3}.
  click(19);
  if (c.from != PanelState::Hidden) {
    panel().putItBackClick();
  }
  if (c.from == PanelState::Change) {
    panel().changePasswordClick();
  }
  // For OkWrong "typed" is a password that does not match; for the presses other than OK it only
  // marks whether the field was kept.
  const QString typed = c.press == Press::OkRight ? "Secret" : "typed";
  controls().Text2->setText(typed);
  // The new password and its repetition agree, so in "change refused" the wrong current password
  // is the only reason to refuse.
  controls().Text3->setText("Next1");
  controls().Text4->setText("Next1");

  switch (c.press) {
    case Press::PutItBack:
      panel().putItBackClick();
      break;
    case Press::ChangePassword:
      panel().changePasswordClick();
      break;
    case Press::Clear:
      panel().clearClick();
      break;
    case Press::OkRight:
    case Press::OkWrong:
      panel().okClick();
      break;
  }

  EXPECT_EQ(controls().Frame2->isHidden(), c.to == PanelState::Hidden);
  EXPECT_EQ(controls().Text3->isHidden(), c.to != PanelState::Change);
  EXPECT_EQ(controls().Text4->isHidden(), c.to != PanelState::Change);
  EXPECT_FALSE(controls().Text2->isHidden());
  EXPECT_EQ(controls().Text2->text(), c.fieldsKept ? typed : "");
  EXPECT_EQ(controls().Text3->text(), c.fieldsKept ? "Next1" : "");
  EXPECT_EQ(controls().Text4->text(), c.fieldsKept ? "Next1" : "");
  EXPECT_EQ(boxes.informed, c.message ? QStringList{c.message} : QStringList());
  EXPECT_EQ(blankCell(), c.boardPutBack ? (Cell{3, 4}) : (Cell{3, 3}));
}

INSTANTIATE_TEST_SUITE_P(Presses, PanelStateTest, ::testing::ValuesIn(kPanelCases));

TEST_F(PasswordPanelTest, FirstStartWithNothingStoredTakesTheEmptyPassword) {
  EXPECT_EQ(controls().Text2->property("Tag").toString(), "");
  EXPECT_FALSE(accepted("x"));
  EXPECT_TRUE(accepted(""));
}

TEST_F(PasswordPanelTest, TheStoredPasswordIsLoadedIntoTheTagOfText2AndLetterCaseCounts) {
  startWith("Secret");
  EXPECT_EQ(controls().Text2->property("Tag").toString(), "Secret");
  EXPECT_FALSE(accepted("secret"));
  EXPECT_FALSE(accepted(""));
  EXPECT_TRUE(accepted("Secret"));
}

// Covers both kinds of stored password as the starting point: the first change is checked against
// plain text, the second against the hash that the first one stored.
TEST_F(PasswordPanelTest, APlainStoredPasswordGivesWayToItsSaltedHashAtTheNextChange) {
  startWith("Secret");

  change("Secret", "Next1", "Next1");

  EXPECT_EQ(boxes.informed, QStringList{"Password Changed"});
  expectHiddenAndEmpty();
  const QString first = stored();
  EXPECT_TRUE(first.startsWith("$argon2id$")) << first.toStdString();
  EXPECT_FALSE(first.contains("Next1"));
  EXPECT_EQ(controls().Text2->property("Tag").toString(), first);
  EXPECT_FALSE(accepted("Secret"));
  EXPECT_TRUE(accepted("Next1"));

  // The same password again is salted afresh.
  change("Next1", "Next1", "Next1");
  EXPECT_NE(stored(), first);
  restart();
  EXPECT_FALSE(accepted("Secret"));
  EXPECT_TRUE(accepted("Next1"));
}

// An empty choice is still written as a hash.
TEST_F(PasswordPanelTest, TheEmptyPasswordCanBeChosenAndIsStoredHashed) {
  startWith("Secret");

  change("Secret", "", "");

  EXPECT_EQ(boxes.informed, QStringList{"Password Changed"});
  EXPECT_TRUE(stored().startsWith("$argon2id$"));
  EXPECT_FALSE(accepted("Secret"));
  EXPECT_TRUE(accepted(""));
}

struct RefusedChange {
  const char* current;
  const char* next;
  const char* again;
};

class RefusedChangeTest : public PasswordPanelTest,
                          public ::testing::WithParamInterface<RefusedChange> {};

// Each row has a single fault: the current password in the wrong case, a repetition in another
// case, or a repetition with a space added. The plain "Secret" must stay in the store as it was.
TEST_P(RefusedChangeTest, StoresNothingAndKeepsThePassword) {
  const RefusedChange c = GetParam();
  startWith("Secret");

  change(c.current, c.next, c.again);

  EXPECT_EQ(boxes.informed, QStringList{"Password Could Not be Changed"});
  expectHiddenAndEmpty();
  EXPECT_EQ(stored(), "Secret");
  EXPECT_FALSE(accepted(c.next));
  EXPECT_TRUE(accepted("Secret"));
}

INSTANTIATE_TEST_SUITE_P(Changes, RefusedChangeTest,
                         ::testing::Values(RefusedChange{"secret", "Next1", "Next1"},
                                           RefusedChange{"Secret", "Next1", "next1"},
                                           RefusedChange{"Secret", "Next1", "Next1 "}));

// Two failed reads with different passwords in effect: the empty one from the start, then
// "Secret", which a good read brought in. "Other" is in the store during the last read and must
// not count.
TEST_F(PasswordPanelTest, AStoreThatCannotBeReadLeavesThePasswordInEffect) {
  settings.failReads = true;
  startWith("Secret");
  EXPECT_TRUE(accepted(""));  // the first start's empty password stays

  settings.failReads = false;
  form->load();
  settings.failReads = true;
  settings.values["LQ"] = "Other";
  form->load();
  EXPECT_TRUE(accepted("Secret"));
}

TEST_F(PasswordPanelTest, AStoreThatCannotBeWrittenKeepsThePasswordAndSaysTheNewOneWasNotSaved) {
  startWith("Secret");
  settings.failWrites = true;

  change("Secret", "Next1", "Next1");

  EXPECT_EQ(boxes.informed, QStringList{kNotSaved});
  expectHiddenAndEmpty();
  EXPECT_EQ(stored(), "Secret");
  // The password in memory must not run ahead of the store, or this window and the next start
  // would want different ones.
  EXPECT_FALSE(accepted("Next1"));
  EXPECT_TRUE(accepted("Secret"));
}

TEST_F(PasswordPanelTest, TheFieldsShowAStarForEachCharacter) {
  for (QLineEdit* field : {controls().Text2, controls().Text3, controls().Text4}) {
    SCOPED_TRACE(field->objectName().toStdString());
    field->setText("Pa55 word");
    EXPECT_EQ(field->echoMode(), QLineEdit::Password);
    // Nine characters, the space included, give nine stars. Qt takes the mask character from the
    // style, so the echo mode alone does not settle it.
    EXPECT_EQ(field->displayText(), "*********");
  }
}

TEST_F(PasswordPanelTest, TheOpenPanelCoversTheListsBeneathIt) {
  panel().putItBackClick();

  // A point of the panel between its fields, over the file list's white.
  const QPoint between = controls().Frame2->mapTo(form.get(), QPoint(6, 6));
  // Without this check the colour test could pass at a point where no list lies beneath.
  // geometry() is in the parent's coordinates, hence the mapping.
  ASSERT_TRUE(controls().File1->geometry().contains(
      controls().File1->parentWidget()->mapFrom(form.get(), between)));
  EXPECT_EQ(form->grab().toImage().pixelColor(between),
            controls().Frame2->palette().color(QPalette::Window));
}

TEST_F(PasswordPanelTest, EnterAndEscapeDoNothingInThePanel) {
  click(19);
  panel().putItBackClick();
  panel().changePasswordClick();
  for (QLineEdit* field : {controls().Text2, controls().Text3, controls().Text4}) {
    QTest::keyClick(field, Qt::Key_Return);
    QTest::keyClick(field, Qt::Key_Enter);
    QTest::keyClick(field, Qt::Key_Escape);
  }
  // Nothing is stored and the fields are empty, so a key that reached OK would make a valid change
  // to the empty password, with a message and a closed panel.
  EXPECT_TRUE(boxes.informed.isEmpty());
  EXPECT_FALSE(controls().Frame2->isHidden());
  EXPECT_TRUE(panel().changeMode());
  EXPECT_EQ(blankCell(), (Cell{3, 3}));
}

}  // namespace
}  // namespace morvane::testing
