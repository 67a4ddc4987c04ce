// The idle-CPU reference: a window and a loop around SDL_PollEvent that
// never waits, as a game loop without a yielding wait would be.
#include <SDL.h>

#include <cstdio>

int main() {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "busy_loop: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window = SDL_CreateWindow("busy loop", 0, 0, 210, 31, SDL_WINDOW_SHOWN);
  if (!window) return 1;
  for (;;) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
      if (event.type == SDL_QUIT) return 0;
    }
  }
}
