// The tour of the game's sounds, opened with L from the main menu: Up and
// Down step through the cues, Return speaks one's name and meaning and plays
// it, Escape or L leaves. Silent when the pack lacks the tour's words.
#pragma once

// Runs the tour until the player leaves it. False, having done nothing, when
// the pack lacks the tour's recordings. The menu's music and every other
// sound stop on the way in; bringing them back is the menu's.
bool RunSoundTour();

// The entry the tour stands on; kept for the run, like the menu's choice.
extern int TourIndex;
