// The tally of the running game, its summary, and the best game so far. The
// best is read from the platform once, when first needed, so a run in which
// no game ends never touches it.
#include "game/game_record.h"

#include <cstdlib>
#include <sstream>

#include "audio/learn_files.h"
#include "audio/spoken_help.h"
#include "audio/spoken_lines.h"
#include "platform/platform.h"

// Keeps one running tally from StartTally to EndOfGame, while the shooting and player-hit code
// raises its counters directly. EndOfGame closes the tally, weighs it against the stored best,
// writes it out as text if it wins and then speaks it. The stored text goes out through TallyText
// and comes back through ParseTally, so the two must agree on field names. Each spoken line
// carries both its text and the list of recordings that say the same thing.
GameTally ThisGame;
Flag GameRunning = kFalse;
int32_t GameStartedAt = 0;

namespace {

constexpr uint32_t kMsPerSecond = 1000;
constexpr uint32_t kSecondsPerMinute = 60;

std::optional<GameTally> BestGame;
// Kept apart from BestGame because an empty BestGame can also mean the record was read and held no
// usable tally; that result is remembered too.
bool bestRead = false;

// Hands out a reference to BestGame itself, so a later assignment to BestGame shows through it.
const std::optional<GameTally>& Best() {
  if (!bestRead) {
    bestRead = true;
    BestGame = ParseTally(platform::Current().ReadRecord());
  }
  return BestGame;
}

std::string File(const Learn::Phrase& p) { return Learn::PhraseFile(p); }

// "Zombies killed: 12." said as the label's recording, then the number's.
SpokenLine Figure(const Learn::Phrase& label, uint32_t n) {
  SpokenLine line{std::string(label.text) + ": " + std::to_string(n) + ".", {File(label)}};
  for (std::string& word : NumberWords(int32_t(n))) line.words.push_back(std::move(word));
  return line;
}

// Whole seconds, rounded down, and minutes only when there are some: 125000 ms gives 125 s, said
// as 2 minutes and 5 seconds, while 900 ms gives 0 seconds. Minutes are not folded into hours.
SpokenLine TimeLine(uint32_t ms) {
  const uint32_t seconds = ms / kMsPerSecond;
  const uint32_t minutes = seconds / kSecondsPerMinute;
  SpokenLine line{std::string(Learn::Summary::kTime.text) + ":", {File(Learn::Summary::kTime)}};
  auto add = [&](uint32_t n, const Learn::Phrase& unit) {
    line.text += " " + std::to_string(n) + " " + unit.text;
    for (std::string& word : NumberWords(int32_t(n))) line.words.push_back(std::move(word));
    line.words.push_back(File(unit));
  };
  if (minutes > 0) add(minutes, Learn::Summary::kMinutes);
  add(seconds % kSecondsPerMinute, Learn::Summary::kSeconds);
  line.text += ".";
  return line;
}

SpokenLine Said(const Learn::Phrase& p) { return {p.text, {File(p)}}; }

std::vector<SpokenLine> Figures(const GameTally& t) {
  using namespace Learn::Summary;
  return {Figure(kLevel, uint32_t(t.Level)), Figure(kZombies, t.ZombiesKilled), Figure(kBosses, t.BossesKilled),
          Figure(kShots, t.ShotsFired),      Figure(kHits, t.Hits),             Figure(kLives, t.LivesLost),
          TimeLine(t.PlayedMs)};
}

// The screen reader, or the pack's words; a pack without them is silent.
bool CanSpeakSummaries() { return ScreenReaderSpeaks() || LearnFilesPresent(SummaryWordFiles()); }

// Digits only, since strtoull alone would accept a sign or leading blanks. Ten digits are enough
// for 4294967295 and cannot overflow the 64-bit result, so the limit test is reliable. `out` is
// untouched on failure.
bool ReadField(const std::string& value, uint32_t limit, uint32_t& out) {
  if (value.empty() || value.find_first_not_of("0123456789") != std::string::npos || value.size() > 10) return false;
  const unsigned long long n = std::strtoull(value.c_str(), nullptr, 10);
  if (n > limit) return false;
  out = uint32_t(n);
  return true;
}

}  // namespace

void StartTally() {
  ThisGame = GameTally{};
  ThisGame.Level = LevelNumber;
  GameStartedAt = AsTick(platform::Current().TickCount());
  GameRunning = kTrue;
}

