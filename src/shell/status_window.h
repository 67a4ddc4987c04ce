// The status window frmQuillmarsh: the anchor of the sound and input devices,
// and a debugging display of live figures with a top-down radar.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/sound.h"  // WindowHandle
#include "platform/window.h"

namespace frmQuillmarsh {

// Every control, in the order of the window's layout table. The prefixes say
// the kind: txt a text box, Label a fixed caption, shp a shape on the radar.
enum Control : platform::ControlId {
  txtZombieHealth, txtZombiesLeft, txtBossHealth, txtBossStatus, txtCaps, txtClosest,
  txtRawAngle, txtHealth, txtDirection, txtAccuracy, txtFacingAngle, txtPlayersAngle, txtAtt,
  Label6, Label5, Label4, Label3, Label2, Label1, Label20, Label19, Label18, Label17, Label16,
  Label15,
  shpPlayer, shpZombie, shpBoss, shpMusic, shpAmmoBox0, shpAmmoBox1, shpAmmoBox2, shpAmmoBox3,
  shpCursor, shpInd0, shpInd1, shpFireBall,
  kControlCount
};
inline Control shpAmmoBox(int i) { return Control(shpAmmoBox0 + i); }
inline Control shpInd(int i) { return Control(shpInd0 + i); }

const platform::WindowLayout& Layout();

// Creates the window if needed, shows it and runs its load handler (which
// shrinks it to the 3150 x 460 twips strip).
void Show();
platform::WindowHandle Handle();

void SetText(Control c, std::string_view text);
void SetText(Control c, int32_t value);
void SetText(Control c, float value);
void SetLeft(Control c, float twips);
void SetTop(Control c, float twips);

// The radar draws the field at 200 twips a cell.
inline constexpr float kRadarTwipsPerCell = 200.0f;
// Moves a radar mark to cell (x, y).
void PlaceOnRadar(Control c, float x, float y);
void BringToFront(Control c);
void SetVisible(Control c, bool visible);

}  // namespace frmQuillmarsh

// Plain decimal text: integers as they are, floats with at most seven
// significant digits and no trailing zeros or decimal point.
std::string NumberText(int32_t value);
std::string NumberText(float value);
