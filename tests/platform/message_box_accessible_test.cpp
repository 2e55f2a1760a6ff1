// A message box as a screen reader reads it: an alert with the box's title as its name and the
// message as its text, whatever part of the text is asked for.
#include "platform/message_box_accessible.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QMessageBox>
#include <memory>

namespace morvane::testing {
namespace {

class MessageBoxReading : public ::testing::Test {
 protected:
  // The reading comes first, as in the program: Qt settles an object's reading the first time it
  // is asked for, and Qt 6.8 asks as the box is made.
  void SetUp() override {
    readMessageBoxesWithTheirText();
    box_ = std::make_unique<QMessageBox>(QMessageBox::NoIcon, QStringLiteral("Morvane"),
                                         QStringLiteral("You Finished"), QMessageBox::Ok);
  }

  std::unique_ptr<QMessageBox> box_;
};

TEST_F(MessageBoxReading, IsAnAlertNamedByItsTitleWhoseTextIsTheMessage) {
  QAccessibleInterface* alert = QAccessible::queryAccessibleInterface(box_.get());
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->role(), QAccessible::AlertMessage);
  EXPECT_EQ(alert->text(QAccessible::Name), QStringLiteral("Morvane"));
  QAccessibleTextInterface* text = alert->textInterface();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->characterCount(), 12);
  EXPECT_EQ(text->text(0, -1), QStringLiteral("You Finished"));
  EXPECT_EQ(text->selectionCount(), 0);
}

// The exit question has no title: Qt's reading named it by its message, and so does the program's.
TEST_F(MessageBoxReading, AnUntitledBoxIsNamedByItsMessage) {
  QMessageBox question(QMessageBox::NoIcon, QString(), QStringLiteral("Would you like to Exit?"),
                       QMessageBox::Ok | QMessageBox::Cancel);
  QAccessibleInterface* alert = QAccessible::queryAccessibleInterface(&question);
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->role(), QAccessible::AlertMessage);
  EXPECT_EQ(alert->text(QAccessible::Name), QStringLiteral("Would you like to Exit?"));
  ASSERT_NE(alert->textInterface(), nullptr);
  EXPECT_EQ(alert->textInterface()->text(0, -1), QStringLiteral("Would you like to Exit?"));
}

TEST_F(MessageBoxReading, GivesAnyPartOfTheMessageAndNothingBeyondIt) {
  QAccessibleTextInterface* text =
      QAccessible::queryAccessibleInterface(box_.get())->textInterface();
  ASSERT_NE(text, nullptr);
  const struct {
    int start;
    int end;
    const char* expected;
  } cases[] = {
      {4, 12, "Finished"},     {0, 3, "You"}, {4, -1, "Finished"}, {-5, 3, "You"},
      {0, 99, "You Finished"}, {12, 12, ""},  {9, 4, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(text->text(c.start, c.end), QString::fromLatin1(c.expected))
        << c.start << ".." << c.end;
  }
}

}  // namespace
}  // namespace morvane::testing
