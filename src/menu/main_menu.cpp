// The spoken main menu. The menu has no picture: the music circles the
// listener, rain and thunder play, and the items are spoken as they are
// reached. Choosing to start leaves for a new game; exit and Escape say
// farewell and end the program.
#include "menu/main_menu.h"

#include "audio/announcer.h"
#include "audio/placement.h"
#include "audio/playback.h"
#include "audio/sound_bank.h"
#include "audio/sound_device.h"
#include "audio/sound_files.h"
#include "audio/spoken_help.h"
#include "game/game_flow.h"
#include "game/game_record.h"
#include "input/input_devices.h"
#include "menu/menu_music.h"
#include "menu/sound_tour.h"
#include "platform/key_codes.h"
#include "platform/platform.h"
#include "platform/wake_plan.h"
#include "shell/game_state.h"
#include "zombie/ambience.h"

uint8_t MenuChoice = 0;
float MenuMusicAngle = 0;
int32_t MenuMusicStepTime = 0;

namespace {

constexpr int32_t kMusicStepMs = 100;
constexpr float kMusicStepDegrees = 18.0f;
constexpr float kFullTurn = 360.0f;

// The music takes one step on the first pass that finds more than 100 ms
// since the last one. 360 is followed by 0 (the same direction), so once a
// turn the music holds its place for a step.
void StepMenuMusic() {
  if (!Due(MenuMusicStepTime, kMusicStepMs)) return;
  if (MenuMusicAngle < kFullTurn)
    MenuMusicAngle += kMusicStepDegrees;
  else
    MenuMusicAngle = 0.0f;
  PlaceMenuMusic(MenuMusicAngle);
  MenuMusicStepTime = AsTick(TickNow());
}

// The farewell is heard to its end over silence.
void SayFarewell() {
  StopMenuMusic();
  StopAllSounds();
  PlaySoundHi(SoundFile::MenuExiting, 1);
}

void EnterMenu() {
  // An Escape that ended a level is not seen again here.
  KeyState[kKeyEscape] = 0;
  KeyLatch[kKeyEscape] = kFalse;
  LevelActive = kFalse;

  PlaceListenerAt(kMenuCentre, kMenuCentre, 0.0f);
  PlaceAt(MenuMusic, kMenuCentre, kMenuCentre);
  PlayLooped(MenuMusic);
  PlaySoundHi(SoundFile::MenuStartPrompt, 1);
  PlayLooped(RainLoopSound);
}

// The item's name takes the voice from the spoken help.
void AnnounceItem() {
  StopSpokenHelp();
  AnnouncementHi(MenuChoice == 0 ? SoundFile::MenuStartItem : SoundFile::MenuExitItem);
}

// L opens the tour of the sounds; coming back, the menu's music and rain
// resume and the current item is spoken again. With no tour in the pack, L
// does nothing.
void OfferSoundTour() {
  if (!LatchedPress(kKeyL)) return;
  if (!RunSoundTour()) return;
  PlayLooped(MenuMusic);
  PlayLooped(RainLoopSound);
  AnnounceItem();
}

}  // namespace

void MainMenuLoop() {
  EnterMenu();
  Flag running = kTrue;
  while (running == kTrue) {
    PollKeyboard();
    platform::YieldBetweenPasses();
    RefreshDeviceCaps();
    StepMenuMusic();
    UpdateAmbience();

    // No latch on the arrows: the announcement waits for every key to be
    // released before it speaks, which gives one move per press.
    if (KeyDown(kKeyUp) || KeyDown(kKeyDown)) {
      MenuChoice = MenuChoice == 0 ? 1 : 0;
      AnnounceItem();
    }

    if (LatchedPress(kKeyReturn)) {
      if (MenuChoice == 0) {
        StopMenuMusic();
        NewGame();  // leaves the menu for good
      } else {
        SayFarewell();
        running = kFalse;
        platform::Current().EndProgram(0);
      }
    }

    OfferSoundTour();
    OfferBestGame();
    UpdateSpokenHelp();

    // Escape has no latch: held into the menu, it leaves on the first pass.
    if (KeyDown(kKeyEscape)) {
      SayFarewell();
      running = kFalse;
      platform::Current().EndProgram(0);
    }
  }
}
