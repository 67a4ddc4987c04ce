// The record of a game: what the player did from a new game to its end (game
// over, or Escape to the menu), the summary spoken then, and the best game,
// kept between runs by the platform and spoken in the menu.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "audio/announcer.h"
#include "shell/game_state.h"

struct GameTally {
  int16_t Level = 0;           // the highest level reached
  uint16_t ZombiesKilled = 0;
  uint16_t BossesKilled = 0;
  uint32_t ShotsFired = 0;     // shots with a shell in the gun
  uint32_t Hits = 0;           // shots that struck the zombie or the boss
  uint16_t LivesLost = 0;      // deaths, the one that ends the game too
  uint32_t PlayedMs = 0;       // game time from the new game to its end (a pause stops it)
};
extern GameTally ThisGame;
extern Flag GameRunning;      // a game has begun and not yet ended
extern int32_t GameStartedAt;  // tick of the new game


void StartTally();  // by NewGame
// Ends the tally of a running game (nothing when none runs): keeps it when it
// is the best so far and speaks its summary (silent when the pack lacks the
// words), over silence, before the menu.
void EndOfGame();
// Once per menu pass: B speaks the best game, or that none has ended yet.
void OfferBestGame();

// Highest level first, then most kills (zombies and bosses together).
bool BetterGame(const GameTally& a, const GameTally& b);
// The kept text of a tally and back; nothing from a text that is not one.
std::string TallyText(const GameTally& t);
std::optional<GameTally> ParseTally(const std::string& text);
// What is spoken: the game's summary (with the new best), the best game.
std::vector<SpokenLine> SummaryLines(const GameTally& t, bool newBest);
std::vector<SpokenLine> BestGameLines(const std::optional<GameTally>& best);
