#include "app/salon_config.h"

#ifndef SALON_VERSION
#define SALON_VERSION "unknown"
#endif

engine::GameConfig salon_config() {
  engine::GameConfig c;
  c.program = "salon";
  c.title = "Pearlbox Salon";
  // Every screen is laid out in these points, whatever the window (exact fit).
  c.design_size = {768, 1024};
  c.data_folder = "pearlbox_salon";
  // The package's name: packaging/CMakeLists.txt installs the art there.
  c.share_folder = "pearlbox-salon";
  c.store_file = "store.txt";
  // Saved stores start with this line; a file without it is not read as a store.
  c.store_header = "pearlbox-store 1";
  c.window_file = "window.txt";
  c.recording_header = std::string("# Pearlbox Salon ") + SALON_VERSION;
  // A portrait window three quarters of the design size.
  c.window_width = 576;
  c.window_height = 768;
  return c;
}
