// The pack's table: names exactly as the game reads them.
#include "pack.h"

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

std::string Two(int n) { return "0" + std::to_string(n); }

}  // namespace

const std::vector<PackEntry>& PackEntries() {
  static const std::vector<PackEntry> entries = [] {
    std::vector<PackEntry> e;
    auto fx = [&](const std::string& name, Role role, std::function<Sound()> make) {
      e.push_back({"sounds/" + name + ".wav", role, std::move(make)});
    };
    auto say = [&](const std::string& path, const std::string& text) {
      e.push_back({path, Role::kSpeech, [text] { return Speak(text); }});
    };

    // Positional and plain effects (the loops among them are marked by their makers).
    fx("locator", Role::kBeacon, LocatorPulse);
    fx("ammobox", Role::kBeacon, AmmoBoxHum);
    fx("rainloop", Role::kAmbience, RainLoop);
    fx("zwalk", Role::kCreature, ZombieWalk);
    for (int i = 0; i < 4; ++i) {
      fx("walk" + Two(i + 1), Role::kFootstep, [i] { return Walk(i); });
      fx("mud" + Two(i + 1), Role::kFootstep, [i] { return Mud(i); });
      fx("howl" + Two(i + 1), Role::kCreature, [i] { return ZombieHowl(i); });
    }
    for (int i = 0; i < 3; ++i) {
      fx("thunder" + Two(i + 1), Role::kThunder, [i] { return Thunder(i); });
      fx("shotgun_shell" + std::to_string(i + 1), Role::kPlayerCue, [i] { return ShotgunShell(i); });
    }
    for (int i = 0; i < 2; ++i) {
      fx("Zombie_hit" + Two(i + 1), Role::kCreature, [i] { return ZombieHit(i); });
      fx("vocal" + Two(i + 1), Role::kCreature, [i] { return ZombieVocal(i); });
      fx("boss_injured" + Two(i + 1), Role::kCreature, [i] { return BossInjured(i); });
    }
    fx("shotgun_fire", Role::kWeapon, ShotgunFire);
    fx("respawn", Role::kPlayerCue, Respawn);
    fx("horseq", Role::kAmbience, Horse);
    fx("voices", Role::kAmbience, Voices);
    fx("Zombie_death", Role::kCreature, ZombieDeath);
    fx("mon_attack", Role::kCreature, BossAttack);
    fx("mon_appear", Role::kCreature, BossAppear);
    fx("mon_disappear", Role::kCreature, BossDisappear);
    fx("boss_death", Role::kCreature, BossDeath);
    fx("get_ammo", Role::kPlayerCue, GetAmmo);
    fx("reload_ammo", Role::kPlayerCue, ReloadAmmo);
    fx("turn180", Role::kPlayerCue, Turn180);
    fx("shotgun_empty", Role::kPlayerCue, ShotgunEmpty);
    fx("hitside", Role::kPlayerCue, HitSide);
    fx("hurt", Role::kPlayerCue, Hurt);
    fx("player_hit", Role::kPlayerCue, PlayerHit);
    fx("player_death", Role::kPlayerCue, PlayerDeath);

    // Spoken cues.
    say("sounds/no_ammo.wav", "No ammo.");
    say("sounds/locator_on.wav", "Locator on.");
    say("sounds/locator_off.wav", "Locator off.");
    say(SoundFile::ZombieLevel, SpokenTextOf(SoundFile::ZombieLevel));
    say(SoundFile::BossLevel, SpokenTextOf(SoundFile::BossLevel));
    for (const char* d : {"north", "east", "south", "west"})
      say(std::string("sounds/") + d + ".wav", std::string(d) + ".");

    // The announcer's numbers.
    const std::string digits = "sounds/alphanumerics/";
    for (int i = 1; i <= 19; ++i) say(digits + std::to_string(i) + ".wav", std::string(kNumberWords[i]) + ".");
    for (int t = 2; t <= 9; ++t) say(digits + std::to_string(t) + "0.wav", std::string(kTensWords[t]) + ".");
    for (const char* w : {"hundred", "thousand", "million", "zero"}) say(digits + w + ".wav", std::string(w) + ".");
    e.push_back({digits + "delimiter.wav", Role::kPause, DelimiterPause});

    // The menu.
    for (const char* line : {SoundFile::MenuStartPrompt, SoundFile::MenuExitItem, SoundFile::MenuExiting,
                             SoundFile::MenuGameOver})
      say(line, SpokenTextOf(line));

    // Music.
    e.push_back({"music/ambience.wav", Role::kMusic, AmbienceMusic});
    e.push_back({"music/action.wav", Role::kMusic, ActionMusic});
    e.push_back({"music/menu.wav", Role::kMusic, MenuMusic});

    // The tour's and the help's words, which a pack may leave out.
    for (PackEntry& words : LearnWordEntries()) e.push_back(std::move(words));
    return e;
  }();
  return entries;
}

}  // namespace soundgen
