// The status display drawn for real by the software renderer (dummy video
// driver) and read back pixel by pixel; and when it redraws at all.
#include <gtest/gtest.h>

#include <vector>

#include "platform/sdl/sdl_window.h"
#include "sdl_test_support.h"

namespace {

using platform::sdl::kFrameMs;
using platform::sdl::SdlWindow;

enum { kRed, kGreen, kBlue, kFigure, kLabel };

struct Rgb {
  int r, g, b;
  bool operator==(const Rgb&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Rgb& c) {
  return os << "(" << c.r << "," << c.g << "," << c.b << ")";
}
constexpr Rgb kBackground{240, 240, 240};

struct Display : ::testing::Test {
  sdltest::DummyPlatform p;
  SdlWindow& window = dynamic_cast<SdlWindow&>(*p.window);
  uint32_t now = 1000;
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;

  void SetUp() override { window.SetOuterSize(4500, 3000); }  // 300 x 200 pixels

  // Lets a frame pass, draws and reads the window back.
  void Frame() {
    now += kFrameMs;
    window.Refresh(now);
    SDL_GetRendererOutputSize(window.Renderer(), &width, &height);
    pixels.assign(size_t(width * height), 0);
    ASSERT_EQ(SDL_RenderReadPixels(window.Renderer(), nullptr, SDL_PIXELFORMAT_ARGB8888,
                                   pixels.data(), width * 4),
              0)
        << SDL_GetError();
  }
  Rgb At(int x, int y) const {
    const uint32_t v = pixels.at(size_t(y * width + x));
    return {int(v >> 16 & 0xFF), int(v >> 8 & 0xFF), int(v & 0xFF)};
  }
  int CountDark(int x0, int y0, int x1, int y1) const {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        if (At(x, y).r < 100) ++n;
    return n;
  }
};

// Twips / 15: the red square covers pixels 10..29, the green circle's box
// 40..59 x 10..29, the blue square 20..39 and overlaps the red one.
TEST_F(Display, ShapesAreFilledWithTheirColoursInTheirPlaces) {
  Frame();
  ASSERT_EQ(width, 300);
  ASSERT_EQ(height, 200);
  struct { int x, y; Rgb colour; const char* where; } cases[] = {
      {12, 12, {255, 0, 0}, "red square"},
      {25, 25, {0, 0, 255}, "blue square over the red one"},
      {35, 35, {0, 0, 255}, "blue square"},
      {50, 20, {0, 255, 0}, "circle centre"},
      {41, 11, kBackground, "outside the circle, inside its box"},
      {58, 28, kBackground, "outside the circle, other corner"},
      {5, 5, kBackground, "background"},
      {9, 9, kBackground, "just outside the red square"},
  };
  for (const auto& c : cases) EXPECT_EQ(At(c.x, c.y), c.colour) << c.where;
}

TEST_F(Display, TextBoxesAreWhiteWithBlackTextAndLabelsHaveText) {
  Frame();
  // The text box spans 10..109 x 50..77; its right part is blank.
  EXPECT_EQ(At(100, 63), (Rgb{255, 255, 255}));
  EXPECT_GT(CountDark(12, 52, 60, 76), 20) << "the figure 888";
  EXPECT_GT(CountDark(120, 50, 220, 70), 40) << "the label's caption";
  window.SetText(kFigure, "");
  window.SetText(kLabel, "");
  Frame();
  EXPECT_EQ(CountDark(12, 52, 60, 76), 0);
  EXPECT_EQ(CountDark(120, 50, 220, 70), 0);
}

TEST_F(Display, ATextTooWideForItsBoxIsDrawnSmallerInsteadOfCut) {
  auto inkRows = [&] {  // rows of the text box holding dark pixels
    int rows = 0;
    for (int y = 51; y < 77; ++y) rows += CountDark(12, y, 108, y + 1) > 0;
    return rows;
  };
  auto inkRight = [&] {  // the rightmost dark column in the text box
    int right = 0;
    for (int x = 12; x < 108; ++x)
      if (CountDark(x, 51, x + 1, 77) > 0) right = x;
    return right;
  };
  window.SetText(kFigure, "88");
  Frame();
  const int shortRows = inkRows();
  window.SetText(kFigure, "88888888888888");  // about 140 pixels at full size
  Frame();
  EXPECT_LT(inkRows(), shortRows);
  EXPECT_GT(inkRight(), 90) << "the text reaches across the box";
}

TEST_F(Display, MovingHidingAndBringingToFrontAreDrawn) {
  window.BringToFront(kRed);
  window.SetLeft(kGreen, 1500);  // to pixels 100..119
  window.SetTop(kGreen, 1500);
  Frame();
  EXPECT_EQ(At(25, 25), (Rgb{255, 0, 0})) << "red now in front of blue";
  EXPECT_EQ(At(50, 20), kBackground) << "the circle's old place";
  EXPECT_EQ(At(110, 110), (Rgb{0, 255, 0})) << "the circle's new place";
  window.SetVisible(kRed, false);
  Frame();
  EXPECT_EQ(At(12, 12), kBackground);
  EXPECT_EQ(At(25, 25), (Rgb{0, 0, 255}));
  window.SetVisible(kRed, true);
  Frame();
  EXPECT_EQ(At(12, 12), (Rgb{255, 0, 0}));
}

TEST_F(Display, ChangesRedrawAtMostOncePerFrame) {
  Frame();
  const uint64_t before = window.Draws();
  // A loop that writes a new figure every millisecond for one second.
  for (int ms = 1; ms <= 1000; ++ms) {
    window.SetText(kFigure, std::to_string(ms));
    window.Refresh(now + uint32_t(ms));
  }
  const uint64_t draws = window.Draws() - before;
  EXPECT_LE(draws, 1000 / kFrameMs + 1);
  EXPECT_GE(draws, 1000 / kFrameMs - 1);
}

TEST_F(Display, RewritingTheSameValuesDrawsNothing) {
  Frame();
  const uint64_t before = window.Draws();
  for (int ms = 1; ms <= 1000; ++ms) {
    window.SetText(kFigure, "888");
    window.SetLeft(kRed, 150);
    window.SetVisible(kBlue, true);
    window.BringToFront(kLabel);  // already in front of its layer
    window.Refresh(now + uint32_t(ms));
  }
  EXPECT_EQ(window.Draws(), before);
}

TEST_F(Display, TheStripAloneIsNotRedrawnWhateverChanges) {
  // Move every control below the strip, as the game's layout has them.
  for (int c : {kRed, kGreen, kBlue, kFigure, kLabel}) window.SetTop(c, 3000 + 300 * c);
  window.SetOuterSize(3150, 460);  // 210 x 31 pixels
  Frame();
  int w = 0, h = 0;
  SDL_GetWindowSize(window.Sdl(), &w, &h);
  EXPECT_EQ(w, 210);
  EXPECT_EQ(h, 31);
  const uint64_t before = window.Draws();
  for (int ms = 1; ms <= 1000; ++ms) {
    window.SetText(kFigure, std::to_string(ms));
    window.SetLeft(kRed, ms);
    window.Refresh(now + uint32_t(ms));
  }
  EXPECT_EQ(window.Draws(), before);
  // A control moved into the strip is drawn there, and drawn away again.
  window.SetTop(kRed, 150);
  Frame();
  EXPECT_EQ(window.Draws(), before + 1);
  EXPECT_EQ(At(75, 15), (Rgb{255, 0, 0}));
  window.SetTop(kRed, 3000);
  Frame();
  EXPECT_EQ(window.Draws(), before + 2);
  EXPECT_EQ(At(75, 15), kBackground);
  // Enlarged again, the display shows the latest values.
  window.SetOuterSize(4500, 6000);
  now += 1000;
  Frame();
  EXPECT_EQ(window.Draws(), before + 3);
  EXPECT_EQ(At(75, 215), (Rgb{255, 0, 0})) << "red square at its latest left edge";
}

// Without a frame (no window manager here) the game fits the size it asks
// for once; a size the player gives the window afterwards stays.
TEST_F(Display, APlayersSizeIsNeverUndone) {
  window.SetOuterSize(3150, 460);
  int w = 0, h = 0;
  SDL_GetWindowSize(window.Sdl(), &w, &h);
  EXPECT_EQ(w, 210);
  EXPECT_EQ(h, 31);
  SDL_SetWindowSize(window.Sdl(), 600, 400);  // as a resize from the window system lands
  for (int i = 0; i < 100; ++i) Frame();      // well over a second of yields
  SDL_GetWindowSize(window.Sdl(), &w, &h);
  EXPECT_EQ(w, 600);
  EXPECT_EQ(h, 400);
  EXPECT_EQ(width, 600) << "drawn at the player's size";
}

// The shrunk window's outer size includes the window manager's frame, so only
// the title bar shows; with no frame reported the client area takes it all.
TEST(OuterSize, TheClientAreaIsWhatTheFrameLeaves) {
  using platform::sdl::ClientSizeWithin;
  using platform::sdl::WindowFrame;
  struct Case {
    const char* name;
    WindowFrame frame;
    int width, height;
  } cases[] = {
      {"no window manager", {0, 0, 0, 0}, 210, 31},
      {"a thin frame", {4, 4, 4, 4}, 202, 23},
      {"a title bar taller than the strip", {30, 2, 2, 2}, 206, 1},
      {"a frame wider than the window", {24, 120, 2, 120}, 1, 5},
  };
  for (const Case& c : cases) {
    const SDL_Point client = ClientSizeWithin(210, 31, c.frame);
    EXPECT_EQ(client.x, c.width) << c.name;
    EXPECT_EQ(client.y, c.height) << c.name;
  }
}

}  // namespace
