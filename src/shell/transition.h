// Moving between the game's places (the menu, a level) is a request, never a
// call into the place: it unwinds to the dispatcher, which alone enters places.
// Anything from the levels down may ask; nothing here includes a place.
#pragma once

#include <cstdint>

enum class Place : uint8_t { Menu, Level };

// Thrown by GoTo; deliberately not a std::exception, so no error trap sees it.
struct Transition {
  Place to;
};

// Leaves whatever runs now for `to`; the caller does no further work.
[[noreturn]] void GoTo(Place to);
// Asks for the menu (speaking it is the menu place's work).
[[noreturn]] void SpeakMainMenu();
// Asks for the level LevelKind names (entering it is the level place's work).
[[noreturn]] void RunLevel();
