// Start-up: the status window, sound, input and the player, then the menu.
#include "shell/start_up.h"

#include <algorithm>
#include <map>
#include <cstdio>
#include <string>

#include "audio/error_boxes.h"
#include "audio/learn_files.h"
#include "audio/placement.h"
#include "audio/sound_bank.h"
#include "audio/sound_device.h"
#include "audio/sound_files.h"
#include "audio/sound_path.h"
#include "audio/spoken_help.h"
#include "audio/spoken_lines.h"
#include "game/game_flow.h"
#include "game/mouse_handler.h"
#include "input/input_devices.h"
#include "menu/main_menu.h"
#include "platform/platform.h"
#include "platform/wav_file.h"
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

// The cues are read when they play: one that is a FIFO, a folder or a device
// is refused now, before the menu, not in the middle of play or as the
// player leaves. A missing one is still met where it is played. Each folder
// is listed once, and only a cue its listing does not show as a regular file
// is looked at on its own, so the check costs a few calls, not one a file.
void CheckCueFiles() {
  std::map<std::string, PackFolderListing> listings;  // by the folder's name in the pack
  for (const auto* files : {&GameSoundFiles(), &OptionalSoundFiles()}) {
    for (const std::string& file : *files) {
      const size_t slash = file.rfind('/');
      const std::string folderName = slash == std::string::npos ? "." : file.substr(0, slash);
      auto listing = listings.find(folderName);
      if (listing == listings.end()) listing = listings.emplace(folderName, ListPackFolder(folderName)).first;
      if (listing->second.state == PackFolderListing::kMissing) continue;
      std::string name = file.substr(slash + 1);
      for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
      if (listing->second.state == PackFolderListing::kListed && !listing->second.notRegular.count(name))
        continue;
      try {
        platform::CheckSoundFileKind(SoundFilePath(file));
      } catch (const std::exception& failure) {
        FailOneShot("StartMenu", file, AsSoundError(failure));
      }
    }
  }
}

}  // namespace

void InitSound() {
  OpenSoundDevice();
  FacingVector = Vec3f{0, -1, 0};  // north
  // Top up, as every later orientation: a downward top would mirror left
  // and right until the first mouse turn.
  UpdateListenerOrientation();
  MusicTrack = kAmbienceMusic;
  // Without any pack the first file's box would name one place only.
  if (FindPackFolder().empty()) FailNoSoundPack();
  LoadSounds();
}

void InitGame() {
  ChooseVoice();
  frmQuillmarsh::Show();
  InitSound();
  // The screen reader says the tour and the help from their texts.
  if (const std::string note = ScreenReaderSpeaks() ? "" : MissingLearnFilesNote(); !note.empty())
    std::fprintf(stderr, "%s\n", note.c_str());
  InitInput(DirectXEvent8_DXCallback);  // the mouse handler reaches input from here
  ResetPlayer();
  std::copy(std::begin(kMudPatch), std::end(kMudPatch), MudTemplate);
}

void StartMenu() {
  CreateSoundBuffer3D44k(MenuMusic, SoundFile::MenuMusic);
  CheckCueFiles();
  const int32_t now = AsTick(TickNow());
  MenuMusicStepTime = now;
  AmbientLastTick = now;
  AmbientInterval = kMenuFirstThunderMs;
  RunDispatcher(Place::Menu);
}
