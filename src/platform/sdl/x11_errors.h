// Keeps harmless X errors from ending the program: Xlib's default handler
// exits on any error, including the ones SDL's wake-up messages can cause.
#pragma once

namespace platform::sdl {

// Wake-up messages that SDL sends over its second X connection can reach a
// window the server no longer knows (one destroyed meanwhile, at the latest
// at SDL_Quit); those errors are dropped, every other one goes to the handler
// that was there before. Call it before SDL_Init: SDL restores the handler it
// found when it quits, and the last such error shows up just then.
void FilterWakeupErrors();

}  // namespace platform::sdl
