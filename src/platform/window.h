// The one window: a set of controls (text boxes, labels, rectangles, circles)
// laid out in twips, whose text, position, z-order and visibility the game
// sets. The layout itself is the game's (see shell/status_window.cpp).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sound.h"  // WindowHandle

namespace platform {

enum class ControlKind : uint8_t { TextBox, Label, Rectangle, Circle };

struct Colour {
  uint8_t r = 0, g = 0, b = 0;
};

struct ControlLayout {
  std::string name;  // e.g. "txtCaps", "shpAmmoBox(2)"
  ControlKind kind = ControlKind::Label;
  int left = 0, top = 0, width = 0, height = 0;  // twips
  std::string text;                             // text boxes and labels
  Colour colour;                                // shapes
};

struct WindowLayout {
  std::string caption;
  int clientWidth = 0, clientHeight = 0;  // twips, the design-time client area
  std::string fontName;                   // requested face; the backend may stand in
  int fontPoints = 12;
  bool fontBold = true;
  std::vector<ControlLayout> controls;  // a control's id is its index here
};

using ControlId = int;

class Window {
 public:
  virtual ~Window() = default;
  virtual WindowHandle Handle() = 0;
  virtual void Show() = 0;  // modeless, no owner
  virtual void SetOuterSize(int widthTwips, int heightTwips) = 0;
  virtual void SetText(ControlId id, std::string_view text) = 0;
  virtual void SetLeft(ControlId id, int twips) = 0;
  virtual void SetTop(ControlId id, int twips) = 0;
  virtual void BringToFront(ControlId id) = 0;
  virtual void SetVisible(ControlId id, bool visible) = 0;
};

}  // namespace platform
