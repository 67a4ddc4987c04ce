// Reading the generated pack for its tests: where it is, which files the game
// reads, how each is meant to be used, and R128 measurements of a file.
#pragma once

#include <string>
#include <vector>

#include "platform/wav_file.h"
#include "soundgen/loudness_targets.h"

namespace packtest {

std::string PackDir();
std::string PackPath(const std::string& name);

// The game's own list of files; fails the calling test loudly when empty.
std::vector<std::string> GameFiles();

// How the game uses a file, judged by its name.
soundgen::Role RoleOf(const std::string& name);
bool IsLoop(const std::string& name);        // played looping: must join seamlessly
bool IsPositional(const std::string& name);  // placed in 3D: must be mono
bool MayBeLong(const std::string& name);     // music, loops and the long ambient cues

// The header's bits per sample (the decoder widens 8-bit data to 16).
int BitsPerSample(const std::string& path);

struct Measured {
  double lufs;          // integrated
  double momentaryMax;  // loudest 400 ms, LUFS
  double truePeakDb;
  double samplePeakDb;
};
// The level the plan sets for a role, in its own measure.
double LevelFor(const Measured& m, soundgen::LevelBy by);

// Integrated and momentary loudness; clips shorter than the shortest measure are measured
// as the clip followed by silence up to that length.
Measured MeasureLoudness(const platform::PcmSound& pcm);

std::vector<uint8_t> ReadBytes(const std::string& path);

}  // namespace packtest
