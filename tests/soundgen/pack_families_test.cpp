// Families whose members differ: the variants of a family (the four steps,
// the three shells, the howls...) are told apart by timbre, measured as the
// mean distance between their MFCC frames. Every pair within a family must
// be at least half as far apart as the family is from its nearest neighbour
// family (a quarter still lets one recipe at two pitches through), so no
// variant is the same recipe at another pitch. And kindred calls hang
// together: the zombie's attack calls nearer each other than to its howls,
// its hit cries nearer each other than to the boss's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <stdexcept>

#include "pack_reader.h"
#include "spectrum.h"

namespace {

using Timbre = std::vector<std::vector<double>>;

struct Family {
  const char* name;
  std::vector<std::string> files;
};

const std::vector<Family>& Families() {
  static const std::vector<Family> families = {
      {"walk", {"sounds/walk01.wav", "sounds/walk02.wav", "sounds/walk03.wav", "sounds/walk04.wav"}},
      {"mud", {"sounds/mud01.wav", "sounds/mud02.wav", "sounds/mud03.wav", "sounds/mud04.wav"}},
      {"shells", {"sounds/shotgun_shell1.wav", "sounds/shotgun_shell2.wav", "sounds/shotgun_shell3.wav"}},
      {"thunder", {"sounds/thunder01.wav", "sounds/thunder02.wav", "sounds/thunder03.wav"}},
      {"howls", {"sounds/howl01.wav", "sounds/howl02.wav", "sounds/howl03.wav", "sounds/howl04.wav"}},
      {"vocals", {"sounds/vocal01.wav", "sounds/vocal02.wav"}},
      {"zombie hits", {"sounds/Zombie_hit01.wav", "sounds/Zombie_hit02.wav"}},
      {"boss cries", {"sounds/boss_injured01.wav", "sounds/boss_injured02.wav"}},
      // The boss's other calls, each of which must be its own sound too.
      {"boss calls", {"sounds/mon_appear.wav", "sounds/mon_attack.wav", "sounds/mon_disappear.wav",
                      "sounds/boss_death.wav"}},
  };
  return families;
}

const Timbre& TimbreOf(const std::string& name) {
  static std::map<std::string, Timbre> cache;
  auto it = cache.find(name);
  if (it == cache.end()) {
    const platform::PcmSound pcm = platform::LoadWavFile(packtest::PackPath(name));
    it = cache.emplace(name, packtest::Mfcc(packtest::MonoOf(pcm), pcm.sampleRate)).first;
  }
  return it->second;
}

double Between(const Family& a, const Family& b) {
  double sum = 0;
  int pairs = 0;
  for (const std::string& x : a.files)
    for (const std::string& y : b.files) sum += packtest::TimbreDistance(TimbreOf(x), TimbreOf(y)), ++pairs;
  return sum / pairs;
}

TEST(SoundPackFamilies, TimbreDistanceSeparatesUnlikeSounds) {
  // The measure itself: a file is at distance 0 from itself, a shell is far
  // from a howl, and the two are symmetric.
  const Timbre& shell = TimbreOf("sounds/shotgun_shell1.wav");
  const Timbre& howl = TimbreOf("sounds/howl01.wav");
  EXPECT_DOUBLE_EQ(packtest::TimbreDistance(shell, shell), 0.0);
  EXPECT_DOUBLE_EQ(packtest::TimbreDistance(shell, howl), packtest::TimbreDistance(howl, shell));
  EXPECT_GT(packtest::TimbreDistance(shell, howl), 5.0);
}

TEST(SoundPackFamilies, EveryVariantPairDiffersByHalfTheDistanceToTheNearestFamily) {
  for (const Family& family : Families()) {
    double nearest = HUGE_VAL;
    const char* neighbour = "";
    for (const Family& other : Families()) {
      if (&other == &family) continue;
      const double d = Between(family, other);
      if (d < nearest) nearest = d, neighbour = other.name;
    }
    for (size_t i = 0; i < family.files.size(); ++i)
      for (size_t j = i + 1; j < family.files.size(); ++j) {
        const double d = packtest::TimbreDistance(TimbreOf(family.files[i]), TimbreOf(family.files[j]));
        std::printf("%-12s %-26s %-26s %5.1f (%.2f of %.1f to %s)\n", family.name, family.files[i].c_str(),
                    family.files[j].c_str(), d, d / nearest, nearest, neighbour);
        EXPECT_GE(d, 0.5 * nearest) << family.files[i] << " and " << family.files[j] << " are near-copies";
      }
  }
}

double Distance(const std::string& a, const std::string& b) {
  return packtest::TimbreDistance(TimbreOf(a), TimbreOf(b));
}

const Family& FamilyNamed(const std::string& name) {
  for (const Family& f : Families())
    if (name == f.name) return f;
  throw std::logic_error("no family " + name);
}

// The pair of a two-member family against every member of another: the
// pair must be nearer each other than either is to any of the other's.
struct Apart {
  double pair;
  double nearestOther;
  std::string nearestA, nearestB;
};
Apart PairAgainst(const Family& pair, const Family& other) {
  Apart a{Distance(pair.files[0], pair.files[1]), HUGE_VAL, "", ""};
  for (const std::string& x : pair.files)
    for (const std::string& y : other.files)
      if (Distance(x, y) < a.nearestOther) a.nearestOther = Distance(x, y), a.nearestA = x, a.nearestB = y;
  return a;
}

TEST(SoundPackFamilies, KindredCallsAreNearerEachOtherThanToTheirNeighbours) {
  // A player learns a family by ear: the zombie's two attack calls belong
  // together against its howls, and its two hit cries against the boss's.
  struct Case {
    const char* pair;
    const char* other;
  } cases[] = {{"vocals", "howls"}, {"zombie hits", "boss cries"}};
  for (const Case& c : cases) {
    const Apart a = PairAgainst(FamilyNamed(c.pair), FamilyNamed(c.other));
    std::printf("%-12s apart %5.1f; nearest of the %s %5.1f (%s to %s)\n", c.pair, a.pair, c.other, a.nearestOther,
                a.nearestA.c_str(), a.nearestB.c_str());
    EXPECT_LT(a.pair, a.nearestOther) << "the " << c.pair << " are nearer the " << c.other << " than each other";
  }
}

}  // namespace
