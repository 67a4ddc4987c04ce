// The tour of the sounds and the spoken help on the fake platform: L opens
// the tour from the menu, the arrows wrap, Return says an entry and plays its
// cue the way it is placed, Escape comes back to the menu's item; F1 speaks
// the help in the menu and in a level, and moving on stops it; a pack without
// the words stays silent.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "audio/learn_files.h"
#include "audio/spoken_help.h"
#include "fake/test_pack.h"
#include "menu/main_menu.h"
#include "menu/sound_tour.h"
#include "shell/game_state.h"
#include "shell/start_up.h"

namespace {

constexpr const char* kStartItem = "menu/mnuStartDemo.wav";  // the first item's prompt on disk
constexpr const char* kExitItem = "menu/mnuexitdemo.wav";
constexpr const char* kMenuMusic = "music/menu.wav";
constexpr const char* kRain = "sounds/rainloop.wav";
constexpr uint32_t kWordsMs = 300;

const std::string kIntro = Learn::PhraseFile(Learn::kTourIntro);

int IndexOf(const char* id) {
  for (int i = 0; i < Learn::kEntryCount; ++i)
    if (std::string(Learn::kEntries[i].id) == id) return i;
  ADD_FAILURE() << "no tour entry " << id;
  return 0;
}

class SoundTour : public fake::GameTest {
 protected:
  // The tour's and the help's words; without the summary's, a game left for
  // the menu goes there at once, as these tests expect.
  void WriteWords() {
    for (const auto* files : {&TourWordFiles(), &HelpWordFiles()})
      for (const auto& name : *files) fake::WriteSilentWav(folder.path() + "/" + name, kWordsMs);
  }
  void WriteAllWords() {
    for (const auto& name : OptionalSoundFiles()) fake::WriteSilentWav(folder.path() + "/" + name, kWordsMs);
  }
  bool Play(uint32_t untilMs) {
    return RunFor(untilMs, [] {
      InitGame();
      StartMenu();
    });
  }
  // Files played from `from` on, in order.
  std::vector<std::string> PlayedSince(uint32_t from) const {
    std::vector<std::string> files;
    for (const auto& c : p.calls)
      if (c.op == "play" && c.tick >= from) files.push_back(c.file);
    return files;
  }
  bool IsPlaying(const std::string& file) const {
    fake::FakeBuffer* b = p.BufferOf(file);
    return b && b->GetStatus() != 0;
  }
};

// One case a test: ctest runs each in its own process, so the game's state
// starts from zero.
struct Leaving {
  bool onExitItem;
  int leaveKey;
  const char* item;
};
void PrintTo(const Leaving& c, std::ostream* out) { *out << c.item << (c.leaveKey == kKeyL ? " by L" : " by Escape"); }
class SoundTourLeaving : public SoundTour, public ::testing::WithParamInterface<Leaving> {};

TEST_P(SoundTourLeaving, LOpensItFromEitherItemAndLeavingBringsBackTheMenuSpeakingThatItem) {
  const Leaving& c = GetParam();
  WriteWords();
  if (c.onExitItem) p.KeyPressAt(1500, kKeyDown);
  p.KeyPressAt(2000, kKeyL);
  p.KeyDownAt(4000, c.leaveKey);
  p.KeyUpAt(4300, c.leaveKey);  // held: the menu must not take Escape as its own
  EXPECT_FALSE(Play(6000)) << "the program ended";
  const auto intro = PlayTicks(kIntro);
  ASSERT_EQ(intro.size(), 1u);
  EXPECT_GE(intro[0], 2000u);
  EXPECT_LT(intro[0], 2010u);
  const auto items = PlayTicks(c.item);
  ASSERT_FALSE(items.empty());
  // Escape is one of the keys the menu's announcements wait for; L is not.
  const uint32_t spokenFrom = c.leaveKey == kKeyEscape ? 4300 : 4000;
  EXPECT_GE(items.back(), spokenFrom) << "spoken once the key is up";
  EXPECT_LT(items.back(), spokenFrom + 10);
  EXPECT_EQ(MenuChoice, c.onExitItem ? 1 : 0);
  // The music and rain stopped for the tour and came back.
  const auto music = PlayTicks(kMenuMusic);
  ASSERT_EQ(music.size(), 2u);
  EXPECT_GE(music[1], 4000u);
  EXPECT_TRUE(IsPlaying(kMenuMusic));
  EXPECT_TRUE(IsPlaying(kRain));
  EXPECT_TRUE(p.CallsOf("rewind", kMenuMusic).empty()) << "the music continues where it stopped";
  // Facing the player's way, upright, for the tour; then the menu's own
  // orientation again.
  std::vector<fake::SoundCall> before, during;
  for (const auto& turn : p.CallsOf("listener.orientation")) (turn.tick < 2000 ? before : during).push_back(turn);
  ASSERT_FALSE(before.empty());
  ASSERT_EQ(during.size(), 2u);
  EXPECT_EQ(during[0].values, (std::vector<double>{0, -1, 0, 0, 0, 1}));
  EXPECT_GE(during[1].tick, 4000u);
  EXPECT_EQ(during[1].values, before.back().values);
}

INSTANTIATE_TEST_SUITE_P(Cases, SoundTourLeaving,
                         ::testing::Values(Leaving{false, kKeyEscape, kStartItem},
                                           Leaving{true, kKeyEscape, kExitItem},
                                           Leaving{true, kKeyL, kExitItem}),
                         [](const auto& info) {
                           return std::string(info.param.onExitItem ? "ExitItem" : "StartItem") +
                                  (info.param.leaveKey == kKeyL ? "ByL" : "ByEscape");
                         });

TEST_F(SoundTour, TheArrowsWrapAndANewGroupIsNamedBeforeItsFirstEntry) {
  WriteWords();
  p.KeyPressAt(2000, kKeyL);      // intro, then the first group and entry: until about 2900
  p.KeyPressAt(3000, kKeyUp);     // wraps to the last entry, in the last group
  p.KeyPressAt(4000, kKeyDown);   // wraps back to the first
  p.KeyPressAt(5000, kKeyDown);   // the second entry, same group: no group name
  Play(6000);
  const Learn::Entry& first = Learn::kEntries[0];
  const Learn::Entry& second = Learn::kEntries[1];
  const Learn::Entry& last = Learn::kEntries[Learn::kEntryCount - 1];
  EXPECT_EQ(PlayedSince(2000),
            (std::vector<std::string>{kIntro, Learn::GroupFile(Learn::kGroups[first.group]), Learn::NameFile(first),
                                      Learn::GroupFile(Learn::kGroups[last.group]), Learn::NameFile(last),
                                      Learn::GroupFile(Learn::kGroups[first.group]), Learn::NameFile(first),
                                      Learn::NameFile(second)}));
  EXPECT_EQ(TourIndex, 1);
}

// Each point on the cue's circle as degrees clockwise from the listener's
// front (north at the start: the listener looks along (0, -1)).
std::vector<double> BearingsOf(const std::vector<fake::SoundCall>& positions) {
  std::vector<double> bearings;
  for (const auto& c : positions) {
    const double dx = c.values[0] / 3 - 25, dy = c.values[1] / 3 - 25;
    EXPECT_NEAR(std::hypot(dx, dy), 2.0, 1e-3) << "two cells from the listener";
    EXPECT_EQ(c.values[2], -1.0);
    double b = std::atan2(dx, -dy) * 180 / 3.14159265358979;
    bearings.push_back(b < -1e-3 ? b + 360 : b);
  }
  return bearings;
}

TEST_F(SoundTour, ReturnSaysTheNameAndMeaningThenPlaysAPlacedCueAheadThenRoundTheListener) {
  WriteWords();
  const int index = IndexOf("boss_attack");
  const Learn::Entry& entry = Learn::kEntries[index];
  const std::string cue = Learn::CueFile(entry);
  ASSERT_EQ(entry.kind, Learn::CueKind::Positional);
  TourIndex = index;
  p.KeyPressAt(2000, kKeyL);
  p.KeyPressAt(3000, kKeyReturn);
  Play(8000);

  const auto name = PlayTicks(Learn::NameFile(entry));
  const auto meaning = PlayTicks(Learn::MeaningFile(entry));
  const auto plays = PlayTicks(cue);
  ASSERT_EQ(name.size(), 2u);  // on opening, then for Return
  ASSERT_EQ(meaning.size(), 1u);
  ASSERT_EQ(plays.size(), 9u);  // ahead, then eight points round
  EXPECT_GE(name[1], 3000u);
  EXPECT_GE(meaning[0], name[1] + kWordsMs);
  EXPECT_GE(plays[0], meaning[0] + kWordsMs);
  for (size_t i = 1; i < plays.size(); ++i) EXPECT_GE(plays[i], plays[i - 1] + 200) << "each play is heard";

  const auto positions = p.CallsOf("position", cue);
  ASSERT_EQ(positions.size(), 9u);
  const std::vector<double> bearings = BearingsOf(positions);
  EXPECT_NEAR(bearings[0], 0, 1e-3);  // straight ahead first
  for (size_t k = 1; k < 9; ++k) EXPECT_NEAR(bearings[k], k == 8 ? 0 : 45.0 * double(k), 1e-2);
  for (size_t k = 0; k < 9; ++k) EXPECT_LE(positions[k].tick, plays[k]) << "placed before it plays";
  EXPECT_FALSE(IsPlaying(cue));
}

struct LoopCase {
  const char* id;
  bool placed;
};
void PrintTo(const LoopCase& c, std::ostream* out) { *out << c.id; }
class SoundTourLoops : public SoundTour, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(SoundTourLoops, APlacedLoopGoesOnceRoundThenStopsAndAPlainLoopStopsAfterAFewSeconds) {
  const LoopCase& c = GetParam();
  WriteWords();
  const int index = IndexOf(c.id);
  const std::string cue = Learn::CueFile(Learn::kEntries[index]);
  TourIndex = index;
  p.KeyPressAt(2000, kKeyL);
  p.KeyPressAt(3000, kKeyReturn);
  Play(14000);
  std::vector<fake::SoundCall> loops;
  for (const auto& call : p.CallsOf("play", cue))
    if (call.tick >= 3000 && call.values == std::vector<double>{1}) loops.push_back(call);  // not the menu's rain
  ASSERT_EQ(loops.size(), 1u) << "played looping once";
  std::vector<fake::SoundCall> stops;
  for (const auto& call : p.CallsOf("stop", cue))
    if (call.buffer == loops[0].buffer) stops.push_back(call);
  ASSERT_FALSE(stops.empty());
  const uint32_t heard = stops.back().tick - loops[0].tick;
  EXPECT_GE(heard, c.placed ? 6000u : 4000u);
  EXPECT_LE(heard, c.placed ? 6100u : 4100u);
  EXPECT_FALSE(IsPlaying(cue));

