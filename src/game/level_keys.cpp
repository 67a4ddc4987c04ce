// The level pass's keys, shared by the zombie and the boss level: the spoken
// position, the locator, reloading, the spoken help, walking, the turn-about
// and the lowered ear, with the status figures rewritten between.
#include "game/level_keys.h"

#include "audio/announcer.h"
#include "audio/placement.h"
#include "audio/playback.h"
#include "audio/sound_files.h"
#include "audio/spoken_help.h"
#include "game/ammo.h"
#include "game/helpers.h"
#include "game/movement.h"
#include "input/heading.h"
#include "platform/key_codes.h"
#include "shell/game_state.h"
#include "shell/status_window.h"

namespace {

// Rewritten on every pass, changed or not. The bearing is the one to the
// zombie's last position in the boss level too, which has no zombie of its own.
void ShowFigures() {
  using namespace frmQuillmarsh;
  SetText(txtFacingAngle, AngleToTarget(PlayerX, PlayerY, Zombie.X, Zombie.Y));
  SetText(txtPlayersAngle, PlayerAngle);
  SetText(txtRawAngle, RawAngle);
}

}  // namespace

void HandleLevelKeys(const LevelKeyRules& rules) {
  // A cue that holds the loop holds the walk too: the player stands still first.
  if (LatchedPress(kKeyC)) {
    StandStill();
    DuckMusic();
    SpeakPosition();
    RestoreMusicVolume();
  }
  if (rules.locatorKey && LatchedPress(kKeyE)) {
    StandStill();
    ToggleLocator();
  }
  if (LatchedPress(kKeyR)) {
    // The boss does not wait for the reload to finish, so neither does its loop.
    if (rules.reloadHolds) StandStill();
    Reload(rules.reloadHolds);
  }
  UpdateSpokenHelp();
  if (KeyDown(kKeyW) && !KeyDown(kKeyLeftShift)) WalkForward();

  ShowFigures();

  if (KeyDown(kKeyLeftControl)) {
    if (LatchedPress(kKeyS)) {
      TurnAround();
      PlaySound(SoundFile::Turn180, 0);
    }
    // Held Control lowers the listener to the sounds' plane until the next step.
    PlaceListenerAt(PlayerX, PlayerY, -1.0f);
  } else if (KeyDown(kKeyS) && !KeyDown(kKeyLeftShift)) {
    WalkBackward();
  }
  UpdateListenerVelocity();  // after the walk, so a held key never blips to zero
}
