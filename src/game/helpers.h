// Geometry and randomness helpers with the game's exact arithmetic.
#pragma once

#include <cstdint>
#include <vector>

int16_t RandomInRange(int32_t low, int32_t high);
int16_t GetDistance(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
// GetDistance between two field positions, each first rounded to its cell.
int16_t CellDistance(float x1, float y1, float x2, float y2);
float AngleToTarget(float fromX, float fromY, float toX, float toY);
int16_t AngleWindowLow(float angle, int16_t tolerance);
int16_t AngleWindowHigh(float angle, int16_t tolerance);

// Nearest whole number, halves to the even neighbour.
int32_t RoundHalfEven(double value);

#ifdef QUILLMARSH_TESTING
// For tests: the next RandomInRange calls return these values in order
// (each must lie within the call's range) before the generator resumes.
void ScriptRandomResults(std::vector<int16_t> results);
#endif
