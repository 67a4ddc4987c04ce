// Ten virtual hours of a random player: turning, firing (often well aimed),
// walking, reloading, the locator, speaking, leaving and starting games and
// dying. The state stays in its ranges, the stack stays flat, memory stays
// flat, and the program never ends by itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <random>

#include "fake/test_pack.h"
#include "game/helpers.h"
#include "shell/dispatcher.h"
#include "shell/game_state.h"
#include "shell/start_up.h"

namespace {

using fake::GameTest;

constexpr uint32_t kHour = 3600u * 1000u;

long ResidentKb() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * 4;
}

bool IsFlag(Flag f) { return f == kTrue || f == kFalse; }

class Soak : public GameTest {
 protected:
  std::mt19937 rng{20261218};
  uint32_t nextAction = 3000;
  std::vector<std::string> violations;
  uintptr_t stackMark = 0;
  uint64_t zombieSetUps = 0, bossSetUps = 0, deaths = 0;
  uint8_t lastLives = 3;
  int maxLevel = 0;
  long rssAtOneHour = 0;

  int Uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }

  void Violation(const std::string& what) {
    if (violations.size() < 20) violations.push_back(what + " at " + std::to_string(p.now));
  }

  void CheckState() {
    if (ShellsLoaded < 0 || ShellsLoaded > 8) Violation("ShellsLoaded " + std::to_string(ShellsLoaded));
    if (ShellsSpare < 0 || ShellsSpare % 8 != 0) Violation("ShellsSpare " + std::to_string(ShellsSpare));
    if (PlayerHealth > 100) Violation("PlayerHealth " + std::to_string(PlayerHealth));
    if (PlayerLives > 3) Violation("PlayerLives " + std::to_string(PlayerLives));
    for (Flag f : {LevelActive, ZombiesActive, LocatorOn, HorseCueDone, VoicesCueDone, Boss.Shown,
                   Boss.AttackStarted})
      if (!IsFlag(f)) Violation("flag " + std::to_string(f));
    for (Flag f : KeyLatch)
      if (!IsFlag(f)) Violation("latch " + std::to_string(f));
    if (Zombie.Health > 100 + 25 * 11 + 10) Violation("Zombie.Health " + std::to_string(Zombie.Health));
    if (Boss.Health > 1000 + 100) Violation("Boss.Health " + std::to_string(Boss.Health));
    if (RawAngle < 0 || RawAngle >= 360) Violation("RawAngle " + std::to_string(RawAngle));
    if (PlayerX < 0 || PlayerX > 50 || PlayerY < 0 || PlayerY > 50)
      Violation("player outside the field");
    // A level's opening cue: its set-up has just run.
    for (const auto& call : p.calls) {
      if (call.op != "play") continue;
      if (call.file == "sounds/zombie_level.wav") {
        ++zombieSetUps;
        maxLevel = std::max<int>(maxLevel, LevelNumber);
        if (LevelNumber > 11) Violation("LevelNumber " + std::to_string(LevelNumber));
      } else if (call.file == "sounds/boss_level.wav") {
        ++bossSetUps;
      }
    }
    if (PlayerLives < lastLives) ++deaths;
    lastLives = PlayerLives;
    const uintptr_t mark = DispatcherStackMark();
    if (mark != 0) {
      if (stackMark == 0) stackMark = mark;
      if (mark != stackMark) Violation("stack moved by " + std::to_string(long(mark) - long(stackMark)));
    }
  }

  // Turns towards a point, give or take a few degrees.
  void TurnTowards(uint32_t at, float tx, float ty) {
    const float bearing = AngleToTarget(PlayerX, PlayerY, tx, ty);
    // The heading the next mouse item will give (PlayerAngle lags one item).
    const float heading = RawAngle >= 90 ? RawAngle - 90 : RawAngle + 270;
    float turn = bearing - heading + float(Uniform(-8, 8));
    while (turn > 180) turn -= 360;
    while (turn < -180) turn += 360;
    p.MouseMoveAt(at, int32_t(std::lround(turn * 4)));
    p.MouseMoveAt(at + 10, 0);  // brings PlayerAngle up to the new heading
  }

  void AimAtEnemy(uint32_t at) {
    if (LevelKind == 0) TurnTowards(at, Zombie.X, Zombie.Y);
    else TurnTowards(at, Boss.X, Boss.Y);
  }

  // Turns to the nearest ammo box and walks there.
  void FetchAmmo(uint32_t at) {
    const AmmoBox* nearest = &AmmoBoxes[0];
    for (const AmmoBox& b : AmmoBoxes)
      if (std::hypot(b.X - PlayerX, b.Y - PlayerY) < std::hypot(nearest->X - PlayerX, nearest->Y - PlayerY))
        nearest = &b;
    TurnTowards(at, nearest->X, nearest->Y);
    const float cells = std::hypot(nearest->X - PlayerX, nearest->Y - PlayerY);
    p.KeyPressAt(at + 20, kKeyW, uint32_t(cells / 3.3f * 1000));
    p.KeyPressAt(at + 40 + uint32_t(cells / 3.3f * 1000), kKeyR, 60);
  }

  void Act() {
    const uint32_t t = p.now + 1;
    if (!LevelActive) {  // the menu (or a level's opening cues): start a game
      if (Uniform(0, 3) == 0) p.KeyPressAt(t, kKeyReturn, 40);
      return;
    }
    switch (Uniform(0, 19)) {
      case 0: case 1: case 2: case 3: case 4: case 5:
        AimAtEnemy(t);
        p.ClickAt(t + 30);
        break;
      case 6: case 7:
        p.MouseMoveAt(t, Uniform(-400, 400));
        break;
      case 8: case 9:
        p.KeyPressAt(t, kKeyW, uint32_t(Uniform(100, 2500)));
        break;
      case 10:
        p.KeyPressAt(t, kKeyS, uint32_t(Uniform(100, 1500)));
        break;
      case 11:
        p.KeyPressAt(t, kKeyR, 60);
        break;
      case 12:
        p.KeyPressAt(t, kKeyE, 60);
        break;
      case 13:
        p.KeyPressAt(t, kKeyC, 60);
        break;
      case 14:
        p.KeyDownAt(t, kKeyLeftControl);
        p.KeyPressAt(t + 20, kKeyS, 60);
        p.KeyUpAt(t + 120, kKeyLeftControl);
        break;
      case 15:
        p.KeyDownAt(t, kKeyLeftShift);
        p.KeyPressAt(t + 20, kKeyW, 300);
        p.KeyUpAt(t + 400, kKeyLeftShift);
        break;
      case 16:
        p.ClickAt(t);
        break;
      case 17:
        if (Uniform(0, 1) == 0) p.KeyPressAt(t, kKeyEscape, 30);  // back to the menu now and then
        break;
      case 18:
        if (ShellsLoaded < 3) FetchAmmo(t);
        break;
      default:
        break;  // stand and listen
    }
  }
};

