// The status window on SDL: the game's controls drawn from their twip layout
// (15 twips to the pixel) with a software renderer. Writes only store the new
// value; the yield redraws at most once per display frame, and only when a
// control changed where it can be seen (where it is or where it was drawn).
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/window.h"

namespace platform::sdl {

inline constexpr int kTwipsPerPixel = 15;
inline constexpr uint32_t kFrameMs = 16;  // about 60 redraws a second at most

// The decorations a window manager puts around a window, in pixels.
struct WindowFrame {
  int top = 0, left = 0, bottom = 0, right = 0;
};
// The client size that gives the window the outer size (width, height) in
// pixels with this frame; at least one pixel each way.
SDL_Point ClientSizeWithin(int outerWidth, int outerHeight, const WindowFrame& frame);

class SdlWindow : public Window {
 public:
  explicit SdlWindow(const WindowLayout& layout);  // throws Error when SDL cannot make it
  ~SdlWindow() override;
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  WindowHandle Handle() override { return windowId_; }
  void Show() override;
  void SetOuterSize(int widthTwips, int heightTwips) override;
  void SetText(ControlId id, std::string_view text) override;
  void SetLeft(ControlId id, int twips) override;
  void SetTop(ControlId id, int twips) override;
  void BringToFront(ControlId id) override;
  void SetVisible(ControlId id, bool visible) override;

  // From the yield: the window system wants the contents again.
  void Exposed() { exposed_ = true; }
  // From the yield: draws when something is due (see the file comment).
  void Refresh(uint32_t nowMs);
  // Something changed or was uncovered and is not drawn yet: the yield keeps
  // its short rhythm until it is.
  bool HasDrawingDue() const { return shown_ && renderer_ && (!changed_.empty() || exposed_); }

  SDL_Window* Sdl() const { return window_; }
  SDL_Renderer* Renderer() const { return renderer_; }
  uint64_t Draws() const { return draws_; }

 private:
  struct Control {
    ControlLayout layout;
    std::string text;
    int left = 0, top = 0;
    bool visible = true;
    SDL_Texture* texture = nullptr;  // the text as drawn, remade when stale
    bool textureStale = true;
    bool changed = false;  // since the last draw
    SDL_Rect drawn = {0, 0, 0, 0};  // where it was last drawn; empty when not
  };

  Control& At(ControlId id);
  void Changed(Control& c, ControlId id);
  bool AChangeIsInView() const;
  WindowFrame FrameNow() const;
  void FitOuterSize(const WindowFrame& frame);
  SDL_Rect Rect(const Control& c) const;
  void Draw();
  void DrawControl(Control& c);
  void DrawText(Control& c, const SDL_Rect& box, int padding, bool centred);
  TTF_Font* FontFitting(const std::string& text, int width);

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  TTF_Font* font_ = nullptr;  // the requested size
  std::string fontPath_;
  int fontPixels_ = 0;
  std::map<int, TTF_Font*> smallerFonts_;  // by pixel size, for texts too wide
  WindowHandle windowId_ = 0;
  std::vector<Control> controls_;
  // Painting order, back to front: shapes and labels lie beneath text boxes.
  std::vector<ControlId> lowerOrder_, upperOrder_;
  std::vector<ControlId> changed_;  // controls changed since the last draw
  bool shown_ = false;
  bool exposed_ = false;
  // The outer size asked for, in pixels (0: none), and the client size that
  // fitted it. The window manager reports its frame only once it has
  // decorated the window, so the yield fits once more when the frame becomes
  // known, unless the player has resized the window by then; without a frame
  // the size stays whatever the player makes it.
  int outerWidth_ = 0, outerHeight_ = 0;
  SDL_Point fitted_ = {0, 0};
  bool frameKnown_ = false;
  uint32_t lastDraw_ = 0;
  uint64_t draws_ = 0;
};

}  // namespace platform::sdl