  std::vector<fake::SoundCall> placed;
  for (const auto& pos : p.CallsOf("position", cue))
    if (pos.tick >= loops[0].tick - 1) placed.push_back(pos);
  if (!c.placed) {
    EXPECT_TRUE(placed.empty());
    return;
  }
  const std::vector<double> bearings = BearingsOf(placed);
  ASSERT_GT(bearings.size(), 20u);
  EXPECT_NEAR(bearings.front(), 0, 1e-3);
  // Ahead for two seconds, then clockwise once round.
  for (size_t i = 0; i < placed.size(); ++i)
    if (placed[i].tick <= loops[0].tick + 2000) {
      EXPECT_NEAR(bearings[i], 0, 1e-3);
    }
  bool quarters[4] = {false, false, false, false};
  double last = 0;
  for (size_t i = 0; i < bearings.size(); ++i) {
    if (placed[i].tick <= loops[0].tick + 2000) continue;
    quarters[int(bearings[i] / 90) % 4] = true;
    if (bearings[i] > 1) {
      EXPECT_GE(bearings[i], last - 1e-3) << "clockwise";
    }
    last = bearings[i];
  }
  EXPECT_TRUE(quarters[0] && quarters[1] && quarters[2] && quarters[3]) << "round every side";
}

INSTANTIATE_TEST_SUITE_P(Cases, SoundTourLoops,
                         ::testing::Values(LoopCase{"zombie_walk", true}, LoopCase{"rain", false}),
                         [](const auto& info) { return std::string(info.param.id); });

TEST_F(SoundTour, APackWithoutTheWordsMakesLAndF1DoNothing) {
  p.KeyPressAt(2000, kKeyL);
  p.KeyPressAt(2500, kKeyF1);
  p.KeyPressAt(3000, kKeyL);
  Play(4000);
  for (const auto& c : p.calls) {
    EXPECT_EQ(c.file.rfind(Learn::Folder, 0), std::string::npos) << c.op << " " << c.file;
    if (c.tick >= 2000) {
      EXPECT_NE(c.op, "stop") << c.file;
      EXPECT_NE(c.op, "create") << c.file;
    }
  }
  EXPECT_EQ(PlayTicks(kMenuMusic).size(), 1u);
  EXPECT_TRUE(IsPlaying(kMenuMusic));
  EXPECT_TRUE(IsPlaying(kRain));
  EXPECT_FALSE(SpokenHelpPlaying());
}

// The start-up says on stderr how many of the optional words a pack lacks,
// and says nothing when it has them all.
TEST_F(SoundTour, StartUpNotesMissingWordsAsOptionalAndGoesOn) {
  const size_t all = OptionalSoundFiles().size();
  struct Case {
    size_t removed;
    std::string expected;  // "" for no note
  };
  const Case cases[] = {{0, ""}, {1, "1 of the " + std::to_string(all) + " optional"},
                        {all, std::to_string(all) + " of the " + std::to_string(all) + " optional"}};
  for (const Case& c : cases) {
    WriteAllWords();
    for (size_t i = 0; i < c.removed; ++i) std::remove((folder.path() + "/" + OptionalSoundFiles()[i]).c_str());
    testing::internal::CaptureStderr();
    const std::string note = MissingLearnFilesNote();
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(printed, "");
    if (c.expected.empty()) {
      EXPECT_EQ(note, "") << c.removed << " removed";
    } else {
      EXPECT_NE(note.find(c.expected), std::string::npos) << note;
      EXPECT_NE(note.find(Learn::Folder), std::string::npos) << note;
    }
  }
  // At start-up the note goes to stderr and the menu plays on.
  WriteAllWords();
  std::remove((folder.path() + "/" + OptionalSoundFiles()[0]).c_str());
  testing::internal::CaptureStderr();
  EXPECT_FALSE(Play(2000)) << "the program ended";
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("1 of the " + std::to_string(all) + " optional"), std::string::npos) << err;
  EXPECT_TRUE(IsPlaying(kMenuMusic));
}