TEST_F(Soak, TenVirtualHoursOfRandomPlay) {
  p.msPerYield = 5;
  p.onYield = [this](fake::FakePlatform& fp) {
    CheckState();
    fp.calls.clear();  // the recorder would otherwise grow without end
    if (fp.now >= nextAction) {
      Act();
      nextAction = fp.now + uint32_t(Uniform(200, 1500));
    }
    if (rssAtOneHour == 0 && fp.now > kHour) rssAtOneHour = ResidentKb();
  };
  const bool ended = RunFor(10 * kHour + 1000, [] {
    InitGame();
    StartMenu();
  });
  EXPECT_FALSE(ended) << "the program ended by itself";
  for (const auto& v : violations) ADD_FAILURE() << v;
  const uint64_t transitions = DispatcherTransitions();
  const long growthKb = ResidentKb() - rssAtOneHour;
  std::printf("soak: %llu transitions, %llu zombie and %llu boss level starts, %llu lives lost, "
              "highest level %d, resident growth %ld kB after hour 1\n",
              (unsigned long long)transitions, (unsigned long long)zombieSetUps,
              (unsigned long long)bossSetUps, (unsigned long long)deaths, maxLevel, growthKb);
  EXPECT_GT(bossSetUps, 0u) << "the random player never reached a boss level";
  EXPECT_GT(transitions, 1000u);
#if defined(__SANITIZE_ADDRESS__)
  // AddressSanitizer keeps freed memory in quarantine; its leak checker at
  // exit is the memory test there.
  (void)growthKb;
#else
  EXPECT_LT(growthKb, 4096) << "memory grew";
#endif
}

}  // namespace
