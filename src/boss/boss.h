// The boss's state machine.
#pragma once

void UpdateBoss();
