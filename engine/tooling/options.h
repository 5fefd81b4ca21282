// The salon program's command line, parsed into LaunchOptions. Kept apart from main() so the
// rules (which flags exist, which need a value, which go together) are tested directly.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/game_config.h"
#include "engine/tooling/launch.h"

namespace engine {

enum class ParseOutcome {
  Run,      // *options holds the run to make
  Help,     // --help: print usage_text() and exit 0
  Version,  // --version: print the program's version and exit 0
  Error,    // *error says what is wrong: print it and the usage hint, exit 2
};

// args: the arguments after the program name. The window's size defaults to the game's.
ParseOutcome parse_options(const GameConfig& game, const std::vector<std::string>& args,
                           LaunchOptions* options, std::string* error);

// The --help text, with the game's folder names and window size.
std::string usage_text(const GameConfig& game, const std::string& program);

// "WIDTHxHEIGHT" in pixels, each 64 to 16384 (--window, and the size the window keeps).
bool parse_window_size(const std::string& text, int* width, int* height);

// The size to open the window at from the one kept last time (`kept`: window.txt's text, null
// when there is none). A size larger than the display's usable area (0 x 0: not known) is
// shrunk to fit it, in the same shape, down to no less than 64 pixels a side; a text that is
// no size leaves *width x *height (the default) as it is. Either way *warning says what was
// wrong, and is empty when nothing was.
void restore_window_size(const std::string* kept, int usable_width, int usable_height, int* width,
                         int* height, std::string* warning);

// The device language from the system's preferred locale, as two letters: the first of
// $LANGUAGE's list, else $LC_ALL, $LC_MESSAGES, $LANG, the first one set ("fr_FR.UTF-8" and
// "fr" give "fr"); "en" for the C locale, none, or one that names no language.
// `getenv` looks the variables up (the real environment when omitted).
std::string device_language_from_locale(const std::function<const char*(const char*)>& getenv = {});

// The writable directory: --data-dir, else $XDG_DATA_HOME/<game.data_folder>, else
// ~/.local/share/<game.data_folder>. Not created here.
std::string resolve_data_dir(const GameConfig& game, const LaunchOptions& options);
// The assets folder: --assets, else assets/ in resource_dir(program_dir(), game.share_folder)
// (whatever the working directory is).
std::string resolve_assets_dir(const GameConfig& game, const LaunchOptions& options);
// The folder of the program's read-only files (assets/, tour.script), found from the folder
// the program runs from: that folder itself when assets/ is beside the program (a build tree),
// else <prefix>/share/<share_folder> when that holds assets/ (installed as <prefix>/bin/...),
// else the program's folder again, so that a missing folder is named where a build puts it.
std::string resource_dir(const std::string& program_dir, const std::string& share_folder);
// True when resource_dir(program_dir) is an installed share folder rather than the program's
// own: the program's folder is then not ours to write into.
bool runs_installed(const std::string& program_dir, const std::string& share_folder);
// Makes the writable directory (and its parents) if missing. On failure returns false and
// prints why, naming the folder, on standard error after the program's name.
bool make_writable_dir(const std::string& program, const std::string& dir);
// Calls the game's start hook, then launches the application it installed, as the phone's
// host would. False (with the reason on standard error) when the hook made no application or
// its launch failed.
bool start_game(Director& director, StartHook hook);
// The folder that holds the running program ("." if it cannot be told).
std::string program_dir();

}  // namespace engine