TEST_F(SoundTour, F1SpeaksTheHelpPhraseByPhraseInTheMenuAndF1AgainStopsIt) {
  WriteWords();
  p.KeyPressAt(2000, kKeyF1);
  p.KeyPressAt(2000 + 3 * kWordsMs + 100, kKeyF1);  // during the fourth phrase
  Play(8000);
  const auto first = PlayTicks(Learn::PhraseFile(Learn::kHelp[0]));
  ASSERT_EQ(first.size(), 1u);
  EXPECT_LT(first[0], 2010u);
  for (int i = 1; i < 4; ++i) {
    const auto next = PlayTicks(Learn::PhraseFile(Learn::kHelp[i]));
    ASSERT_EQ(next.size(), 1u) << i;
    EXPECT_GE(next[0], first[0] + uint32_t(i) * kWordsMs);
    EXPECT_LE(next[0], first[0] + uint32_t(i) * (kWordsMs + 10));
  }
  for (int i = 4; i < Learn::kHelpCount; ++i)
    EXPECT_TRUE(PlayTicks(Learn::PhraseFile(Learn::kHelp[i])).empty()) << "stopped before " << i;
  EXPECT_FALSE(IsPlaying(Learn::PhraseFile(Learn::kHelp[3])));
  EXPECT_FALSE(SpokenHelpPlaying());
  EXPECT_TRUE(IsPlaying(kMenuMusic));  // the menu went on
}

