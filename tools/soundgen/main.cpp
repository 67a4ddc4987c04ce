// soundgen FOLDER [NAME...]: writes the game's default sound pack into FOLDER
// (sounds/, sounds/alphanumerics/, music/, menu/). Same source, same bytes.
// With names, only the files whose paths contain one of them (for working on
// a few sounds without waiting for the whole pack).
#include <cstdio>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "ends.h"
#include "levels.h"
#include "pack.h"
#include "wav_writer.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_FOLDER [NAME...]\n", argv[0]);
    return 2;
  }
  const std::filesystem::path root = argv[1];
  size_t files = 0, bytes = 0;
  const std::vector<soundgen::PackEntry>* entries = nullptr;
  try {
    entries = &soundgen::PackEntries();
  } catch (const std::exception& e) {  // the makers and the game's table disagree
    std::fprintf(stderr, "soundgen: %s\n", e.what());
    return 1;
  }
  for (const soundgen::PackEntry& entry : *entries) {
    bool wanted = argc == 2;
    for (int i = 2; i < argc; ++i) wanted = wanted || entry.path.find(argv[i]) != std::string::npos;
    if (!wanted) continue;
    try {
      soundgen::Sound sound = entry.make();
      if (sound.rate != soundgen::kFxRate) throw std::runtime_error("not at the pack's rate");
      if (sound.loop != entry.looped)
        throw std::runtime_error(entry.looped ? "the game loops it, but its maker made no loop"
                                              : "its maker made a loop the game plays once");
      for (soundgen::Signal& channel : sound.channels) soundgen::BandLimit(channel, sound.loop);
      soundgen::Level(sound, entry.role);
      if (!sound.loop) {
        // A loop runs on through its join; a one-shot dies away.
        const bool words = entry.role == soundgen::Role::kSpeech;
        const soundgen::EndShape& end = words ? soundgen::kWordEnd : soundgen::kEffectEnd;
        // Fading or shortening moves the level a little: level once more.
        for (int pass = 0; pass < 2; ++pass) {
          const bool faded = soundgen::EndCleanly(sound, end);
          if (words) soundgen::DropTrailingSilence(sound);
          if (pass == 0 && (faded || words)) soundgen::Level(sound, entry.role);
        }
      }
      if (sound.loop) soundgen::RotateToQuietestJoin(sound);
      const std::filesystem::path path = root / entry.path;
      std::filesystem::create_directories(path.parent_path());
      soundgen::WriteWav(path.string(), sound);
      ++files;
      bytes += std::filesystem::file_size(path);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "soundgen: %s: %s\n", entry.path.c_str(), e.what());
      return 1;
    }
  }
  std::printf("soundgen: wrote %zu files, %.1f MB, into %s\n", files, double(bytes) / 1e6, root.string().c_str());
  return 0;
}
