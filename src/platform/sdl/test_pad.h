// A pad for the end-to-end tests, which have no hardware: in a build with the
// tests, QUILLMARSH_TEST_PAD names a script of timed moves ("<ms> <control>
// <value>" a line, the controls by SDL's names: leftx, righttrigger, a,
// dpleft ...; "<ms> unplug" and "<ms> plug"), and a virtual game controller
// (SDL_JoystickAttachVirtualEx) plays it from the moment it is attached. Only
// the device is virtual: SDL's game controller layer, its events and
// everything above them are the ones a real pad goes through. Its rumbles are
// written to standard error. Without the variable, or in a build without the
// tests, nothing is attached.
#pragma once

namespace platform::sdl {

// Attaches the scripted pad when the environment asks for it.
void StartTestPad();
// Applies the script's moves that are due; before each pump.
void PlayTestPad();

}  // namespace platform::sdl
