// The level loop: each pass yields, polls the keyboard and leaves on Escape,
// then runs the level's creatures, the ammo boxes, the thunder, the level's
// cues and the keys, in that order.
#include "game/level_loop.h"

#include "audio/placement.h"
#include "audio/playback.h"
#include "audio/sound_device.h"
#include "game/ammo.h"
#include "game/game_record.h"
#include "game/movement.h"
#include "input/input_devices.h"
#include "platform/key_codes.h"
#include "platform/wake_plan.h"
#include "shell/game_state.h"
#include "shell/transition.h"
#include "zombie/ambience.h"

void RunLevelLoop(const LevelPassParts& parts) {
  for (;;) {
    platform::YieldBetweenPasses();
    PollKeyboard();
    if (KeyDown(kKeyEscape)) LeaveLevelForMenu();
    LevelActive = kTrue;
    RefreshDeviceCaps();

    parts.creatures();
    CheckAmmoBoxes();
    UpdateAmmoBoxVolumes();
    UpdateAmbience();
    if (parts.cues) parts.cues();

    HandleLevelKeys(parts.keys);
  }
}

void LeaveLevelForMenu() {
  StopAllSounds();
  StandStill();  // Escape may come mid-stride; the menu's music must not be bent by it
  EndOfGame();
  SpeakMainMenu();
}
