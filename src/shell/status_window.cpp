// PLACEHOLDER: replaced when its subsystem lands.
#include "shell/status_window.h"

namespace frmQuillmarsh {
const platform::WindowSpec& Layout() { static platform::WindowSpec spec; return spec; }
void Show() {}
platform::WindowHandle Handle() { return 0; }
void SetText(Control, std::string_view) {}
void SetText(Control, int32_t) {}
void SetText(Control, float) {}
void SetLeft(Control, float) {}
void SetTop(Control, float) {}
void BringToFront(Control) {}
void SetVisible(Control, bool) {}
}  // namespace frmQuillmarsh
std::string NumberText(int32_t v) { return std::to_string(v); }
std::string NumberText(float v) { return std::to_string(v); }