TEST_F(SoundTour, F1InALevelSpeaksWhileTheLevelGoesOnAndEscapeEndsIt) {
  WriteWords();
  p.KeyPressAt(2000, kKeyReturn);  // the level's passes run from about 2400
  p.KeyPressAt(3000, kKeyF1);
  p.KeyDownAt(3200, kKeyW);        // walking goes on under the help
  p.KeyUpAt(4200, kKeyW);
  p.KeyPressAt(4500, kKeyEscape);  // about halfway through the help
  Play(9000);
  const auto help = PlayTicks(Learn::PhraseFile(Learn::kHelp[0]));
  ASSERT_EQ(help.size(), 1u);
  EXPECT_GE(help[0], 3000u);
  EXPECT_LT(help[0], 3010u);
  const auto fifth = PlayTicks(Learn::PhraseFile(Learn::kHelp[4]));
  ASSERT_EQ(fifth.size(), 1u);
  int steps = 0;
  for (const auto& f : PlayedSince(3200))
    if (f.rfind("sounds/walk0", 0) == 0 || f.rfind("sounds/mud0", 0) == 0) ++steps;
  EXPECT_GE(steps, 2) << "the level kept walking while the help spoke";
  for (int i = 0; i < Learn::kHelpCount; ++i)
    for (uint32_t t : PlayTicks(Learn::PhraseFile(Learn::kHelp[i]))) EXPECT_LT(t, 4500u) << i;
  EXPECT_FALSE(SpokenHelpPlaying());
}

