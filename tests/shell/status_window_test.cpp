// The status window: its layout, the load handler's strip, the writes and the
// number format.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "fake/test_pack.h"
#include "shell/game_state.h"
#include "shell/status_window.h"

namespace {

using fake::GameTest;
using platform::ControlKind;
namespace frm = frmQuillmarsh;

// Checks three layers in turn: numbers turned into text, the fixed table of controls, and writes
// that go through the window functions to a window the test can inspect. The first two need no
// fixture; the GameTest cases read the results back through p. Controls take writes only once
// Show() has created the window from the layout, so a test shows it before it writes, except the
// last, which checks what becomes of earlier writes.
TEST(NumberText, IntegersArePlain) {
  // The smallest value is spelled as a subtraction because 2147483648 does not fit an int32_t and
  // the minus sign would be applied only after the literal is read.
  struct { int32_t value; const char* text; } cases[] = {
      {0, "0"}, {7, "7"}, {100, "100"}, {-25, "-25"}, {1000, "1000"},
      {2147483647, "2147483647"}, {-2147483647 - 1, "-2147483648"},
  };
  for (const auto& c : cases) EXPECT_EQ(NumberText(c.value), c.text) << c.value;
}

// The rows fix rounding to seven digits, plain decimals without an exponent, and trailing zeros
// dropped only behind the point: 12345678 becomes 12345680, 3.3333333 becomes 3.333333, and 100
// keeps its zeros. Negative zero loses its sign. 9.9999999f is already 10 as a float, so that row
// does not depend on the formatter's rounding.
TEST(NumberText, FloatsHaveAtMostSevenSignificantDigits) {
  struct { float value; const char* text; } cases[] = {
      {89.922f, "89.922"},     {100.0f, "100"},         {3.3333333f, "3.333333"},
      {0.1f, "0.1"},           {-1.0f, "-1"},           {0.0f, "0"},
      {-0.0f, "0"},            {270.0f, "270"},         {359.75f, "359.75"},
      {0.25f, "0.25"},         {-0.5f, "-0.5"},         {1234567.0f, "1234567"},
      {12345678.0f, "12345680"}, {123.456789f, "123.4568"}, {2.0f / 3.0f, "0.6666667"},
      {1e-5f, "0.00001"},      {-1.5e-7f, "-0.00000015"}, {1e10f, "10000000000"},
      {9.9999999f, "10"},      {4400.25f, "4400.25"},   {28.0f, "28"},
  };
  for (const auto& c : cases) EXPECT_EQ(NumberText(c.value), c.text) << c.value;
}

TEST(NumberText, FloatsOutsideTheNumbersAreNamed) {
  EXPECT_EQ(NumberText(std::numeric_limits<float>::infinity()), "inf");
  EXPECT_EQ(NumberText(-std::numeric_limits<float>::infinity()), "-inf");
  EXPECT_EQ(NumberText(std::nanf("")), "nan");
  // The extremes stay plain decimal and keep their digits.
  const std::string big = NumberText(std::numeric_limits<float>::max());
  // The largest float is about 3.4028235e38; cut to seven digits it is 3402823, with zeros filling
  // the remaining 32 places.
  EXPECT_EQ(big, "340282300000000000000000000000000000000");
  const std::string tiny = NumberText(std::numeric_limits<float>::denorm_min());
  // The smallest positive float is about 1.4012985e-45, so its first digit stands in the 45th
  // decimal place, behind 44 zeros.
  EXPECT_EQ(tiny, "0." + std::string(44, '0') + "1401298");
}

// A control's enum value is also its index in layout.controls, so the order of the two must agree.
// Coordinates may lie outside the client area and are kept as they are: txtZombieHealth sits at
// 4755, 6840 in a client area of 4710 by 3120.
TEST(StatusWindow, LayoutFollowsTheControlOrder) {
  const platform::WindowLayout& layout = frm::Layout();
  EXPECT_EQ(layout.caption, "Quillmarsh");
  EXPECT_EQ(layout.clientWidth, 4710);
  EXPECT_EQ(layout.clientHeight, 3120);
  EXPECT_EQ(layout.fontName, "MS Sans Serif");
  EXPECT_EQ(layout.fontPoints, 12);
  EXPECT_TRUE(layout.fontBold);
  ASSERT_EQ(layout.controls.size(), size_t(frm::kControlCount));

  // A sample of the controls, with the first and last ammo box standing for their array. Rows with
  // {} expect the default colour.
  struct {
    frm::Control id;
    const char* name;
    ControlKind kind;
    int left, top, width, height;
    const char* text;
    platform::Colour colour;
  } cases[] = {
      {frm::txtZombieHealth, "txtZombieHealth", ControlKind::TextBox, 4755, 6840, 735, 420, "0", {}},
      {frm::txtBossStatus, "txtBossStatus", ControlKind::TextBox, 5820, 7980, 3795, 360, "None", {}},
      {frm::txtRawAngle, "txtRawAngle", ControlKind::TextBox, 1980, 8460, 735, 420, "0", {}},
      {frm::txtDirection, "txtDirection", ControlKind::TextBox, 6975, 8580, 735, 420, "0", {}},
      {frm::txtAtt, "txtAtt", ControlKind::TextBox, 4740, 8550, 735, 420, "0", {}},
      {frm::Label6, "Label6", ControlKind::Label, 2880, 6870, 1845, 300, "Zombie Health:", {}},
      {frm::Label5, "Label5", ControlKind::Label, 180, 6870, 1725, 300, "Zombie's Left:", {}},
      {frm::Label17, "Label17", ControlKind::Label, 3060, 8580, 1590, 300, "Attentuation:", {}},
      {frm::Label15, "Label15", ControlKind::Label, 120, 7980, 1785, 300, "Player's Angle:", {}},
      {frm::shpPlayer, "shpPlayer", ControlKind::Rectangle, 4560, 3780, 195, 195, "", {255, 255, 0}},
      {frm::shpZombie, "shpZombie", ControlKind::Circle, 5820, 3120, 200, 200, "", {255, 0, 255}},
      {frm::shpBoss, "shpBoss", ControlKind::Rectangle, 3120, 2700, 195, 195, "", {0, 192, 192}},
      {frm::shpAmmoBox(0), "shpAmmoBox(0)", ControlKind::Rectangle, 780, 3300, 195, 195, "", {255, 128, 0}},
      {frm::shpAmmoBox(3), "shpAmmoBox(3)", ControlKind::Rectangle, 1680, 3300, 195, 195, "", {255, 128, 0}},
      {frm::shpCursor, "shpCursor", ControlKind::Circle, 4395, 2040, 315, 315, "", {0, 255, 0}},
      {frm::shpInd(0), "shpInd(0)", ControlKind::Rectangle, 7980, 9180, 315, 135, "", {255, 128, 0}},
      {frm::shpInd(1), "shpInd(1)", ControlKind::Rectangle, 7980, 9180, 315, 135, "", {255, 0, 255}},
      {frm::shpFireBall, "shpFireBall", ControlKind::Circle, 3000, 4320, 195, 195, "", {255, 77, 0}},
  };
  for (const auto& c : cases) {
    // at() throws on an index past the end, and the name comparison shows when the enum and the
    // table have shifted against each other.
    const platform::ControlLayout& s = layout.controls.at(c.id);
    EXPECT_EQ(s.name, c.name);
    EXPECT_EQ(s.kind, c.kind) << c.name;
    EXPECT_EQ(s.left, c.left) << c.name;
    EXPECT_EQ(s.top, c.top) << c.name;
    EXPECT_EQ(s.width, c.width) << c.name;
    EXPECT_EQ(s.height, c.height) << c.name;
    EXPECT_EQ(s.text, c.text) << c.name;
    EXPECT_EQ(s.colour.r, c.colour.r) << c.name;
    EXPECT_EQ(s.colour.g, c.colour.g) << c.name;
    EXPECT_EQ(s.colour.b, c.colour.b) << c.name;
  }
}

TEST(StatusWindow, EveryControlHasItsOwnNameAndEveryTextBoxStartsFilled) {
  const platform::WindowLayout& layout = frm::Layout();
  for (size_t i = 0; i < layout.controls.size(); ++i) {
    const auto& c = layout.controls[i];
    // j starts after i, so each pair is compared once and no control with itself.
    for (size_t j = i + 1; j < layout.controls.size(); ++j) EXPECT_NE(c.name, layout.controls[j].name);
    EXPECT_GT(c.width, 0) << c.name;
    EXPECT_GT(c.height, 0) << c.name;
    const bool shape = c.kind == ControlKind::Rectangle || c.kind == ControlKind::Circle;
    // Kind and name prefix must agree in both directions: a shape needs the prefix shp, and that
    // prefix needs a shape. The next check does the same for text boxes, which leaves labels with
    // neither prefix.
    EXPECT_EQ(shape, c.name.rfind("shp", 0) == 0) << c.name;
    EXPECT_EQ(c.kind == ControlKind::TextBox, c.name.rfind("txt", 0) == 0) << c.name;
    // Labels are held to this as well as text boxes.
    if (!shape) {
      EXPECT_FALSE(c.text.empty()) << c.name;
    }
  }
}

TEST_F(GameTest, ShowingTheWindowShrinksItToItsTitleStrip) {
  EXPECT_EQ(frm::Handle(), 0);  // nothing to bind devices to yet
  frm::Show();
  ASSERT_TRUE(p.window);
  EXPECT_TRUE(p.window->shown);
  // Smaller than the layout's client area of 4710 by 3120, yet the controls keep their layout
  // positions, as the shpPlayer checks below show.
  EXPECT_EQ(p.window->outerWidth, 3150);
  EXPECT_EQ(p.window->outerHeight, 460);
  EXPECT_EQ(frm::Handle(), p.window->Handle());
  EXPECT_EQ(p.Control(frm::txtBossStatus).text, "None");
  EXPECT_EQ(p.Control(frm::txtDirection).text, "0");
  EXPECT_EQ(p.Control(frm::shpPlayer).left, 4560);
  EXPECT_EQ(p.Control(frm::shpPlayer).top, 3780);
}

TEST_F(GameTest, WritesReachTheirControls) {
  frm::Show();
  // The argument's type decides the formatting, hence the explicit string_view and int32_t here
  // and the f suffix on the angle.
  frm::SetText(frm::txtBossStatus, std::string_view("Attacking"));
  frm::SetText(frm::txtHealth, int32_t(-12));
  frm::SetText(frm::txtPlayersAngle, 89.922f);
  EXPECT_EQ(p.Control(frm::txtBossStatus).text, "Attacking");
  EXPECT_EQ(p.Control(frm::txtHealth).text, "-12");
  EXPECT_EQ(p.Control(frm::txtPlayersAngle).text, "89.922");
  EXPECT_EQ(p.Control(frm::txtCaps).text, "0");  // the others keep theirs

  // Positions round to the nearest whole number, and halves to the even one: 4400.5 goes down to
  // 4400 but 4401.5 up to 4402. Truncation would miss 4400.75, and rounding halves away from zero
  // would miss 4400.5.
  struct { float twips; int expected; } positions[] = {
      {5000.0f, 5000}, {4400.25f, 4400}, {4400.75f, 4401}, {4400.5f, 4400}, {4401.5f, 4402}, {-3.5f, -4},
  };
  for (const auto& c : positions) {
    frm::SetLeft(frm::shpCursor, c.twips);
    frm::SetTop(frm::shpZombie, c.twips);
    EXPECT_EQ(p.Control(frm::shpCursor).left, c.expected) << c.twips;
    EXPECT_EQ(p.Control(frm::shpZombie).top, c.expected) << c.twips;
  }

  // Both indicators have the same position and size in the layout, so their order decides which
  // one is seen. Raising each in turn shows that the call moves them, whatever order they started
  // in.
  frm::BringToFront(frm::shpInd(1));
  EXPECT_GT(p.Control(frm::shpInd(1)).zOrder, p.Control(frm::shpInd(0)).zOrder);
  frm::BringToFront(frm::shpInd(0));
  EXPECT_GT(p.Control(frm::shpInd(0)).zOrder, p.Control(frm::shpInd(1)).zOrder);

  frm::SetVisible(frm::shpAmmoBox(2), false);
  EXPECT_FALSE(p.Control(frm::shpAmmoBox(2)).visible);
  EXPECT_TRUE(p.Control(frm::shpAmmoBox(1)).visible);
  frm::SetVisible(frm::shpAmmoBox(2), true);
  EXPECT_TRUE(p.Control(frm::shpAmmoBox(2)).visible);
}

// Early writes are dropped rather than kept for later: after Show() the controls hold the layout's
// values, not 5 and 10.
TEST_F(GameTest, WritesBeforeTheWindowExistsAreHarmless) {
  frm::SetText(frm::txtHealth, int32_t(5));
  frm::SetLeft(frm::shpPlayer, 10.0f);
  frm::Show();
  EXPECT_EQ(p.Control(frm::txtHealth).text, "0");
  EXPECT_EQ(p.Control(frm::shpPlayer).left, 4560);
}

}  // namespace
