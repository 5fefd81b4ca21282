// The salon program: the game in a desktop window, or headless from a script (--headless).
// Without a display, a desktop run plays the headless tour (tour.script beside the program,
// or in the installed share folder) instead, so the program shows what it does on any machine.
#include <cstdio>
#include <cstdlib>
#if defined(__GLIBC__) && !defined(__EMSCRIPTEN__)
#include <malloc.h>
#endif
#include <string>
#include <vector>

#include "app/salon_config.h"
#include "app/start_hook.h"
#include "engine/frontends/frontends.h"
#include "engine/tooling/demo_scene.h"
#include "engine/tooling/options.h"
#include "host/desktop_host.h"
#include "state/state_json.h"

namespace {

// glibc raises its mmap threshold each time a large block is freed, after which the screens'
// decoded pictures (a few hundred KiB to 3 MiB each) come from the general heap, where they
// leave holes that the next screen's smaller allocations only partly fill: the heap crept up
// over hundreds of hub round trips. A fixed threshold keeps every picture in a mapping of its
// own that goes back to the system when the picture is let go of.
void fix_allocator() {
#if defined(__GLIBC__) && !defined(__EMSCRIPTEN__)
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
}

bool has_display() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* v = std::getenv(name);
    if (v && v[0]) return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  fix_allocator();
  const engine::GameConfig game = salon_config();
  std::vector<std::string> args(argv + 1, argv + argc);
  engine::LaunchOptions options;
  std::string error;
  switch (engine::parse_options(game, args, &options, &error)) {
    case engine::ParseOutcome::Help:
      std::fputs(engine::usage_text(game, "salon").c_str(), stdout);
      return 0;
    case engine::ParseOutcome::Version:
      std::printf("salon (Pearlbox Salon) %s\n", SALON_VERSION);
      return 0;
    case engine::ParseOutcome::Error:
      std::fprintf(stderr, "salon: %s\n(salon --help lists the flags)\n", error.c_str());
      return 2;
    case engine::ParseOutcome::Run:
      break;
  }
  engine::StartHook hook = options.demo ? &engine::demo_main : &pearlbox_main;
  if (options.headless) return engine::run_headless(game, options, hook, &shared_state_json);
#ifdef __EMSCRIPTEN__
  return engine::run_web(game, options, hook, &register_desktop_host);
#endif

  if (!has_display()) {
    // The tour keeps its own writable directory and shots, so it never touches the player's
    // saved store: beside the program in a build tree; installed, where the program's folder is
    // not ours to write, inside the player's data directory.
    std::string dir = engine::program_dir();
    std::string out = engine::runs_installed(dir, game.share_folder)
                          ? engine::resolve_data_dir(game, options)
                          : dir;
    engine::LaunchOptions tour = options;
    tour.headless = true;
    tour.script = engine::resource_dir(dir, game.share_folder) + "/tour.script";
    tour.shots = out + "/tour-shots";
    if (tour.data_dir.empty()) tour.data_dir = out + "/tour-data";
    std::fprintf(stderr,
                 "salon: no display (neither DISPLAY nor WAYLAND_DISPLAY is set), so here is the "
                 "headless tour instead: %s\nsalon: its screenshots go to %s\n",
                 tour.script.c_str(), tour.shots.c_str());
    return engine::run_headless(game, tour, hook, &shared_state_json);
  }
  return engine::run_desktop(game, options, hook, &register_desktop_host);
}
