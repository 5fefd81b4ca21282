// The engine's demo: a tiny application and scene made only of engine parts (a colour layer,
// two sprites, a menu button, a touch listener, one-shot timers, the back key, the store and
// the random source). `salon --demo` runs it in place of the game; the engine-level e2e tests
// play scripts on it. It uses two images of the game's art when the assets folder has them
// ("Play-Button.png", "Setting-Button.png"); without them the sprites are empty.
//
// Layout (design points): the button's centre at (384, 400), the turning sprite at (384, 800).
// What it logs (the e2e tests rely on these texts):
//   launch:       "demo: launch N" (N counts launches in the store key "demo_launches", which
//                 is written and flushed), then "demo: random R" (one number from the random
//                 source) and the music "mainmenu.mp3" loops
//   touch-up:     "x= %f  y = %f" with the touch location (the button's touches excepted)
//   button tap:   "demo: button", the effect "click.mp3", and input off for 0.25 s
//   0.5 s after a scene starts: "demo: timer"
//   back key:     "You pressed back button", then a new demo scene replaces the running one
//   key 900:      "demo: quit", and the demo asks the program to quit
//   other keys:   "demo: key CODE"
//   lifecycle:    "demo: background" / "demo: foreground" (the frame loop stops / restarts)
#pragma once

#include "engine/core/director.h"

namespace engine {

// A start hook, as the game's is: makes the demo application.
void demo_main(Director& director);

// The position of the demo's button, for tests.
inline constexpr Vec2 kDemoButton{384, 400};
// The key that makes the demo ask to quit.
inline constexpr int kDemoQuitKey = 900;

}  // namespace engine
