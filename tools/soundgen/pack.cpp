// The pack's makers, one for each row of the game's sound table
// (audio/sound_files.h), keyed by the game's names for its files.
#include "pack.h"

#include <map>
#include <stdexcept>

#include "audio/sound_files.h"
#include "audio/spoken_texts.h"
#include "learn_words.h"
#include "sounds.h"
#include "speech.h"

namespace soundgen {
namespace {

const char* const kNumberWords[] = {"",        "one",     "two",       "three",    "four",
                                    "five",    "six",     "seven",     "eight",    "nine",
                                    "ten",     "eleven",  "twelve",    "thirteen", "fourteen",
                                    "fifteen", "sixteen", "seventeen", "eighteen", "nineteen"};
const char* const kTensWords[] = {"", "", "twenty", "thirty", "forty", "fifty", "sixty", "seventy", "eighty", "ninety"};

struct Maker {
  std::string file;
  Role role;
  std::function<Sound()> make;
};

// What makes each of the game's files, by the game's own names, in the order
// they are made: the speech made for a text depends on what was spoken before
// it (reordering the words changes their bytes), so the order is kept.
std::vector<Maker> Makers() {
  namespace sf = SoundFile;
  using sf::Family;
  std::vector<Maker> m;
  auto fx = [&](const std::string& file, Role role, std::function<Sound()> make) {
    m.push_back({file, role, std::move(make)});
  };
  auto say = [&](const std::string& file, const std::string& text) {
    fx(file, Role::kSpeech, [text] { return Speak(text); });
  };
  // Every member of a family, made by its index.
  auto members = [&](Family family, Role role, Sound (*make)(int)) {
    for (int i = 0; i < sf::FamilySize(family); ++i)
      fx(sf::FamilyFile(family, i), role, [make, i] { return make(i); });
  };

  // Positional and plain effects (the loops among them are marked by their makers).
  fx(sf::Locator, Role::kBeacon, LocatorPulse);
  fx(sf::AmmoBox, Role::kBeacon, AmmoBoxHum);
  fx(sf::RainLoop, Role::kAmbience, RainLoop);
  fx(sf::ZombieWalk, Role::kCreature, ZombieWalk);
  members(Family::Walk, Role::kFootstep, Walk);
  members(Family::Mud, Role::kFootstep, Mud);
  members(Family::Howl, Role::kCreature, ZombieHowl);
  members(Family::Thunder, Role::kThunder, Thunder);
  members(Family::ShotgunShell, Role::kPlayerCue, ShotgunShell);
  members(Family::ZombieHit, Role::kCreature, ZombieHit);
  members(Family::ZombieVocal, Role::kCreature, ZombieVocal);
  members(Family::BossInjured, Role::kCreature, BossInjured);
  fx(sf::ShotgunFire, Role::kWeapon, ShotgunFire);
  fx(sf::Respawn, Role::kPlayerCue, Respawn);
  fx(sf::Horse, Role::kAmbience, Horse);
  fx(sf::Voices, Role::kAmbience, Voices);
  fx(sf::ZombieDeath, Role::kCreature, ZombieDeath);
  fx(sf::BossAttack, Role::kCreature, BossAttack);
  fx(sf::BossAppear, Role::kCreature, BossAppear);
  fx(sf::BossDisappear, Role::kCreature, BossDisappear);
  fx(sf::BossDeath, Role::kCreature, BossDeath);
  fx(sf::GetAmmo, Role::kPlayerCue, GetAmmo);
  fx(sf::ReloadAmmo, Role::kPlayerCue, ReloadAmmo);
  fx(sf::Turn180, Role::kPlayerCue, Turn180);
  fx(sf::ShotgunEmpty, Role::kPlayerCue, ShotgunEmpty);
  fx(sf::HitSide, Role::kPlayerCue, HitSide);
  fx(sf::Hurt, Role::kPlayerCue, Hurt);
  fx(sf::PlayerHit, Role::kPlayerCue, PlayerHit);
  fx(sf::PlayerDeath, Role::kPlayerCue, PlayerDeath);

  // Spoken cues.
  say(sf::NoAmmo, "No ammo.");
  say(sf::LocatorOn, "Locator on.");
  say(sf::LocatorOff, "Locator off.");
  say(sf::ZombieLevel, SpokenTextOf(sf::ZombieLevel));
  say(sf::BossLevel, SpokenTextOf(sf::BossLevel));
  say(sf::North, "north.");
  say(sf::East, "east.");
  say(sf::South, "south.");
  say(sf::West, "west.");

  // The announcer's numbers.
  for (int i = 1; i <= 19; ++i)
    say(sf::Alphanumeric(std::to_string(i)), std::string(kNumberWords[i]) + ".");
  for (int t = 2; t <= 9; ++t)
    say(sf::Alphanumeric(std::to_string(t) + "0"), std::string(kTensWords[t]) + ".");
  say(sf::Hundred, "hundred.");
  say(sf::Thousand, "thousand.");
  say(sf::Million, "million.");
  say(sf::Zero, "zero.");
  fx(sf::Delimiter, Role::kPause, DelimiterPause);

  // The menu.
  for (const char* line : {sf::MenuStartPrompt, sf::MenuExitItem, sf::MenuExiting, sf::MenuGameOver})
    say(line, SpokenTextOf(line));

  // Music.
  fx(sf::MusicAmbience, Role::kMusic, AmbienceMusic);
  fx(sf::MusicAction, Role::kMusic, ActionMusic);
  fx(sf::MenuMusic, Role::kMusic, MenuMusic);
  return m;
}

}  // namespace

const std::vector<PackEntry>& PackEntries() {
  static const std::vector<PackEntry> entries = [] {
    // Exactly one maker for each row of the game's table: a row without one,
    // a second maker for a row, or a maker for a file the game does not read
    // is a mistake in the list above.
    std::map<std::string, const SoundFile::Row*> rows;
    for (const SoundFile::Row& row : SoundFile::kSounds) rows.emplace(row.file, &row);
    std::vector<PackEntry> e;
    for (Maker& maker : Makers()) {
      const auto row = rows.find(maker.file);
      if (row == rows.end())
        throw std::logic_error("a maker for " + maker.file +
                               ", which the game's sound table lacks (or another maker made)");
      e.push_back({maker.file, maker.role, std::move(maker.make), row->second->looped});
      rows.erase(row);
    }
    if (!rows.empty()) throw std::logic_error("nothing makes " + rows.begin()->first);

    // The tour's and the help's words, which a pack may leave out.
    for (PackEntry& words : LearnWordEntries()) e.push_back(std::move(words));
    return e;
  }();
  return entries;
}

}  // namespace soundgen
