// Start-up: the status window, sound, input and the player, then the menu.
#include "shell/start_up.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "audio/sound_bank.h"
#include "audio/sound_device.h"
#include "audio/sound_files.h"
#include "audio/spoken_help.h"
#include "game/game_flow.h"
#include "game/mouse_handler.h"
#include "input/input_devices.h"
#include "menu/main_menu.h"
#include "platform/platform.h"
#include "shell/dispatcher.h"
#include "shell/game_state.h"
#include "shell/status_window.h"
#include "zombie/ambience.h"

namespace {

// One mud patch, 10 cells wide and 8 tall, row by row: 2 mud, 0 ground.
constexpr uint8_t kMudPatch[80] = {
    0, 0, 2, 2, 2, 2, 2, 0, 0, 0,  //
    0, 2, 2, 2, 2, 2, 2, 2, 2, 0,  //
    2, 2, 2, 2, 2, 2, 2, 2, 2, 2,  //
    2, 2, 2, 2, 2, 2, 2, 2, 2, 2,  //
    2, 2, 2, 2, 2, 2, 2, 2, 2, 2,  //
    2, 2, 2, 2, 2, 2, 2, 2, 2, 2,  //
    0, 2, 2, 0, 2, 2, 2, 2, 0, 0,  //
    0, 0, 0, 0, 0, 2, 2, 0, 0, 0,  //
};


}  // namespace

void InitGame() {
  frmQuillmarsh::Show();
  InitSound();
  if (const std::string note = MissingLearnFilesNote(); !note.empty()) std::fprintf(stderr, "%s\n", note.c_str());
  InitInput(DirectXEvent8_DXCallback);  // the mouse handler reaches input from here
  ResetPlayer();
  std::copy(std::begin(kMudPatch), std::end(kMudPatch), MudTemplate);
}

void StartMenu() {
  CreateSoundBuffer3D44k(MenuMusic, SoundFile::MenuMusic);
  const int32_t now = AsTick(TickNow());
  MenuMusicStepTime = now;
  AmbientLastTick = now;
  AmbientInterval = kMenuFirstThunderMs;
  RunDispatcher(Place::Menu);
}
