// What the program was asked to run (the command line, parsed by options.h) and the hooks a
// game hands the front ends: its start hook, its host's methods and its state dump.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace engine {

class Director;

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
  bool host_all = false;  // headless: register every host method and record the calls
  bool quiet = false;     // headless: log lines go to the trace only, not to stderr
  int window_width = 0;   // desktop window size (parse_options starts from the game's)
  int window_height = 0;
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
// The game's shared globals as a JSON object's text (the headless `state` command).
using StateDump = std::string (*)();

}  // namespace engine
