// The scripted session: the game runs as it does for a player (its loops,
// timers, volumes and placement), and a hook at every yield only moves the
// player and holds the zombie where each scene needs it, keeps the player
// alive and loaded, forces a roll of thunder into the scenes that must have
// one, and presses the keys and the button.
#include "mix/mix_session.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <utility>

#include "audio/sound_files.h"
#include "game/helpers.h"
#include "game/movement.h"
#include "platform/platform.h"
#include "shell/game_state.h"
#include "shell/start_up.h"

namespace mixcheck {
namespace {

bool StartsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

constexpr float kCentre = 25.0f;
constexpr float kNorth = 270.0f;
constexpr float kZombieStepCells = 0.2f;  // the zombie's step, which the hold allows for
constexpr uint32_t kMenuMs = 4000;        // the menu plays this long before Return
constexpr uint32_t kSettleMs = 1000;      // a moved zombie takes its next step within this
constexpr uint32_t kZombieSceneMs = 5000;
constexpr uint32_t kThunderAtMs = 1500;   // into each scene that must have thunder
constexpr uint32_t kCryWindowMs = 500;    // a cry is judged in this long after its shot
constexpr int16_t kHeldHealth = 1000;     // a zombie that a shot only hurts
constexpr uint32_t kSessionLimitMs = 300000;
constexpr uint32_t kShots[] = {1000, 2500, 4000};  // into a shots scene: hit, hit, kill
constexpr uint8_t kBossRestingState = 4;
constexpr int kLocatorBox = 1;  // the box the locator points to (placement.cpp)  // between two strikes (game_state.h)

// A stretch of the session with its own set-up and what it holds every yield.
struct Stage {
  std::string scene, picture;
  uint32_t durationMs = 0;  // 0: until `done` says so
  std::function<void(uint32_t now)> enter;
  std::vector<Cue> loops;      // cues judged over the whole stretch after the settling
  uint32_t listenFromMs = 0, listenToMs = 0;
};

struct StageSpan {
  std::string scene, picture;
  uint32_t from, to;
};

class Script {
 public:
  explicit Script(fake::FakePlatform& p) : p_(p) {}

  void Build();
  void OnYield();
  const std::vector<StageSpan>& spans() const { return spans_; }
  std::vector<Listening> loopListenings;

 private:
  void MovePlayer(float x, float y, float angle) {
    PlayerX = x, PlayerY = y, PlayerAngle = angle;
    PlacePlayerAnew();
  }
  // The zombie held so that its next step lands on (x, y): a step moves each
  // coordinate a fifth of a cell towards the player's, or away when level.
  void HoldZombieAt(float x, float y) {
    heldX_ = x < PlayerX ? x - kZombieStepCells : x + kZombieStepCells;
    heldY_ = y < PlayerY ? y - kZombieStepCells : y + kZombieStepCells;
    holdZombie_ = true;
  }
  void ThunderIn(uint32_t now, uint32_t ms) {
    AmbientLastTick = int32_t(now);
    AmbientInterval = int32_t(ms);
  }
  void Hold();
  void AddZombieScenes();
  void AddLocatorScene(const std::string& scene, float fromBox);
  void AddSpokenPositions();
  void AddShots(int cells);
  void AddBoss();

