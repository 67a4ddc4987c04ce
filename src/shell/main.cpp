// The entry point: the player's options, start-up, then the game's places;
// after an error that ended the menu, the window stays until it is closed.
// --record journals the run; --replay plays a journal back instead.
#include <cstdio>
#include <exception>

#include "audio/sound_bank.h"
#include "audio/sound_files.h"
#include "audio/sound_path.h"
#include "platform/comfort_platform.h"
#include "platform/journal/recording_platform.h"
#include "platform/openal/openal_device.h"
#include "platform/sdl/sdl_platform.h"
#include "platform/speech/message_speech.h"
#include "platform/speech/speech_dispatcher_reader.h"
#include "shell/journal_session.h"
#include "shell/options.h"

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
  if (const std::string problem = JournalOptionsProblem(options); !problem.empty()) {
    std::fprintf(stderr, "%s\n", problem.c_str());
    return 2;
  }
  // A device that is not there is a bad value, said before any window opens.
  const bool usesSoundDevice = options.replay.empty() || options.realTime;
  if (usesSoundDevice && !options.device.empty() && !OpenALDeviceExists(options.device)) {
    std::fprintf(stderr, "%s\n", UnknownDeviceMessage(options.device, ListOpenALDevices()).c_str());
    return 2;
  }
  const OpenALOutputChoice output{options.device, options.hrtf};
  if (!options.replay.empty()) {
    const std::string folder = options.pack.empty() ? platform::OwnExecutableFolder() : options.pack;
    return ReplaySession(options, folder, [output] { return OpenOpenALDevice(output); }, ShutdownOpenAL,
                         [folder] { return SoundFilePathBeside(folder, SoundFile::Delimiter); });
  }

  std::unique_ptr<platform::Platform> real = CreateSdlPlatform();
  if (!real) return 1;  // the reason is already on stderr
  UseInstalledOpenALConfig(real->ExecutableFolder());
  SetPackFolder(options.pack);  // a chosen pack is the only place looked in
  platform::ComfortSettings comforts;
  comforts.openSoundDevice = [output] { return OpenOpenALDevice(output); };
  comforts.packFolder = options.pack;
  comforts.masterStep = options.masterVolume;
  comforts.musicStep = options.musicVolume;
  comforts.rumble = options.rumble;
  // Found below the journal: the comforts' own lookups are none of the game's reads.
  comforts.tickFile = [folder = real->ExecutableFolder()] {
    return SoundFilePathBeside(folder, SoundFile::Delimiter);
  };
  comforts.speakThroughService = SayThroughSpeechService;
  comforts.stopServiceSpeech = StopSpeechServiceMessage;
  comforts.writeSpeechFile = WriteFliteSpeechFile;
  if (options.screenReader) {
    std::string why;
    comforts.screenReader = OpenSpeechDispatcherReader(why);
    if (!comforts.screenReader)
      std::fprintf(stderr, "quillmarsh: the screen reader did not answer (%s); the recorded voice speaks\n",
                   why.c_str());
  }
  platform::ComfortPlatform game(*real, comforts);
  platform::Platform* host = &game;
  std::unique_ptr<journal::RecordingPlatform> recorder;
  if (!options.record.empty()) {
    try {
      recorder = std::make_unique<journal::RecordingPlatform>(
          game, options.record, GameVersion(),
          [&game] { return journal::VolumeSteps{game.masterStep(), game.musicStep()}; }, options.force);
    } catch (const journal::NotAJournal& e) {
      std::fprintf(stderr, "quillmarsh: %s\n", e.what());
      return 2;
    } catch (const std::exception& e) {
      std::fprintf(stderr, "quillmarsh: %s\n", e.what());
      return 1;
    }
    host = recorder.get();  // directly under the game: it journals what the game reads
  }
  platform::Install(host);
  RunGame();
}
