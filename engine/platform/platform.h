// The program's two ways of running the game: a desktop window, or headless from a script.
// Both build the engine's services, create the director and call the game's start hook,
// as the phone's host would, then drive the application's lifecycle and frames.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/audio/audio_engine.h"
#include "engine/core/director.h"
#include "engine/core/log.h"
#include "engine/core/render_device.h"

namespace engine {

struct LaunchOptions {
  bool headless = false;
  bool demo = false;        // run the engine's demo scene instead of the game
  std::string script;       // headless: the script to play
  std::string trace;        // JSON Lines trace file ("" = none)
  std::string shots = ".";  // headless: folder for `shot`
  std::string data_dir;     // writable directory ("" = the user's data directory)
  std::string assets;       // assets folder ("" = <program dir>/assets)
  std::string device_language = "en";
  bool device_language_given = false;  // else the window takes it from the locale
  std::optional<uint32_t> seed;
  bool host_all = false;   // headless: register every host method and record the calls
  bool quiet = false;      // headless: log lines go to the trace only, not to stderr
  int window_width = 576;  // desktop window size
  int window_height = 768;
  bool window_given = false;  // else the window takes the size it had last time
  std::string record;         // window: write the session as a headless script there
  bool fps = false;           // window: frame time and draw calls in a corner
  bool hints = true;          // the game's guiding hints (--no-hints turns them off)
  // Headless, not a flag: saved pictures written whole within the frame that takes them, as
  // before their writing was spread over the frames after it (tests compare the two runs).
  bool pictures_at_once = false;
};

// The game's start hook: called once, before the first frame.
using StartHook = void (*)(Director& director);
// A yes/no question the desktop host puts to the player. It returns at once, the game going
// on; `answer` is called later, once, with true for yes.
using AskYesNo = std::function<void(const std::string& question, std::function<void(bool)> answer)>;
// Registers the host application's methods on director.host(), as the phone's host would.
using DesktopHostSetup = void (*)(Director& director, AskYesNo ask);

int run_desktop(const LaunchOptions& options, StartHook hook, DesktopHostSetup host_setup);
#ifdef __EMSCRIPTEN__
// The web page (Emscripten): starts the game and hands the frames to the browser; returns
// only when the game cannot start.
int run_web(const LaunchOptions& options, StartHook hook, DesktopHostSetup host_setup);
#endif
// The game's shared globals as a JSON object's text (the headless `state` command).
using StateDump = std::string (*)();
// Plays options.script; returns the exit code (0, 1 on a failure at run time, 2 for a
// malformed script). state_dump may be null ("state" then writes {}).
int run_headless(const LaunchOptions& options, StartHook hook, StateDump state_dump);

// Back ends (SDL), with safe fallbacks: a device that cannot be made gives the null one.
// Headless: SDL's software renderer on an off-screen 768 x 1024 picture, no display needed.
std::unique_ptr<RenderDevice> create_headless_render_device(Log& log);
// The SDL_mixer back end; without an audio device, one warning and a silent back end.
std::unique_ptr<AudioEngine> create_audio_backend(Log& log, const std::string& assets_dir,
                                                  bool headless);
// Writes the device's latest frame (headless) as a PNG; false if not available.
bool save_frame_png(RenderDevice& device, const std::string& path, std::string* error);

}  // namespace engine
