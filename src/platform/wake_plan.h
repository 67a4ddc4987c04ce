// How long the game's next yield may sleep when no input comes.
//
// A yield has to come back soon enough for the loops' timers, which they test
// by comparing ticks, so without more knowledge it keeps a short rhythm. A
// place's loop knows more: it opens a plan at the start of its pass, every
// timer it finds not yet due notes how long it still has to go, and the yield
// at the end of the pass may then sleep until the nearest of them (input
// still wakes it at once). Anything that must be looked at again soon spoils
// the plan: a timer that fired or was started in the pass (its next moment is
// only noted by the next pass), a sound whose end the pass is waiting for,
// input that came in the yield before the pass (the menu reads its keys
// before its yield, so it acts on them a pass later). Every other yield (the waits inside a pass, the tour, the pause) keeps the
// short rhythm, and so does a platform that knows nothing of plans.
#pragma once

#include <cstdint>

namespace platform {

// The longest planned sleep: the loops still look at the sound device, and
// the platform at the window, ten times a second.
inline constexpr int32_t kLongestPlannedSleepMs = 100;

// The loop's side. A place's loop yields between its passes with this: it
// hands the plan of the pass that ended to the yield, yields, and opens the
// next pass's plan. A look-again-soon that comes between passes (from the
// yield's own handlers, or from a loop that makes no plans) spoils the next
// pass's plan.
void YieldBetweenPasses();
void NoteDueIn(int32_t ms);      // a timer that falls due in `ms` (at least 1)
void LookAgainSoon();            // spoils this pass's plan

// The yield's side: how long this yield may sleep without input, or -1 for
// its short rhythm. Taking it clears it, so it serves one yield only.
int32_t TakeSleepAllowance();

}  // namespace platform
