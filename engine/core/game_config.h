// What a game tells the engine about itself: its name on screen, the size its screens are laid
// out in, the names of its folders and files, and the defaults of its command line. The engine
// holds no game's values; the application fills one of these and hands it to the front end it
// runs (run_desktop, run_headless, run_web), which passes it on to the director.
#pragma once

#include <string>

#include "engine/core/geometry.h"

namespace engine {

struct GameConfig {
  std::string program;       // the command's name, which starts the front ends' messages
  std::string title;         // the window's title
  Size design_size;          // the design space in points, the headless picture in pixels
  std::string data_folder;   // the writable folder's name under $XDG_DATA_HOME
  std::string share_folder;  // the read-only files' folder under <prefix>/share, as installed
  std::string store_file;    // the store's file in the writable folder
  std::string store_header;  // the store file's first line (its format and version)
  std::string window_file;   // where the window keeps its size, in the writable folder
  // The first line of a recorded session ("# <name> <version>").
  std::string recording_header;
  int window_width = 0;  // the window's size when none is given or kept
  int window_height = 0;
};

}  // namespace engine
