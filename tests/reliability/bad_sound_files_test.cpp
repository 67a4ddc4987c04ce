// A sound pack with a broken file anywhere: every kind of damage, at table
// entries of each kind and at one-shot cues, ends in the right message box
// and a clean, non-zero exit; never a crash, a hang or a menu.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

#include "fake/test_pack.h"
#include "platform/wav_file.h"
#include "shell/game_state.h"
#include "shell/start_up.h"

namespace {

using fake::GameTest;

std::vector<uint8_t> GoodWav() {
  platform::PcmSound pcm;
  pcm.channels = 1;
  pcm.sampleRate = 8000;
  pcm.samples.assign(800, 1000);
  return platform::EncodeWav(pcm);
}

void Put16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
  b[at] = uint8_t(v), b[at + 1] = uint8_t(v >> 8);
}
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
}

struct Damage {
  const char* name;
  std::function<void(const std::string& path)> apply;
  bool notAPlainFile = false;  // refused at start-up, wherever the file is read
};

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::filesystem::remove_all(path);
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              std::streamsize(bytes.size()));
}

std::function<void(const std::string&)> Edited(std::function<void(std::vector<uint8_t>&)> edit) {
  return [edit](const std::string& path) {
    auto b = GoodWav();
    edit(b);
    WriteBytes(path, b);
  };
}

const std::vector<Damage>& Corpus() {
  static const std::vector<Damage> corpus = {
      {"missing", [](const std::string& p) { std::filesystem::remove(p); }},
      {"zero bytes", [](const std::string& p) { WriteBytes(p, {}); }},
      {"directory", [](const std::string& p) {
         std::filesystem::remove(p);
         std::filesystem::create_directory(p);
       }, true},
      {"truncated header", Edited([](auto& b) { b.resize(30); })},
      {"truncated data", Edited([](auto& b) { b.resize(b.size() - 101); })},
      {"data size larger than the file", Edited([](auto& b) { Put32(b, 40, 0x7FFFFFF0u); })},
      {"zero channels", Edited([](auto& b) { Put16(b, 22, 0); })},
      {"zero sample rate", Edited([](auto& b) { Put32(b, 24, 0); })},
      {"absurd sample rate", Edited([](auto& b) { Put32(b, 24, 0xFFFFFFFFu); })},
      {"float encoding", Edited([](auto& b) { Put16(b, 20, 3); })},
      {"ADPCM encoding", Edited([](auto& b) { Put16(b, 20, 2); })},
      {"random bytes", [](const std::string& p) {
         std::mt19937 rng(7);
         std::vector<uint8_t> b(3000);
         for (auto& x : b) x = uint8_t(rng());
         WriteBytes(p, b);
       }},
  };
  return corpus;
}

// Where a broken file is met, the keys that lead there, and how the first
// box it gives begins.
struct Site {
  const char* file;
  const char* firstBoxStart;
  std::vector<int> keysAfterStart;  // pressed 1.5 s apart once the menu runs
  bool readAtStartUp = true;        // a table entry; else a cue, read when it plays
};

const std::vector<Site>& Sites() {
  static const std::vector<Site> sites = {
      {"sounds/locator.wav", "CreateSoundBuffer3D: ", {}},     // the first 3D entry
      {"sounds/walk01.wav", "Error #", {}},                    // a 2D entry
      {"sounds/boss_injured02.wav", "CreateSoundBuffer3D: ", {}},  // the last entry
      {"music/menu.wav", "CreateSoundBuffer3D44k: ", {}},
      {"menu/mnuStartDemo.wav", "Error: ", {}, false},                 // the entry prompt
      {"menu/mnuexitdemo.wav", "AnnouncementHi: ", {kKeyDown}, false},  // a spoken item
      {"sounds/alphanumerics/20.wav", "Error: ", {kKeyReturn, kKeyC}, false},  // speech in a level
  };
  return sites;
}

class BadSoundFiles : public GameTest,
                      public ::testing::WithParamInterface<std::tuple<size_t, size_t>> {};

TEST_P(BadSoundFiles, EndWithTheirMessageAndAnExit) {
  const Site& site = Sites()[std::get<0>(GetParam())];
  const Damage& damage = Corpus()[std::get<1>(GetParam())];
  SCOPED_TRACE(std::string(site.file) + ": " + damage.name);
  damage.apply(folder.path() + "/" + site.file);
  uint32_t at = 3000;
  for (int key : site.keysAfterStart) {
    p.KeyPressAt(at, key, 100);
    at += 2500;
  }
  const bool ended = RunFor(120000, [] {
    InitGame();
    StartMenu();
  });
  ASSERT_TRUE(ended) << "the program did not end";
  EXPECT_NE(*p.endStatus, 0);
  ASSERT_FALSE(p.messageBoxes.empty());
  EXPECT_EQ(p.messageBoxes[0].first, kAppTitle);
  // A cue that is not a plain file is refused by start-up's check of them all.
  const bool refusedAtStartUp = damage.notAPlainFile && !site.readAtStartUp;
  const std::string firstBoxStart = refusedAtStartUp ? "Error: " : site.firstBoxStart;
  EXPECT_EQ(p.messageBoxes[0].second.rfind(firstBoxStart, 0), 0u) << p.messageBoxes[0].second;
  if (refusedAtStartUp) {
    EXPECT_NE(p.messageBoxes[0].second.find("StartMenu: "), std::string::npos) << p.messageBoxes[0].second;
  }
  EXPECT_NE(p.messageBoxes[0].second.find(site.file), std::string::npos) << p.messageBoxes[0].second;
}

std::string CaseName(const ::testing::TestParamInfo<std::tuple<size_t, size_t>>& info) {
  std::string name = std::string(Sites()[std::get<0>(info.param)].file) + "_" +
                     Corpus()[std::get<1>(info.param)].name;
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Corpus, BadSoundFiles,
                         ::testing::Combine(::testing::Range<size_t>(0, Sites().size()),
                                            ::testing::Range<size_t>(0, Corpus().size())),
                         CaseName);

}  // namespace