// Level 3 without a kill beats level 2 with 40. A full tie is not better, so the earlier best
// stays.
bool BetterGame(const GameTally& a, const GameTally& b) {
  if (a.Level != b.Level) return a.Level > b.Level;
  return a.ZombiesKilled + a.BossesKilled > b.ZombiesKilled + b.BossesKilled;
}

std::string TallyText(const GameTally& t) {
  std::ostringstream out;
  out << "level " << t.Level << "\nzombies " << t.ZombiesKilled << "\nbosses " << t.BossesKilled << "\nshots "
      << t.ShotsFired << "\nhits " << t.Hits << "\nlives " << t.LivesLost << "\nms " << t.PlayedMs << "\n";
  return out.str();
}

// Fields may come in any order and unknown names are skipped, but a line without a space, a
// repeated or bad value, or a missing field rejects the whole text. Empty text fails because no
// field was seen.
std::optional<GameTally> ParseTally(const std::string& text) {
  struct Field {
    const char* name;
    // Each limit is the largest value the tally's member holds, so the narrowing casts below lose
    // nothing.
    uint32_t limit;
    uint32_t value = 0;
    bool seen = false;
  } fields[] = {{"level", INT16_MAX}, {"zombies", UINT16_MAX}, {"bosses", UINT16_MAX}, {"shots", UINT32_MAX},
                {"hits", UINT32_MAX}, {"lives", UINT16_MAX},   {"ms", UINT32_MAX}};
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    const size_t space = line.find(' ');
    if (space == std::string::npos) return std::nullopt;
    const std::string name = line.substr(0, space);
    for (Field& f : fields)
      if (name == f.name) {
        if (f.seen || !ReadField(line.substr(space + 1), f.limit, f.value)) return std::nullopt;
        f.seen = true;
      }
  }
  for (const Field& f : fields)
    if (!f.seen) return std::nullopt;
  GameTally t;
  // Fields are picked by position, so the table's order must match these indexes.
  t.Level = int16_t(fields[0].value);
  t.ZombiesKilled = uint16_t(fields[1].value);
  t.BossesKilled = uint16_t(fields[2].value);
  t.ShotsFired = fields[3].value;
  t.Hits = fields[4].value;
  t.LivesLost = uint16_t(fields[5].value);
  t.PlayedMs = fields[6].value;
  return t;
}

std::vector<SpokenLine> SummaryLines(const GameTally& t, bool newBest) {
  std::vector<SpokenLine> lines{Said(Learn::Summary::kIntro)};
  for (SpokenLine& line : Figures(t)) lines.push_back(std::move(line));
  if (newBest) lines.push_back(Said(Learn::Summary::kNewBest));
  return lines;
}

std::vector<SpokenLine> BestGameLines(const std::optional<GameTally>& best) {
  if (!best) return {Said(Learn::Summary::kNoBest)};
  std::vector<SpokenLine> lines{Said(Learn::Summary::kBest)};
  for (SpokenLine& line : Figures(*best)) lines.push_back(std::move(line));
  return lines;
}

void EndOfGame() {
  if (GameRunning == kFalse) return;
  // Cleared before anything is spoken, so a second call finds no running game and returns.
  GameRunning = kFalse;
  LevelActive = kFalse;  // no shot while the summary is spoken
  // Only ever raises the level: a LevelNumber already reset to 0 leaves the highest one in place.
  if (LevelNumber > ThisGame.Level) ThisGame.Level = LevelNumber;
  ThisGame.PlayedMs = uint32_t(Elapsed(platform::Current().TickCount(), GameStartedAt));
  const std::optional<GameTally>& best = Best();
  // Must be settled before BestGame is overwritten, because `best` refers to that same object.
  const bool newBest = !best || BetterGame(ThisGame, *best);
  if (newBest) {
    // The record is not read again in this run, so the copy in memory has to change along with the
    // stored one.
    BestGame = ThisGame;
    platform::Current().WriteRecord(TallyText(ThisGame));
  }
  // Comes after the record is written, so a new best is kept even when it cannot be spoken.
  if (!CanSpeakSummaries()) return;
  SpeakLines(SummaryLines(ThisGame, newBest));
  WaitForInterruptKeysUp();  // the key that cut it short is not seen again by the menu
}

void OfferBestGame() {
  if (!LatchedPress(kKeyB)) return;
  if (!CanSpeakSummaries()) return;
  // Reached only past both checks, so this is where the record is first read if no game has ended
  // yet.
  SpeakLines(BestGameLines(Best()));
}
