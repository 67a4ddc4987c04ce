// Sound packs made by the tests: silent WAV files of chosen lengths in a
// fresh temporary folder, and a fixture that installs the fake platform on it.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "fake/fake_platform.h"

namespace fake {

// Every file the game reads (the names a real pack must hold).
const std::vector<std::string>& AllPackFiles();

// A fresh folder under the system's temporary folder, removed on destruction.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Writes a silent 8 kHz mono 16-bit file of the given length.
void WriteSilentWav(const std::string& path, uint32_t durationMs, int channels = 1);

// Writes the whole pack: loops and music 1000 ms, other files 200 ms, unless
// `durations` names a file ("sounds/hurt.wav") with its own length.
void WritePack(const std::string& folder, const std::map<std::string, uint32_t>& durations = {});

// A test with a pack and the fake platform installed. Each test runs in its
// own process, so the shared game state starts from zero.
class GameTest : public ::testing::Test {
 protected:
  GameTest();
  ~GameTest() override;

  // Runs `body` until the virtual clock passes `untilMs`, the program ends or
  // `body` returns. Returns true when the program ended (see p.endStatus).
  bool RunFor(uint32_t untilMs, const std::function<void()>& body);
  // The ticks at which `file` was started, in order.
  std::vector<uint32_t> PlayTicks(const std::string& file) const;

  TempFolder folder;
  std::unique_ptr<FakePlatform> platformOwner;
  FakePlatform& p;
};

}  // namespace fake
