// Drawing the status window: background, shapes and labels, then text boxes
// (white boxes, black text), each in its z-order. DejaVu Sans stands in for
// the requested face at the same point size on a 96 dpi screen.
#include "platform/sdl/sdl_window.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/error.h"

namespace platform::sdl {
namespace {

constexpr const char* kBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr const char* kPlainFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr int kScreenDpi = 96;
constexpr SDL_Color kBackground = {240, 240, 240, 255};
constexpr SDL_Color kTextColour = {0, 0, 0, 255};
constexpr SDL_Color kBoxFill = {255, 255, 255, 255};
constexpr SDL_Color kBoxBorder = {128, 128, 128, 255};
constexpr int kTextBoxPadding = 3;
// DejaVu Sans runs wider than the face the layout was made for; a text too
// wide for its control is drawn smaller, down to this size, rather than cut.
constexpr int kSmallestPixels = 9;

int Px(int twips) { return int(std::lround(twips / double(kTwipsPerPixel))); }

// Left/top/right/bottom are converted separately so neighbours never gap.
SDL_Rect PxRect(int left, int top, int width, int height) {
  const int x = Px(left), y = Px(top);
  return SDL_Rect{x, y, Px(left + width) - x, Px(top + height) - y};
}

// A window manager that frames the window says how wide the frame is.
bool IsKnown(const WindowFrame& f) { return f.top > 0 || f.left > 0 || f.bottom > 0 || f.right > 0; }

void SetColour(SDL_Renderer* r, SDL_Color c) { SDL_SetRenderDrawColor(r, c.r, c.g, c.b, 255); }

// A circle of the box's smaller side, centred in it, as one rect per row.
void FillCircle(SDL_Renderer* r, const SDL_Rect& box) {
  const int d = std::min(box.w, box.h);
  if (d <= 0) return;
  const double radius = d / 2.0;
  const double cx = box.x + box.w / 2.0, cy = box.y + box.h / 2.0;
  const int top = int(std::lround(cy - radius));
  std::vector<SDL_Rect> rows;
  rows.reserve(size_t(d));
  for (int row = 0; row < d; ++row) {
    const double dy = (top + row + 0.5) - cy;
    const double half = std::sqrt(std::max(0.0, radius * radius - dy * dy));
    const int x0 = int(std::lround(cx - half)), x1 = int(std::lround(cx + half));
    if (x1 > x0) rows.push_back(SDL_Rect{x0, top + row, x1 - x0, 1});
  }
  SDL_RenderFillRects(r, rows.data(), int(rows.size()));
}

}  // namespace

SdlWindow::SdlWindow(const WindowLayout& layout) {
  const int w = std::max(1, Px(layout.clientWidth)), h = std::max(1, Px(layout.clientHeight));
  window_ = SDL_CreateWindow(layout.caption.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                             w, h, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
  if (!window_) {
    throw Error(kErrGeneric, "Window", std::string("Cannot create the window: ") + SDL_GetError());
  }
  windowId_ = SDL_GetWindowID(window_);
  // Software drawing: a few dozen rectangles and texts, and no vsync that
  // could stall the game's loops.
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer_) {
    std::fprintf(stderr, "quillmarsh: the status window is not drawn: %s\n", SDL_GetError());
  }

  if (TTF_WasInit() == 0 && TTF_Init() != 0) {
    std::fprintf(stderr, "quillmarsh: no text in the status window: %s\n", TTF_GetError());
  } else {
    fontPath_ = layout.fontBold ? kBoldFont : kPlainFont;
    fontPixels_ = int(std::lround(layout.fontPoints * kScreenDpi / 72.0));
    font_ = TTF_OpenFont(fontPath_.c_str(), fontPixels_);
    if (!font_) {
      std::fprintf(stderr, "quillmarsh: no text in the status window: cannot open %s: %s\n",
                   fontPath_.c_str(), TTF_GetError());
    }
  }

  controls_.reserve(layout.controls.size());
  for (size_t i = 0; i < layout.controls.size(); ++i) {
    const ControlLayout& s = layout.controls[i];
    Control c;
    c.layout = s;
    c.text = s.text;
    c.left = s.left;
    c.top = s.top;
    controls_.push_back(std::move(c));
    (s.kind == ControlKind::TextBox ? upperOrder_ : lowerOrder_).push_back(ControlId(i));
  }
}

SdlWindow::~SdlWindow() {
  for (Control& c : controls_) {
    if (c.texture) SDL_DestroyTexture(c.texture);
  }
  for (auto& [pixels, font] : smallerFonts_) TTF_CloseFont(font);
  if (font_) TTF_CloseFont(font_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
}

SdlWindow::Control& SdlWindow::At(ControlId id) {
  if (id < 0 || size_t(id) >= controls_.size()) {
    throw Error(kErrInvalidParam, "Window", "There is no control " + std::to_string(id));
  }
  return controls_[size_t(id)];
}

void SdlWindow::Show() {
  SDL_ShowWindow(window_);
  shown_ = true;
  exposed_ = true;
}

SDL_Point ClientSizeWithin(int outerWidth, int outerHeight, const WindowFrame& frame) {
  return SDL_Point{std::max(1, outerWidth - frame.left - frame.right),
                   std::max(1, outerHeight - frame.top - frame.bottom)};
}

void SdlWindow::SetOuterSize(int widthTwips, int heightTwips) {
  // The outer size includes the frame where the window manager reports one
  // (so the shrunk window is its title bar alone); without a window manager
  // there is no frame and the client area takes the whole size.
  outerWidth_ = std::max(1, Px(widthTwips));
  outerHeight_ = std::max(1, Px(heightTwips));
  FitOuterSize(FrameNow());
}

// SDL keeps the frame the window manager last published (a read, no round
// trip); all zeros, or a failure, while there is none.
WindowFrame SdlWindow::FrameNow() const {
  WindowFrame frame;
  if (SDL_GetWindowBordersSize(window_, &frame.top, &frame.left, &frame.bottom, &frame.right) != 0)
    frame = WindowFrame{};
  return frame;
}

void SdlWindow::FitOuterSize(const WindowFrame& frame) {
  frameKnown_ = IsKnown(frame);
  fitted_ = ClientSizeWithin(outerWidth_, outerHeight_, frame);
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  if (w != fitted_.x || h != fitted_.y) {
    SDL_SetWindowSize(window_, fitted_.x, fitted_.y);
    exposed_ = true;
  }
}

void SdlWindow::SetText(ControlId id, std::string_view text) {
  Control& c = At(id);
  if (c.text == text) return;  // the loops rewrite the same figures every pass
  c.text.assign(text);
  c.textureStale = true;
  Changed(c, id);
}

void SdlWindow::SetLeft(ControlId id, int twips) {
  Control& c = At(id);
  if (c.left == twips) return;
  c.left = twips;
  Changed(c, id);
}

void SdlWindow::SetTop(ControlId id, int twips) {
  Control& c = At(id);
  if (c.top == twips) return;
  c.top = twips;
  Changed(c, id);
}

void SdlWindow::BringToFront(ControlId id) {
  Control& c = At(id);
  auto& order = c.layout.kind == ControlKind::TextBox ? upperOrder_ : lowerOrder_;
  if (!order.empty() && order.back() == id) return;
  order.erase(std::remove(order.begin(), order.end(), id), order.end());
  order.push_back(id);
  Changed(c, id);
}

void SdlWindow::SetVisible(ControlId id, bool visible) {
  Control& c = At(id);
  if (c.visible == visible) return;
  c.visible = visible;
  Changed(c, id);
}

void SdlWindow::Changed(Control& c, ControlId id) {
  if (c.changed) return;
  c.changed = true;
  changed_.push_back(id);
}

SDL_Rect SdlWindow::Rect(const Control& c) const {
  return PxRect(c.left, c.top, c.layout.width, c.layout.height);
}

bool SdlWindow::AChangeIsInView() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  const SDL_Rect client{0, 0, w, h};
  for (ControlId id : changed_) {
    const Control& c = controls_[size_t(id)];
    const SDL_Rect now = Rect(c);
    if (SDL_HasIntersection(&client, &c.drawn)) return true;
    if (c.visible && SDL_HasIntersection(&client, &now)) return true;
  }
  return false;
}

void SdlWindow::Refresh(uint32_t nowMs) {
  if (outerWidth_ > 0 && !frameKnown_) {
    const WindowFrame frame = FrameNow();
    if (IsKnown(frame)) {
      frameKnown_ = true;
      int w = 0, h = 0;
      SDL_GetWindowSize(window_, &w, &h);
      if (w == fitted_.x && h == fitted_.y) FitOuterSize(frame);  // a size the player chose stays
    }
  }
  if (!shown_ || !renderer_ || (changed_.empty() && !exposed_)) return;
  if (draws_ > 0 && nowMs - lastDraw_ < kFrameMs) return;
  if (!exposed_ && !AChangeIsInView()) {
    // Out of sight; a later resize exposes the window and shows them.
    for (ControlId id : changed_) controls_[size_t(id)].changed = false;
    changed_.clear();
    return;
  }
  lastDraw_ = nowMs;
  exposed_ = false;
  for (ControlId id : changed_) controls_[size_t(id)].changed = false;
  changed_.clear();
  Draw();
}

void SdlWindow::Draw() {
  SetColour(renderer_, kBackground);
  SDL_RenderClear(renderer_);
  for (ControlId id : lowerOrder_) DrawControl(controls_[size_t(id)]);
  for (ControlId id : upperOrder_) DrawControl(controls_[size_t(id)]);
  SDL_RenderPresent(renderer_);
  ++draws_;
}

void SdlWindow::DrawControl(Control& c) {
  c.drawn = SDL_Rect{0, 0, 0, 0};
  if (!c.visible) return;
  const SDL_Rect box = Rect(c);
  c.drawn = box;
  switch (c.layout.kind) {
    case ControlKind::Rectangle:
      SetColour(renderer_, SDL_Color{c.layout.colour.r, c.layout.colour.g, c.layout.colour.b, 255});
      SDL_RenderFillRect(renderer_, &box);
      break;
    case ControlKind::Circle:
      SetColour(renderer_, SDL_Color{c.layout.colour.r, c.layout.colour.g, c.layout.colour.b, 255});
      FillCircle(renderer_, box);
      break;
    case ControlKind::TextBox:
      SetColour(renderer_, kBoxFill);
      SDL_RenderFillRect(renderer_, &box);
      SetColour(renderer_, kBoxBorder);
      SDL_RenderDrawRect(renderer_, &box);
      DrawText(c, box, kTextBoxPadding, true);
      break;
    case ControlKind::Label:
      DrawText(c, box, 0, false);
      break;
  }
}

void SdlWindow::DrawText(Control& c, const SDL_Rect& box, int padding, bool centred) {
  if (!font_) return;
  if (c.textureStale) {
    if (c.texture) SDL_DestroyTexture(c.texture);
    c.texture = nullptr;
    c.textureStale = false;
    if (!c.text.empty()) {
      TTF_Font* font = FontFitting(c.text, box.w - 2 * padding);
      if (SDL_Surface* s = TTF_RenderUTF8_Blended(font, c.text.c_str(), kTextColour)) {
        c.texture = SDL_CreateTextureFromSurface(renderer_, s);
        SDL_FreeSurface(s);
      }
    }
  }
  if (!c.texture) return;
  int tw = 0, th = 0;
  SDL_QueryTexture(c.texture, nullptr, nullptr, &tw, &th);
  const SDL_Rect inner = padding == 0 ? box
                                      : SDL_Rect{box.x + padding, box.y + 1,
                                                 std::max(0, box.w - 2 * padding),
                                                 std::max(0, box.h - 2)};
  const int y = centred ? inner.y + (inner.h - th) / 2 : box.y;
  const SDL_Rect dst{inner.x, y, tw, th};
  SDL_RenderSetClipRect(renderer_, &inner);  // what even the smallest size cannot fit is cut
  SDL_RenderCopy(renderer_, c.texture, nullptr, &dst);
  SDL_RenderSetClipRect(renderer_, nullptr);
}

TTF_Font* SdlWindow::FontFitting(const std::string& text, int width) {
  int w = 0, h = 0;
  if (TTF_SizeUTF8(font_, text.c_str(), &w, &h) != 0 || w <= width || w <= 0) return font_;
  const int pixels = std::max(kSmallestPixels, fontPixels_ * width / w);
  if (pixels >= fontPixels_) return font_;
  auto it = smallerFonts_.find(pixels);
  if (it == smallerFonts_.end()) {
    TTF_Font* font = TTF_OpenFont(fontPath_.c_str(), pixels);
    if (!font) return font_;
    it = smallerFonts_.emplace(pixels, font).first;
  }
  return it->second;
}

}  // namespace platform::sdl
