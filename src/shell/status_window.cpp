// The status window frmQuillmarsh: its layout (every control with its twip
// geometry, initial text and colour), the load handler that shrinks it to
// its title strip, and the writes the game makes into its controls.
#include "shell/status_window.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/platform.h"
#include "shell/game_state.h"

namespace {

using platform::Colour;
using platform::ControlKind;
using platform::ControlLayout;

constexpr int kClientWidth = 4710, kClientHeight = 3120;   // twips, as designed
constexpr int kLoadedWidth = 3150, kLoadedHeight = 460;    // twips: only the title bar shows

platform::Window* window = nullptr;

ControlLayout TextBox(const char* name, int left, int top, int width, int height, const char* text) {
  return ControlLayout{name, ControlKind::TextBox, left, top, width, height, text, {}};
}
ControlLayout Label(const char* name, int left, int top, int width, int height, const char* caption) {
  return ControlLayout{name, ControlKind::Label, left, top, width, height, caption, {}};
}
ControlLayout Shape(const char* name, ControlKind kind, int left, int top, int width, int height,
                  Colour colour) {
  return ControlLayout{name, kind, left, top, width, height, "", colour};
}

platform::WindowLayout BuildLayout() {
  constexpr auto Rect = ControlKind::Rectangle;
  constexpr auto Circle = ControlKind::Circle;
  constexpr Colour kAmmoOrange{255, 128, 0};
  platform::WindowLayout layout;
  layout.caption = kAppTitle;
  layout.clientWidth = kClientWidth;
  layout.clientHeight = kClientHeight;
  layout.fontName = "MS Sans Serif";
  layout.fontPoints = 12;
  layout.fontBold = true;
  layout.controls = {
      // Live figures.
      TextBox("txtZombieHealth", 4755, 6840, 735, 420, "0"),
      TextBox("txtZombiesLeft", 1995, 6840, 735, 420, "0"),
      TextBox("txtBossHealth", 1980, 7380, 735, 420, "0"),
      TextBox("txtBossStatus", 5820, 7980, 3795, 360, "None"),
      TextBox("txtCaps", 6960, 7260, 735, 420, "0"),
      TextBox("txtClosest", 4740, 7920, 735, 420, "0"),
      TextBox("txtRawAngle", 1980, 8460, 735, 420, "0"),
      TextBox("txtHealth", 6975, 9060, 735, 420, "0"),
      TextBox("txtDirection", 6975, 8580, 735, 420, "0"),
      TextBox("txtAccuracy", 4740, 9060, 735, 420, "0"),
      TextBox("txtFacingAngle", 1980, 9030, 735, 420, "0"),
      TextBox("txtPlayersAngle", 1980, 7920, 735, 420, "0"),
      TextBox("txtAtt", 4740, 8550, 735, 420, "0"),
      // Their captions (the misspellings are the window's own text).
      Label("Label6", 2880, 6870, 1845, 300, "Zombie Health:"),
      Label("Label5", 180, 6870, 1725, 300, "Zombie's Left:"),
      Label("Label4", 345, 7410, 1560, 300, "Boss Health:"),
      Label("Label3", 4890, 7320, 1980, 300, "3D H/W Buffers:"),
      Label("Label2", 2775, 7980, 1875, 300, "Closest Zombie"),
      Label("Label1", 525, 8520, 1380, 300, "Raw Angle:"),
      Label("Label20", 6000, 9090, 885, 300, "Health:"),
      Label("Label19", 5700, 8610, 1170, 300, "Direction:"),
      Label("Label18", 3465, 9090, 1185, 300, "Accuracy:"),
      Label("Label17", 3060, 8580, 1590, 300, "Attentuation:"),
      Label("Label16", 240, 9090, 1665, 300, "Facing Angle:"),
      Label("Label15", 120, 7980, 1785, 300, "Player's Angle:"),
      // The radar: 200 twips per cell.
      Shape("shpPlayer", Rect, 4560, 3780, 195, 195, {255, 255, 0}),
      Shape("shpZombie", Circle, 5820, 3120, 200, 200, {255, 0, 255}),
      Shape("shpBoss", Rect, 3120, 2700, 195, 195, {0, 192, 192}),
      Shape("shpMusic", Circle, 4500, 4920, 195, 195, {255, 0, 0}),
      Shape("shpAmmoBox(0)", Rect, 780, 3300, 195, 195, kAmmoOrange),
      Shape("shpAmmoBox(1)", Rect, 1080, 3300, 195, 195, kAmmoOrange),
      Shape("shpAmmoBox(2)", Rect, 1380, 3300, 195, 195, kAmmoOrange),
      Shape("shpAmmoBox(3)", Rect, 1680, 3300, 195, 195, kAmmoOrange),
      Shape("shpCursor", Circle, 4395, 2040, 315, 315, {0, 255, 0}),
      // Two marks on the same spot; which one is in front is the indicator.
      Shape("shpInd(0)", Rect, 7980, 9180, 315, 135, {255, 128, 0}),
      Shape("shpInd(1)", Rect, 7980, 9180, 315, 135, {255, 0, 255}),
      Shape("shpFireBall", Circle, 3000, 4320, 195, 195, {255, 77, 0}),
  };
  return layout;
}

// Twips from a float position: nearest whole number, ties to even; values
// outside any screen are held at a far edge rather than overflowing.
int ToTwips(float twips) {
  constexpr float kFar = 1.0e9f;
  if (std::isnan(twips)) return 0;
  return static_cast<int>(std::nearbyint(std::clamp(twips, -kFar, kFar)));
}

// Writes `value` as plain decimal into `out` (at least 64 chars) and returns
// the length. Seven significant digits at most, never an exponent.
size_t FormatFloat(float value, char* out) {
  if (std::isnan(value)) return std::strlen(std::strcpy(out, "nan"));
  if (std::isinf(value)) return std::strlen(std::strcpy(out, value < 0 ? "-inf" : "inf"));
  if (value == 0.0f) return std::strlen(std::strcpy(out, "0"));  // also -0

  // d.dddddde±x: the seven digits, correctly rounded, and the decimal exponent.
  char sci[32];
  const auto res = std::to_chars(sci, sci + sizeof sci, value, std::chars_format::scientific, 6);
  const char* p = sci;
  const bool negative = *p == '-';
  if (negative) ++p;
  char digits[7];
  int n = 0;
  for (; *p != 'e'; ++p)
    if (*p != '.') digits[n++] = *p;
  int exponent = 0;
  std::from_chars(p + 1 + (p[1] == '+'), res.ptr, exponent);
  while (n > 1 && digits[n - 1] == '0') --n;  // no trailing zeros

  char* o = out;
  if (negative) *o++ = '-';
  if (exponent < 0) {
    *o++ = '0';
    *o++ = '.';
    for (int z = 0; z < -exponent - 1; ++z) *o++ = '0';
    for (int i = 0; i < n; ++i) *o++ = digits[i];
  } else {
    for (int i = 0; i <= exponent; ++i) *o++ = i < n ? digits[i] : '0';
    if (n > exponent + 1) {
      *o++ = '.';
      for (int i = exponent + 1; i < n; ++i) *o++ = digits[i];
    }
  }
  return static_cast<size_t>(o - out);
}

}  // namespace

