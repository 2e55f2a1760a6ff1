// The maker link: its underline follows the pointer's moves, and a click opens the maker's site.
#include <gtest/gtest.h>

#include <QTest>

#include "support/form_fixture.h"

namespace morvane::testing {
namespace {

using MakerLinkTest = FormFixture;

TEST_F(MakerLinkTest, StartsBlueAndNotUnderlined) {
  const QLabel& label2 = *form->controls().Label2;
  EXPECT_EQ(label2.text(), "https://www.morvane.example");
  EXPECT_EQ(label2.palette().color(QPalette::WindowText), QColor(0, 0, 255));
  EXPECT_FALSE(label2.font().underline());
}

// The moves run as one sequence on one form, so each expectation depends on the underline left by
// the moves before it.
TEST_F(MakerLinkTest, TheUnderlineFollowsMovesOverTheLinkAndTheSurfacesAroundIt) {
  Controls& controls = form->controls();
  const QPoint windowSurface(controls.Frame1->x() - 3, 100);  // between the board and the panel
  // A null childAt means no child covers the point, so the move reaches the window itself; a
  // layout change that covers it stops the test here.
  ASSERT_EQ(form->childAt(windowSurface), nullptr);
  const QPoint frameSurface(3, 3);
  ASSERT_EQ(controls.Frame1->childAt(frameSurface), nullptr);

  struct Move {
    const char* over;
    QWidget* widget;
    // QPoint(0, 0) counts as null, so a row cannot aim at a widget's top left corner.
    QPoint point;  // in the widget; its centre when null
    bool underlinedAfter;
  };
  // Order matters: Label5 expects the underline only because Label2 has just set it, while Label1
  // clears it, so Label2 must come again before WebBrowser1.
  const Move kMoves[] = {
      {"Label2", controls.Label2, {}, true},
      {"Command1", controls.Command1, {}, true},
      {"File1", controls.File1, {}, true},
      {"Dir1", controls.Dir1, {}, true},
      {"Text1", controls.Text1, {}, true},
      {"Frame1's surface", controls.Frame1, frameSurface, false},
      {"Label2", controls.Label2, {}, true},
      {"Label5", controls.Label5, {}, true},
      {"Label1", controls.Label1, {}, false},
      {"Label2", controls.Label2, {}, true},
      {"WebBrowser1", controls.WebBrowser1, {}, true},
      {"Label27", controls.Label27, {}, true},
      {"a tile", &board().tile(7), {}, true},
      {"the window's surface", form.get(), windowSurface, false},
  };
  for (const Move& move : kMoves) {
    QTest::mouseMove(move.widget, move.point.isNull() ? move.widget->rect().center() : move.point);
    EXPECT_EQ(controls.Label2->font().underline(), move.underlinedAfter) << "over " << move.over;
  }
}

TEST_F(MakerLinkTest, AClickOpensTheMakersSiteMinimized) {
  QTest::mouseClick(form->controls().Label2, Qt::LeftButton);
  // Comparing the whole list also fails on a second opening. The address carries /default.asp,
  // which the label's text does not show.
  EXPECT_EQ(shell.opened, (std::vector<OpenRequest>{
                              {"https://www.morvane.example/default.asp", ShowState::Minimized}}));
}

}  // namespace
}  // namespace morvane::testing
