// Running the game with a session journal: recording what a run reads, or
// replaying a journal with no window and no sound device.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/platform.h"
#include "shell/options.h"

// Start-up and the game's places on the installed platform; after an error
// that ended the menu, yields until the platform ends the program.
[[noreturn]] void RunGame();

// Why the journal options cannot go together; "" when they can.
std::string JournalOptionsProblem(const Options& options);

// The game on the journal named by options.replay, with the pack in
// `folder`. Returns the exit status only for a journal it cannot replay (the
// message is on stderr); otherwise ends the program itself: 0 when the game
// ended where the recording did, 3 at a divergence, 4 at the end of a journal
// cut short. `openSound` gives the
// real device for --real-time and `closeSound` closes it at the end;
// `tickFile` names the sound of a volume step, which --real-time plays where
// the recorded run changed the player's volume.
int ReplaySession(const Options& options, const std::string& folder,
                  std::function<std::unique_ptr<platform::SoundDevice>()> openSound,
                  std::function<void()> closeSound, std::function<std::string()> tickFile = nullptr);
