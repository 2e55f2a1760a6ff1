// What a screen reader reads: every command and text field is named, and each tile's name says
// where it stands now.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "support/form_fixture.h"

namespace morvane::testing {
namespace {

// Checks the form through Qt's accessibility interfaces, the same way an assistive tool reaches
// it. Small helpers fetch a widget's interface and read its name, its actions or its children; the
// tests then change the form by clicks, timer ticks or press actions and read again. The fixture
// supplies the form, the board and the recorded message boxes. Press actions may deliver their
// click later, so the tests run the event loop before they look at the result.
QString readAloud(QWidget& widget) {
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&widget);
  return accessible == nullptr ? QString() : accessible->text(QAccessible::Name);
}

using AccessibilityTest = FormFixture;

// The table pins the exact words for nine controls; the two loops after it ask only that a name
// exists, which also covers buttons and text fields absent from the table.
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

// Spoken rows and columns count from 1, five tiles to a row: tile 7 has six tiles before it, one
// full row and one more, hence row 2, column 2.
TEST_F(AccessibilityTest, TileNamesFollowTheirTiles) {
  EXPECT_EQ(readAloud(board().tile(7)), "Tile 7, row 2, column 2");
  EXPECT_EQ(readAloud(board().tile(19)), "Tile 19, row 4, column 4");
  EXPECT_EQ(readAloud(board().blank()), "Blank, row 4, column 5");

  // Tile 19 slides right into the corner, which leaves the blank at row 4, column 4; tile 14, just
  // above, then drops into it.
  click(19);
  click(14);
  EXPECT_EQ(readAloud(board().tile(19)), "Tile 19, row 4, column 5");
  EXPECT_EQ(readAloud(board().tile(14)), "Tile 14, row 4, column 4");
  EXPECT_EQ(readAloud(board().blank()), "Blank, row 3, column 4");

  // Loading puts the tiles home without a click, and the names must follow that move as well.
  form->load();
  EXPECT_EQ(readAloud(board().tile(14)), "Tile 14, row 3, column 4");
  EXPECT_EQ(readAloud(board().blank()), "Blank, row 4, column 5");
}

// Null both when the widget has no accessible interface and when that interface offers no actions,
// so callers test for null where either may happen.
QAccessibleActionInterface* actionsOf(QWidget& widget) {
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&widget);
  return accessible == nullptr ? nullptr : accessible->actionInterface();
}

TEST_F(AccessibilityTest, TilesAreButtonsThatThePressActionClicks) {
  for (int t = 1; t <= kTileCount; ++t) {
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&board().tile(t))->role(), QAccessible::Button)
        << "tile " << t;
    // An assertion rather than an expectation, because the next check dereferences the pointer.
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
  // Tile 15 starts right above the blank, so its click moves it down one row. No message is due
  // yet, as the board is now out of order.
  QCoreApplication::processEvents();
  EXPECT_EQ(readAloud(board().tile(15)), "Tile 15, row 4, column 5");
  EXPECT_EQ(readAloud(board().blank()), "Blank, row 3, column 5");
  EXPECT_TRUE(boxes.informed.isEmpty());

  // The second press moves tile 15 back up, which completes the picture and brings the message.
  actionsOf(board().tile(15))->doAction(QAccessibleActionInterface::pressAction());
  QCoreApplication::processEvents();
  EXPECT_EQ(readAloud(board().tile(15)), "Tile 15, row 3, column 5");
  EXPECT_EQ(boxes.informed, QStringList{"You Finished"});
}

QAccessibleInterface* accessibleOf(QWidget& widget) {
  return QAccessible::queryAccessibleInterface(&widget);
}

// The widgets a screen reader finds inside `widget`, each checked to be found where it is listed.
QList<QObject*> listedIn(QWidget& widget) {
  QList<QObject*> listed;
  QAccessibleInterface* accessible = accessibleOf(widget);
  for (int i = 0; i < accessible->childCount(); ++i) {
    QAccessibleInterface* child = accessible->child(i);
    // Looks the child up again by its interface: the index it reports must be the one it was
    // fetched from, or a reader moving between siblings would lose its place.
    EXPECT_EQ(accessible->indexOfChild(child), i) << child->object()->objectName().toStdString();
    listed.append(child->object());
  }
  return listed;
}