  fake::FakePlatform& p_;
  std::vector<Stage> stages_;
  std::vector<StageSpan> spans_;
  size_t current_ = 0;
  uint32_t stageStart_ = 0;
  bool started_ = false;
  bool holdZombie_ = false;
  float heldX_ = 0, heldY_ = 0;
  uint8_t zombiesLeft_ = 10;
  std::map<uint32_t, int16_t> healthAt_;  // from this tick on, the zombie's health is held at
  bool bossShot_ = false;
};

void Script::Hold() {
  if (LevelActive != kTrue) return;
  PlayerHealth = 100;
  ShellsLoaded = 8;
  if (LevelKind != kZombieLevel) return;
  ZombiesActive = kTrue;
  ZombiesLeft = zombiesLeft_;
  Zombie.AttackDamage = 0;
  if (holdZombie_ && Zombie.State == kZombieAlive) Zombie.X = heldX_, Zombie.Y = heldY_;
  auto at = healthAt_.upper_bound(p_.now);
  if (at != healthAt_.begin() && Zombie.State == kZombieAlive) Zombie.Health = std::prev(at)->second;
}

void Script::AddZombieScenes() {
  struct Way {
    Direction direction;
    float dx, dy;  // unit step away from the player, who faces north
  };
  for (const Way way : {Way{Direction::kFront, 0, -1}, Way{Direction::kBeside, 1, 0}, Way{Direction::kBehind, 0, 1}}) {
    for (const int cells : kZombieDistances) {
      Stage s;
      s.scene = "zombie " + std::to_string(cells) + " cells " + DirectionName(way.direction);
      s.picture = "zombie";
      s.durationMs = kZombieSceneMs;
      s.loops = {Cue::kWalkingLoop};
      s.listenFromMs = kSettleMs, s.listenToMs = kZombieSceneMs;
      const float half = float(cells) / 2;
      s.enter = [this, way, half](uint32_t now) {
        // Player and zombie either side of the middle, so both fit the field.
        MovePlayer(kCentre - way.dx * half, kCentre - way.dy * half, kNorth);
        HoldZombieAt(kCentre + way.dx * half, kCentre + way.dy * half);
        ThunderIn(now, kThunderAtMs);
      };
      stages_.push_back(s);
    }
  }
}

// The locator switched on `fromBox` cells from the box it points to (on the
// line to the middle of the field; 0 means at the middle), facing north, the
// zombie 20 cells behind.
void Script::AddLocatorScene(const std::string& scene, float fromBox) {
  constexpr uint32_t kPressMs = 200, kListenFromMs = 1500, kListenToMs = 5500, kOffMs = 5600;
  Stage s;
  s.scene = scene;
  s.picture = "locator";
  s.durationMs = 6500;
  s.loops = {Cue::kLocator, Cue::kAmmoHum};
  s.listenFromMs = kListenFromMs, s.listenToMs = kListenToMs;
  s.enter = [this, fromBox](uint32_t now) {
    float x = kCentre, y = kCentre;
    if (fromBox > 0) {
      const AmmoBox& box = AmmoBoxes[kLocatorBox];
      const float dx = kCentre - box.X, dy = kCentre - box.Y, length = std::hypot(dx, dy);
      x = box.X + dx / length * fromBox, y = box.Y + dy / length * fromBox;
    }
    MovePlayer(x, y, kNorth);
    HoldZombieAt(x, std::min(y + 20, 47.0f));
    ThunderIn(now, 2500);
    p_.KeyPressAt(now + kPressMs, kKeyE);
    p_.KeyPressAt(now + kOffMs, kKeyE);
  };
  stages_.push_back(s);
}

// Spots and headings chosen so that, between them, C says every number word
// from one to forty-nine and every compass word.
void Script::AddSpokenPositions() {
  struct Spot {
    float x, y, angle;
  };
  const Spot spots[] = {{11, 12, 270}, {13, 14, 0},  {15, 16, 90},  {17, 18, 180},
                        {19, 10, 300}, {21, 32, 45}, {43, 34, 135}, {35, 46, 225}, {47, 38, 270}, {29, 40, 0}};
  for (const Spot spot : spots) {
    Stage s;
    s.scene = "C at " + std::to_string(int(spot.x)) + ", " + std::to_string(int(spot.y));
    s.picture = "spoken";
    s.durationMs = 5000;
    s.enter = [this, spot](uint32_t now) {
      MovePlayer(spot.x, spot.y, spot.angle);
      HoldZombieAt(spot.x, std::min(spot.y + 12, 47.0f));
      p_.KeyPressAt(now + 300, kKeyC);
    };
    stages_.push_back(s);
  }
}

void Script::AddShots(int cells) {
  Stage s;
  s.scene = "shots, zombie " + std::to_string(cells) + " cells ahead";
  s.picture = "shots";
  s.durationMs = 6000;
  s.enter = [this, cells](uint32_t now) {
    MovePlayer(kCentre, kCentre, kNorth);
    HoldZombieAt(kCentre, kCentre - float(cells));
    healthAt_[now] = kHeldHealth;
    for (size_t i = 0; i < std::size(kShots); ++i) {
      p_.ClickAt(now + kShots[i]);
      if (i + 1 == std::size(kShots)) {
        healthAt_[now + kShots[i] - 100] = 1;  // this one kills
        healthAt_[now + kShots[i] + 100] = kHeldHealth;
      }
    }
  };
  stages_.push_back(s);
}

// The last zombie killed, the boss level's opening, and the boss until it has
// appeared, wound up, struck and been shot once.
void Script::AddBoss() {
  Stage kill;
  kill.scene = "the last zombie";
  kill.picture = "";
  kill.durationMs = 0;
  kill.enter = [this](uint32_t now) {
    zombiesLeft_ = 0;
    healthAt_[now] = 1;
    p_.ClickAt(now + 300);
  };
  stages_.push_back(kill);
}

void Script::Build() {
  AddZombieScenes();
  AddLocatorScene("locator on, at the middle", 0);
  AddLocatorScene("locator on, 10 cells from its box", 10);
  AddSpokenPositions();
  AddShots(8);
  AddShots(3);
  AddBoss();
}

void Script::OnYield() {
  const uint32_t now = p_.now;
  if (!started_) {
    if (LevelActive != kTrue || LevelKind != kZombieLevel) return;
    started_ = true;
    stageStart_ = now;
    stages_[0].enter(now);
  }
  if (current_ < stages_.size()) {
    Stage& s = stages_[current_];
    if (s.durationMs > 0 && now >= stageStart_ + s.durationMs) {
      spans_.push_back({s.scene, s.picture, stageStart_, now});
      for (const Cue cue : s.loops)
        loopListenings.push_back({s.scene, s.picture, cue, stageStart_ + s.listenFromMs, stageStart_ + s.listenToMs, ""});
      ++current_;
      stageStart_ = now;
      if (current_ < stages_.size()) stages_[current_].enter(now);
    }
  }
  Hold();
  if (current_ + 1 == stages_.size() && LevelKind == kBossLevel && LevelActive == kTrue) {
    // The boss: once it rests after its first strike, face it and fire.
    if (!bossShot_ && Boss.State == kBossRestingState) {
      bossShot_ = true;
      PlayerAngle = AngleToTarget(PlayerX, PlayerY, Boss.X, Boss.Y);
      PlacePlayerAnew();
      p_.ClickAt(now + 1);
      p_.deadline = now + 2500;
      spans_.push_back({"boss", "boss", stageStart_, now + 2500});
    }
  }
}

}  // namespace

const char* CueName(Cue cue) {
  switch (cue) {
    case Cue::kMenuWords: return "menu words";
    case Cue::kWalkingLoop: return "walking loop";
    case Cue::kZombieCalls: return "zombie call";
    case Cue::kLocator: return "locator";
    case Cue::kAmmoHum: return "ammo hum";
    case Cue::kHitCry: return "hit cry";
    case Cue::kDeathCry: return "death cry";
    case Cue::kSpokenWords: return "spoken word";
    case Cue::kBossCall: return "boss call";
    case Cue::kBossStrike: return "boss strike";
    case Cue::kBossHitCry: return "boss hit cry";
  }
  return "?";
}

const char* DirectionName(Direction d) {
  switch (d) {
    case Direction::kFront: return "in front";
    case Direction::kBeside: return "beside";
    case Direction::kBehind: return "behind";
  }
  return "?";
}

bool CueOf(const std::string& file, Cue& cue) {
  using namespace SoundFile;
  const Family family = FamilyOf(file);
  if (file == MenuStartPrompt || file == MenuStartItem || file == MenuExitItem) cue = Cue::kMenuWords;
  else if (file == ZombieWalk) cue = Cue::kWalkingLoop;
  else if (family == Family::Howl || family == Family::ZombieVocal) cue = Cue::kZombieCalls;
  else if (file == Locator) cue = Cue::kLocator;
  else if (file == SoundFile::AmmoBox) cue = Cue::kAmmoHum;
  else if (family == Family::ZombieHit) cue = Cue::kHitCry;
  else if (file == ZombieDeath) cue = Cue::kDeathCry;
  else if ((StartsWith(file, AlphanumericsFolder) && file != Delimiter) || file == North || file == East ||
           file == South || file == West)
    cue = Cue::kSpokenWords;
  else if (file == BossAppear) cue = Cue::kBossCall;
  else if (file == BossAttack) cue = Cue::kBossStrike;
  else if (family == Family::BossInjured) cue = Cue::kBossHitCry;
  else return false;
  return true;
}

Session PlaySession(const std::string& packDir) {
  auto p = std::make_unique<fake::FakePlatform>(packDir);
  platform::Install(p.get());
  Script script(*p);
  script.Build();
  p->onYield = [&script](fake::FakePlatform&) { script.OnYield(); };
  const uint32_t start = p->now;
  p->deadline = start + kSessionLimitMs;
  p->KeyPressAt(start + kMenuMs, kKeyReturn);
  try {
    InitGame();
    StartMenu();
  } catch (const fake::TimeUp&) {
  }
  Session session;
  session.start = start;
  session.end = p->now;
  // The game sets volumes and positions on every pass; only changes matter.
  std::map<std::pair<int, std::string>, const std::vector<double>*> last;
  for (const fake::SoundCall& c : p->calls) {
    if (c.op == "volume" || c.op == "position" || c.op == "mindistance" || c.op.rfind("listener.", 0) == 0) {
      const std::vector<double>*& previous = last[{c.buffer, c.op}];
      if (previous && *previous == c.values) continue;
      previous = &c.values;
    } else if (c.op == "create") {
      for (const char* op : {"volume", "position", "mindistance"}) last.erase({c.buffer, op});
    }
    session.calls.push_back(c);
  }
  platform::Install(nullptr);

  // Each one-shot is judged from its start for its length; a cry from the
  // shot that caused it for half a second; the loops over their scenes.
  std::map<int, uint32_t> lengthOf;  // buffer id -> ms
  uint32_t lastShot = 0;
  std::vector<StageSpan> spans = script.spans();
  spans.insert(spans.begin(), StageSpan{"menu", "menu", start, start + kMenuMs});
  auto sceneAt = [&](uint32_t tick) -> const StageSpan* {
    for (const StageSpan& s : spans)
      if (tick >= s.from && tick < s.to) return &s;
    return nullptr;
  };
  for (const fake::SoundCall& c : session.calls) {
    if (c.op == "create" && c.values.size() >= 3) lengthOf[c.buffer] = uint32_t(c.values[2]);
    if (c.op != "play") continue;
    if (c.file == SoundFile::ShotgunFire) lastShot = c.tick;
    Cue cue;
    if (!CueOf(c.file, cue) || cue == Cue::kWalkingLoop || cue == Cue::kLocator || cue == Cue::kAmmoHum) continue;
    const StageSpan* span = sceneAt(c.tick);
    if (!span || span->picture.empty()) continue;
    Listening l{span->scene, span->picture, cue, c.tick, c.tick + lengthOf[c.buffer], c.file};
    if (cue == Cue::kHitCry || cue == Cue::kDeathCry || cue == Cue::kBossHitCry)
      l.from = lastShot, l.to = lastShot + kCryWindowMs;
    session.listenings.push_back(l);
  }
  for (const Listening& l : script.loopListenings) session.listenings.push_back(l);
  std::stable_sort(session.listenings.begin(), session.listenings.end(),
                   [](const Listening& a, const Listening& b) { return a.from < b.from; });
  return session;
}

}  // namespace mixcheck
