// The pack in play: every cue a player must act on is heard in the mix the
// game plays it in, judged by the mix check (one session, rendered once, for
// all the targets below).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>

#include "audio/sound_files.h"
#include "mix/mix_check.h"

namespace {

using mixcheck::Cue;
using mixcheck::Row;

constexpr double kWalkAt20 = 0.20, kWalkAt10 = 0.40;
constexpr double kBeaconShare = 0.30;
constexpr double kBeaconBalanceDb = 15.0;  // "energy on both sides": the weaker side no further below
constexpr double kCryShare = 0.25;
constexpr double kWordShare = 0.50;

std::string PackDir() {
  const char* other = std::getenv("QUILLMARSH_PACK_DIR");
  return other && *other ? other : QUILLMARSH_PACK_DIR;
}

const mixcheck::Results& Check() {
  static const mixcheck::Results results = [] {
    mixcheck::Results r = mixcheck::RunMixCheck(PackDir());
    mixcheck::PrintTable(r.rows, stdout);
    return r;
  }();
  return results;
}

std::vector<Row> RowsOf(Cue cue, const std::string& sceneStart = "") {
  std::vector<Row> rows;
  for (const Row& r : Check().rows)
    if (r.listening.cue == cue && r.listening.scene.rfind(sceneStart, 0) == 0) rows.push_back(r);
  return rows;
}

TEST(PackInTheMix, TheWalkingLoopIsHeardAt20And10CellsInEveryDirection) {
  struct Case {
    int cells;
    double share;
  };
  for (const Case c : {Case{20, kWalkAt20}, Case{10, kWalkAt10}}) {
    int scenes = 0;
    for (const Row& r : RowsOf(Cue::kWalkingLoop, "zombie " + std::to_string(c.cells) + " cells ")) {
      SCOPED_TRACE(r.listening.scene);
      ++scenes;
      EXPECT_GT(r.judgement.cells, 0) << "the walking loop did not sound";
      EXPECT_GE(r.judgement.Share(), c.share);
    }
    EXPECT_EQ(scenes, 3) << c.cells << " cells: in front, beside and behind";
  }
}

// The locator sounds a cell from the player wherever the player is; the
// boxes hum from their corners, so the hum is judged where a player walking
// to a box stands, ten cells from it (from the middle of the field all four
// are 28 cells away, where the game's own fall-off leaves the hum some 29 LU
// under the mix: that scene is in the table, not among the targets).
TEST(PackInTheMix, TheLocatorAndTheAmmoHumAreHeardOnBothSidesOf1500Hz) {
  struct Case {
    Cue cue;
    std::string scene;
  };
  const Case cases[] = {{Cue::kLocator, "locator on, at the middle"},
                        {Cue::kLocator, "locator on, 10 cells from its box"},
                        {Cue::kAmmoHum, "locator on, 10 cells from its box"}};
  for (const Case& c : cases) {
    const std::vector<Row> rows = RowsOf(c.cue, c.scene);
    SCOPED_TRACE(std::string(mixcheck::CueName(c.cue)) + ", " + c.scene);
    ASSERT_EQ(rows.size(), 1u);
    const mixcheck::Judgement& j = rows[0].judgement;
    EXPECT_GE(j.Share(), kBeaconShare);
    EXPECT_GE(j.LowShare(), kBeaconShare) << "below 1.5 kHz, where time differences place it";
    EXPECT_GE(j.HighShare(), kBeaconShare) << "above 1.5 kHz, where level differences place it";
    EXPECT_LE(std::fabs(j.lowMinusHighDb), kBeaconBalanceDb);
  }
}

TEST(PackInTheMix, EveryHitAndDeathCryIsHeardInTheHalfSecondAfterItsShot) {
  int hits = 0, deaths = 0;
  std::set<std::string> files;
  for (const Cue cue : {Cue::kHitCry, Cue::kDeathCry}) {
    for (const Row& r : RowsOf(cue, "shots")) {
      SCOPED_TRACE(r.listening.scene + ", " + r.listening.file + " at " + std::to_string(r.listening.from));
      (cue == Cue::kHitCry ? hits : deaths) += 1;
      files.insert(r.listening.file);
      EXPECT_GE(r.judgement.Share(), kCryShare);
    }
  }
  EXPECT_EQ(hits, 4);
  EXPECT_EQ(deaths, 2);
}

TEST(PackInTheMix, EveryWordCSaysIsHeardOverTheLevel) {
  std::set<std::string> said;
  for (const Row& r : RowsOf(Cue::kSpokenWords, "C at")) {
    SCOPED_TRACE(r.listening.scene + ": " + r.listening.file);
    said.insert(r.listening.file);
    EXPECT_GE(r.judgement.Share(), kWordShare);
  }
  // The spots cover every word C can say on the field.
  std::vector<std::string> words = {SoundFile::North, SoundFile::East, SoundFile::South, SoundFile::West};
  for (int n = 1; n <= 19; ++n) words.push_back(SoundFile::Alphanumeric(std::to_string(n)));
  for (int n = 20; n <= 40; n += 10) words.push_back(SoundFile::Alphanumeric(std::to_string(n)));
  for (const std::string& w : words) EXPECT_TRUE(said.count(w)) << w << " was never said";
}

// The targets hold with the scene's own masking in the mix: rain, the
// music, the beacons and a roll of thunder in every zombie and locator scene.
TEST(PackInTheMix, TheScenesHoldRainMusicBeaconsAndThunder) {
  const mixcheck::Session& s = Check().session;
  int scenes = 0;
  for (const Row& r : Check().rows) {
    const Cue cue = r.listening.cue;
    if (cue != Cue::kWalkingLoop && cue != Cue::kLocator) continue;
    SCOPED_TRACE(r.listening.scene);
    ++scenes;
    bool thunder = false;
    for (const fake::SoundCall& c : s.calls)
      if (c.op == "play" && SoundFile::FamilyOf(c.file) == SoundFile::Family::Thunder &&
          c.tick >= r.listening.from && c.tick < r.listening.to)
        thunder = true;
    EXPECT_TRUE(thunder);
    for (const char* file : {SoundFile::RainLoop, SoundFile::AmmoBox}) {
      bool on = false;
      for (const fake::SoundCall& c : s.calls)
        if (c.op == "play" && c.file == file && c.tick < r.listening.from) on = true;
      EXPECT_TRUE(on) << file;
    }
  }
  EXPECT_EQ(scenes, 14);  // twelve zombie scenes, two with the locator
}

}  // namespace