// Moving on while the help speaks: to a level, back to the menu, into the
// tour, or to the menu's other item, whose name is heard instead. Then F1
// starts the help again from its first phrase.
struct MovingOn {
  const char* name;
  bool helpInLevel;    // F1 in a level (Return at 2000) rather than in the menu
  int key;             // pressed 100 ms after F1, during the first phrase
  const char* heard;   // what speaks then instead of the help
  int backKey;         // leaves the tour again before F1 comes (0: none)
};
void PrintTo(const MovingOn& c, std::ostream* out) { *out << c.name; }
class SpokenHelpMovingOn : public SoundTour, public ::testing::WithParamInterface<MovingOn> {};

TEST_P(SpokenHelpMovingOn, StopsTheHelpAndF1AgainStartsItFromTheTop) {
  const MovingOn& c = GetParam();
  WriteWords();
  const uint32_t asked = c.helpInLevel ? 3000 : 2000;
  const uint32_t movedOn = asked + 100, again = movedOn + 2500;
  if (c.helpInLevel) p.KeyPressAt(2000, kKeyReturn);
  p.KeyPressAt(asked, kKeyF1);
  p.KeyPressAt(movedOn, c.key);
  if (c.backKey) p.KeyPressAt(movedOn + 1000, c.backKey);
  p.KeyPressAt(again, kKeyF1);
  EXPECT_FALSE(Play(again + 2 * kWordsMs + 100)) << "the program ended";

  const std::string first = Learn::PhraseFile(Learn::kHelp[0]);
  const std::string second = Learn::PhraseFile(Learn::kHelp[1]);
  const auto firstPlays = PlayTicks(first);
  ASSERT_EQ(firstPlays.size(), 2u);
  EXPECT_GE(firstPlays[0], asked);
  EXPECT_LT(firstPlays[0], asked + 10);
  bool cut = false;
  for (const auto& stop : p.CallsOf("stop", first)) cut = cut || (stop.tick >= movedOn && stop.tick < movedOn + 10);
  EXPECT_TRUE(cut) << "the first phrase stops when the player moves on";
  for (int i = 0; i < Learn::kHelpCount; ++i)
    for (uint32_t t : PlayTicks(Learn::PhraseFile(Learn::kHelp[i])))
      EXPECT_TRUE(t < movedOn || t >= again) << Learn::kHelp[i].id << " at " << t;
  const auto heard = PlayTicks(c.heard);
  EXPECT_TRUE(std::any_of(heard.begin(), heard.end(), [&](uint32_t t) { return t >= movedOn && t < again; }))
      << c.heard << " speaks instead";

  // F1 again: from the top, phrase after phrase.
  EXPECT_GE(firstPlays[1], again);
  EXPECT_LT(firstPlays[1], again + 10);
  const auto secondPlays = PlayTicks(second);
  ASSERT_EQ(secondPlays.size(), 1u);
  EXPECT_GE(secondPlays[0], firstPlays[1] + kWordsMs);
  EXPECT_TRUE(SpokenHelpPlaying());
}

INSTANTIATE_TEST_SUITE_P(Cases, SpokenHelpMovingOn,
                         ::testing::Values(MovingOn{"ReturnStartsTheLevel", false, kKeyReturn,
                                                    "sounds/zombie_level.wav", 0},
                                           MovingOn{"DownNamesTheOtherItem", false, kKeyDown, kExitItem, 0},
                                           MovingOn{"LOpensTheTour", false, kKeyL, kIntro.c_str(), kKeyL},
                                           MovingOn{"EscapeLeavesTheLevel", true, kKeyEscape, kStartItem, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
