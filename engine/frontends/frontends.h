// The program's ways of running the game: a desktop window, a web page, or headless from a
// script. Each builds the engine's services, creates the director and calls the game's start
// hook, as the phone's host would, then drives the application's lifecycle and frames.
#pragma once

#include <memory>
#include <string>

#include "engine/core/audio_engine.h"
#include "engine/core/director.h"
#include "engine/core/game_config.h"
#include "engine/core/log.h"
#include "engine/core/render_device.h"
#include "engine/tooling/launch.h"

namespace engine {

// Each is given the game's configuration (its title, design size, folders and files).
int run_desktop(const GameConfig& game, const LaunchOptions& options, StartHook hook,
                DesktopHostSetup host_setup);
#ifdef __EMSCRIPTEN__
// The web page (Emscripten): starts the game and hands the frames to the browser; returns
// only when the game cannot start.
int run_web(const GameConfig& game, const LaunchOptions& options, StartHook hook,
            DesktopHostSetup host_setup);
#endif
// Plays options.script; returns the exit code (0, 1 on a failure at run time, 2 for a
// malformed script). state_dump may be null ("state" then writes {}).
int run_headless(const GameConfig& game, const LaunchOptions& options, StartHook hook,
                 StateDump state_dump);

// Back ends (SDL), with safe fallbacks: a device that cannot be made gives the null one.
// Headless: SDL's software renderer on an off-screen picture of the design size, no display
// needed.
std::unique_ptr<RenderDevice> create_headless_render_device(Size design, Log& log);
// The SDL_mixer back end; without an audio device, one warning and a silent back end.
std::unique_ptr<AudioEngine> create_audio_backend(Log& log, const std::string& assets_dir,
                                                  bool headless);
// Writes the device's latest frame (headless) as a PNG; false if not available.
bool save_frame_png(RenderDevice& device, const std::string& path, std::string* error);

}  // namespace engine
