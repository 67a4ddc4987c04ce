// The one wake plan of the game's thread (see wake_plan.h).
#include "platform/wake_plan.h"

#include <algorithm>

#include "platform/platform.h"

namespace platform {
namespace {

constexpr int32_t kNone = -1;

enum class Plan { Closed, Open, Spoiled };
Plan plan = Plan::Closed;
bool spoilNext = false;
int32_t nearestMs = kLongestPlannedSleepMs;
int32_t allowanceMs = kNone;

}  // namespace

void YieldBetweenPasses() {
  allowanceMs = plan == Plan::Open ? nearestMs : kNone;
  plan = Plan::Closed;
  // A yield that throws (a handler asking for another place) must not leave
  // its allowance to some later wait.
  struct Clear {
    ~Clear() { allowanceMs = kNone; }
  } clear;
  Current().DoEvents();
  // The plan opens only once the yield is over: a timer started by an input
  // handler is noted by the coming pass only.
  plan = spoilNext ? Plan::Spoiled : Plan::Open;
  spoilNext = false;
  nearestMs = kLongestPlannedSleepMs;
}

void NoteDueIn(int32_t ms) {
  if (plan == Plan::Open) nearestMs = std::min(nearestMs, std::max(ms, 1));
}

void LookAgainSoon() {
  if (plan == Plan::Closed)
    spoilNext = true;
  else
    plan = Plan::Spoiled;
}

int32_t TakeSleepAllowance() {
  const int32_t ms = allowanceMs;
  allowanceMs = kNone;
  return ms;
}

}  // namespace platform
