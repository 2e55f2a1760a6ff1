// What a screen reader reads: every command and text field is named, and each tile's name says
// where it stands now.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>

#include "support/form_fixture.h"

namespace morvane::testing {
namespace {

QString readAloud(QWidget& widget) {
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&widget);
  return accessible == nullptr ? QString() : accessible->text(QAccessible::Name);
}

using AccessibilityTest = FormFixture;

TEST_F(AccessibilityTest, EveryCommandAndTextFieldHasAName) {
  const std::pair<const char*, const char*> expected[] = {
      {"Command1", "Scrable"}, {"Command2", "Fix It"},           {"Command4", "Put it Back"},
      {"Command7", "OK"},      {"Command12", "Change Password"}, {"Text1", "Picture file path"},
      {"Text2", "Password"},   {"Text3", "New password"},        {"Text4", "New password again"},
  };
  for (const auto& [name, spoken] : expected) {
    EXPECT_EQ(readAloud(*form->findChild<QWidget*>(name)), spoken) << name;
  }
  for (QPushButton* command : form->findChildren<QPushButton*>()) {
    EXPECT_FALSE(readAloud(*command).isEmpty()) << command->objectName().toStdString();
  }
  for (QLineEdit* field : form->findChildren<QLineEdit*>()) {
    EXPECT_FALSE(readAloud(*field).isEmpty()) << field->objectName().toStdString();
  }
}

TEST_F(AccessibilityTest, TileNamesFollowTheirTiles) {
  EXPECT_EQ(readAloud(board().tile(7)), "Tile 7, row 2, column 2");
  EXPECT_EQ(readAloud(board().tile(19)), "Tile 19, row 4, column 4");
  EXPECT_EQ(readAloud(board().blank()), "Blank, row 4, column 5");

  click(19);
  click(14);
  EXPECT_EQ(readAloud(board().tile(19)), "Tile 19, row 4, column 5");
  EXPECT_EQ(readAloud(board().tile(14)), "Tile 14, row 4, column 4");
  EXPECT_EQ(readAloud(board().blank()), "Blank, row 3, column 4");

  form->load();
  EXPECT_EQ(readAloud(board().tile(14)), "Tile 14, row 3, column 4");
  EXPECT_EQ(readAloud(board().blank()), "Blank, row 4, column 5");
}

QAccessibleActionInterface* actionsOf(QWidget& widget) {
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&widget);
  return accessible == nullptr ? nullptr : accessible->actionInterface();
}

TEST_F(AccessibilityTest, TilesAreButtonsThatThePressActionClicks) {
  for (int t = 1; t <= kTileCount; ++t) {
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&board().tile(t))->role(), QAccessible::Button)
        << "tile " << t;
    ASSERT_NE(actionsOf(board().tile(t)), nullptr) << "tile " << t;
    EXPECT_TRUE(actionsOf(board().tile(t))
                    ->actionNames()
                    .contains(QAccessibleActionInterface::pressAction()))
        << "tile " << t;
  }
  // The blank handles no click, so it offers none.
  QAccessibleActionInterface* blank = actionsOf(board().blank());
  EXPECT_TRUE(blank == nullptr ||
              !blank->actionNames().contains(QAccessibleActionInterface::pressAction()));

  // The click runs from the event loop, as a button's press action does.
  actionsOf(board().tile(15))->doAction(QAccessibleActionInterface::pressAction());
  QCoreApplication::processEvents();
  EXPECT_EQ(readAloud(board().tile(15)), "Tile 15, row 4, column 5");
  EXPECT_EQ(readAloud(board().blank()), "Blank, row 3, column 5");
  EXPECT_TRUE(boxes.informed.isEmpty());

  actionsOf(board().tile(15))->doAction(QAccessibleActionInterface::pressAction());
  QCoreApplication::processEvents();
  EXPECT_EQ(readAloud(board().tile(15)), "Tile 15, row 3, column 5");
  EXPECT_EQ(boxes.informed, QStringList{"You Finished"});
}

}  // namespace
}  // namespace morvane::testing