// Reads the lists twice, before and after the password panel opens, so that hidden controls are
// seen to be left out and shown ones to come in.
TEST_F(AccessibilityTest, TheWindowAndItsFramesListOnlyTheShownControls) {
  Controls& controls = form->controls();
  // A window, and panels in it: a frame read as a window of its own keeps a screen reader silent.
  EXPECT_EQ(accessibleOf(*form)->role(), QAccessible::Window);
  EXPECT_EQ(accessibleOf(*controls.Frame1)->role(), QAccessible::Grouping);
  EXPECT_EQ(accessibleOf(*controls.Frame2)->role(), QAccessible::Grouping);

  const QList<QObject*> onTheWindow = listedIn(*form);
  EXPECT_TRUE(onTheWindow.contains(controls.Frame1));
  EXPECT_TRUE(onTheWindow.contains(&board().tile(7)));
  EXPECT_FALSE(onTheWindow.contains(controls.Command9));
  EXPECT_FALSE(onTheWindow.contains(controls.Command3));
  const QList<QObject*> onTheSidePanel = listedIn(*controls.Frame1);
  EXPECT_TRUE(onTheSidePanel.contains(controls.Command1));
  EXPECT_FALSE(onTheSidePanel.contains(controls.Command2));
  EXPECT_FALSE(onTheSidePanel.contains(controls.Frame2));
  EXPECT_TRUE(listedIn(board().tile(7)).isEmpty()) << "the hidden number is listed";

  // Opening the panel adds Frame2 to the side panel's list. Inside it, only the controls for
  // entering the password are expected; Text3, the new password, stays out.
  form->passwordPanel().putItBackClick();
  EXPECT_TRUE(listedIn(*controls.Frame1).contains(controls.Frame2));
  const QList<QObject*> onThePasswordPanel = listedIn(*controls.Frame2);
  EXPECT_TRUE(onThePasswordPanel.contains(controls.Text2));
  EXPECT_TRUE(onThePasswordPanel.contains(controls.Command7));
  EXPECT_FALSE(onThePasswordPanel.contains(controls.Text3));
}

TEST_F(AccessibilityTest, ACommandOffersItsPressOnlyWhileItIsShown) {
  Controls& controls = form->controls();
  for (QPushButton* hidden : {controls.Command2, controls.Command3, controls.Command9}) {
    EXPECT_TRUE(actionsOf(*hidden)->actionNames().isEmpty()) << hidden->objectName().toStdString();
  }
  // Calls the action although none is offered, since a tool may do so anyway. The wait gives a
  // delayed click time to arrive; counting at once would pass even if one were on its way.
  QSignalSpy fixIt(controls.Command2, &QPushButton::clicked);
  actionsOf(*controls.Command2)->doAction(QAccessibleActionInterface::pressAction());
  QTest::qWait(300);
  EXPECT_EQ(fixIt.count(), 0) << "a hidden command was pressed";

  // Command10 itself is not hidden or shown by this test: its action comes and goes with the panel
  // around it.
  EXPECT_TRUE(actionsOf(*controls.Command10)->actionNames().isEmpty());
  form->passwordPanel().putItBackClick();
  ASSERT_TRUE(actionsOf(*controls.Command10)
                  ->actionNames()
                  .contains(QAccessibleActionInterface::pressAction()));
  // "Clear" pressed by an assistive tool hides the panel as a click does.
  actionsOf(*controls.Command10)->doAction(QAccessibleActionInterface::pressAction());
  // Polls until the panel is hidden, because the press takes effect only once events run.
  EXPECT_TRUE(QTest::qWaitFor([&] { return controls.Frame2->isHidden(); }));
  EXPECT_TRUE(actionsOf(*controls.Command10)->actionNames().isEmpty());
}

// The interface is fetched once, before the ticks, so reading "Timer: 2" from it shows that the
// name is taken from the label's current text.
TEST_F(AccessibilityTest, TheCounterIsAStatusBarNamedByItsText) {
  QAccessibleInterface* counter = accessibleOf(*form->controls().Label5);
  EXPECT_EQ(counter->role(), QAccessible::StatusBar);
  tick(form->Timer2());
  tick(form->Timer2());
  EXPECT_EQ(counter->text(QAccessible::Name), "Timer: 2");
  EXPECT_FALSE(counter->state().focusable);
}

}  // namespace
}  // namespace morvane::testing
