// The entry point: the player's options, start-up, then the game's places;
// after an error that ended the menu, the window stays until it is closed.
#include <cstdio>
#include <exception>

#include "audio/sound_bank.h"
#include "platform/comfort_platform.h"
#include "platform/openal/openal_device.h"
#include "platform/sdl/sdl_platform.h"
#include "platform/speech/message_speech.h"
#include "shell/dispatcher.h"
#include "shell/options.h"
#include "shell/start_up.h"

int main(int argc, char** argv) {
  Options options;
  try {
    options = ReadOptions(argc, argv, SettingsFilePath());
  } catch (const OptionError& e) {
    std::fprintf(stderr, "%s\n", e.message.c_str());
    return 2;
  }
  if (options.help) return std::fputs(HelpText().c_str(), stdout) < 0;
  if (options.version) return std::fputs(VersionText().c_str(), stdout) < 0;
  if (options.listDevices) {
    for (const std::string& name : ListOpenALDevices()) std::printf("%s\n", name.c_str());
    return 0;
  }

  std::unique_ptr<platform::Platform> real = CreateSdlPlatform();
  if (!real) return 1;  // the reason is already on stderr
  platform::ComfortSettings comforts;
  comforts.openSoundDevice = [choice = OpenALOutputChoice{options.device, options.hrtf}] {
    return OpenOpenALDevice(choice);
  };
  comforts.packFolder = options.pack;
  comforts.masterStep = options.masterVolume;
  comforts.musicStep = options.musicVolume;
  comforts.tickFile = [] { return SoundFilePath("sounds/alphanumerics/delimiter.wav"); };
  comforts.speakThroughService = SayThroughSpeechService;
  comforts.writeSpeechFile = WriteFliteSpeechFile;
  platform::ComfortPlatform game(*real, comforts);
  platform::Install(&game);
  try {
    InitGame();
    StartMenu();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quillmarsh: %s\n", e.what());
    game.EndProgram(1);
  }
  PumpUntilClosed();  // closing the window ends the program
}
