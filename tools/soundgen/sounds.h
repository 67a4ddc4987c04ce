// Every synthesised recording of the pack, one function each. `index` picks a
// variant of a family (walk01..walk04 are Walk(0..3)). All return a Sound at
// kFxRate; levels are set afterwards, so only shape matters here.
#pragma once

#include "dsp.h"

namespace soundgen {

// Weapon and pickups (weapon_sounds.cpp).
Sound ShotgunFire();
Sound ShotgunShell(int index);  // 0..2
Sound ShotgunEmpty();
Sound ReloadAmmo();
Sound GetAmmo();

// Walking (step_sounds.cpp).
Sound Walk(int index);  // 0..3
Sound Mud(int index);   // 0..3
Sound HitSide();
Sound Turn180();

// The player (player_sounds.cpp).
Sound Hurt();
Sound PlayerHit();
Sound PlayerDeath();
Sound Respawn();

// Beacons, both loops (beacon_sounds.cpp).
Sound AmmoBoxHum();
Sound LocatorPulse();

// The field (ambience_sounds.cpp).
Sound RainLoop();
Sound Thunder(int index);  // 0..2
Sound Voices();
Sound Horse();
Sound DelimiterPause();  // the pause between spoken coordinates

// The zombie (zombie_sounds.cpp).
Sound ZombieWalk();
Sound ZombieDeath();
Sound ZombieHit(int index);    // 0..1
Sound ZombieVocal(int index);  // 0..1
Sound ZombieHowl(int index);   // 0..3

// The boss (boss_sounds.cpp).
Sound BossAppear();
Sound BossAttack();
Sound BossDisappear();
Sound BossDeath();
Sound BossInjured(int index);  // 0..1

// Music (music.cpp, music_kit.cpp): loops of whole bars, mono, at 44.1 kHz.
Sound AmbienceMusic();
Sound ActionMusic();
Sound MenuMusic();

}  // namespace soundgen
