// The real program (SDL window and input, OpenAL output) with one moment
// staged for the end-to-end tests: once the first level runs, its zombie
// stands two cells south of the player, awake, and kills with its first
// attack; the respawn then puts the player at (40, 25) facing north. What
// follows is the game's own doing. Positions go to standard error.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>

#include "game/helpers.h"
#include "platform/sdl/sdl_platform.h"
#include "shell/dispatcher.h"
#include "shell/game_state.h"
#include "shell/start_up.h"

namespace {

// Forwards everything to the real platform and stages the level at a yield.
class StagingPlatform : public platform::Platform {
 public:
  explicit StagingPlatform(platform::Platform& real) : real_(real) {}

  std::unique_ptr<platform::SoundDevice> CreateSoundDevice() override { return real_.CreateSoundDevice(); }
  std::unique_ptr<platform::InputService> CreateInputService() override {
    return real_.CreateInputService();
  }
  int32_t CreateEvent(platform::EventReceiver receiver) override { return real_.CreateEvent(receiver); }
  platform::Window& CreateMainWindow(const platform::WindowLayout& layout) override {
    return real_.CreateMainWindow(layout);
  }
  void DoEvents() override {
    real_.DoEvents();
    Stage();
  }
  void MessageBox(const std::string& caption, const std::string& text) override {
    real_.MessageBox(caption, text);
  }
  [[noreturn]] void EndProgram(int status) override {
    real_.EndProgram(status);
    std::abort();  // not reached: the real platform ends the program
  }
  uint32_t TickCount() override { return real_.TickCount(); }
  double SecondsSinceMidnight() override { return real_.SecondsSinceMidnight(); }
  std::string ExecutableFolder() override { return real_.ExecutableFolder(); }

 private:
  void Stage() {
    if (LevelActive != kTrue) return;
    const int32_t now = AsTick(real_.TickCount());
    if (!staged_) {
      staged_ = true;
      HorseCueDone = kTrue, VoicesCueDone = kTrue, ZombiesActive = kTrue;
      AmbientLastTick = now, AmbientInterval = 600000;  // no thunder draws in between
      Zombie.X = PlayerX, Zombie.Y = PlayerY + 2, Zombie.State = 0, Zombie.Health = 125;
      Zombie.StepInterval = 200, Zombie.LastStepAt = now;
      Zombie.HitChance = 1, Zombie.AttackDamage = 100;
      Zombie.AttackInterval = 500, Zombie.LastAttackAt = now;
      Zombie.GrowlInterval = 600000, Zombie.LastGrowlAt = now;
      std::fprintf(stderr, "staged: player %g %g, zombie %g %g\n", PlayerX, PlayerY, Zombie.X, Zombie.Y);
    }
    // The death prompt holds the loop, so the next draws are the respawn's:
    // its cell and its facing.
    if (!scripted_ && PlayerLives < 3) {
      scripted_ = true;
      ScriptRandomResults({40, 25, 270});
    }
    if (!reported_ && PlayerX == 40) {
      reported_ = true;
      std::fprintf(stderr, "respawned: player %g %g facing %g, zombie %g %g\n", PlayerX, PlayerY,
                   PlayerAngle, Zombie.X, Zombie.Y);
    }
  }

  platform::Platform& real_;
  bool staged_ = false;
  bool scripted_ = false;
  bool reported_ = false;
};

}  // namespace

int main() {
  std::unique_ptr<platform::Platform> real = CreateSdlPlatform();
  if (!real) return 1;
  StagingPlatform staging(*real);
  platform::Install(&staging);
  try {
    InitGame();
    StartMenu();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "staged_respawn: %s\n", e.what());
    real->EndProgram(1);
  }
  PumpUntilClosed();
}