namespace frmQuillmarsh {

const platform::WindowLayout& Layout() {
  static const platform::WindowLayout layout = BuildLayout();
  return layout;
}

void Show() {
  platform::Window& w = platform::Current().CreateMainWindow(Layout());
  window = &w;
  w.Show();
  // The load handler: shrink to the title strip, the figures lie below it.
  w.SetOuterSize(kLoadedWidth, kLoadedHeight);
}

platform::WindowHandle Handle() { return window ? window->Handle() : 0; }

// Before the window exists there is nothing to write into; the writes wait
// for the next value.
void SetText(Control c, std::string_view text) {
  if (window) window->SetText(c, text);
}

void SetText(Control c, int32_t value) {
  if (!window) return;
  char buf[16];
  const auto res = std::to_chars(buf, buf + sizeof buf, value);
  window->SetText(c, std::string_view(buf, static_cast<size_t>(res.ptr - buf)));
}

void SetText(Control c, float value) {
  if (!window) return;
  char buf[64];
  window->SetText(c, std::string_view(buf, FormatFloat(value, buf)));
}

void SetLeft(Control c, float twips) {
  if (window) window->SetLeft(c, ToTwips(twips));
}

void SetTop(Control c, float twips) {
  if (window) window->SetTop(c, ToTwips(twips));
}

void PlaceOnRadar(Control c, float x, float y) {
  SetLeft(c, x * kRadarTwipsPerCell);
  SetTop(c, y * kRadarTwipsPerCell);
}

void BringToFront(Control c) {
  if (window) window->BringToFront(c);
}

void SetVisible(Control c, bool visible) {
  if (window) window->SetVisible(c, visible);
}

}  // namespace frmQuillmarsh

std::string NumberText(int32_t value) { return std::to_string(value); }

std::string NumberText(float value) {
  char buf[64];
  return std::string(buf, FormatFloat(value, buf));
}
