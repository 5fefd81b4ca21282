// The writer the kill test shoots at: over and over it sets the store's "temp" to the next
// number and flushes, then draws a full-screen colour that encodes the same number and saves
// it as "Image_Save.png" through the director, exactly as the photo view does. Before and after
// each write it tells the test on standard output ("S n" / "s n" for the store, "P n" / "p n"
// for the picture), so that after a SIGKILL the test knows which values may be on disk.
//
//   durability_child DIR FIRST     writes FIRST, FIRST + 1, ... until it is killed
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/engine.h"
#include "engine/file_store/file_store.h"
#include "engine/frontends/frontends.h"
#include "engine/host_methods/host_method_registry.h"

namespace {

// Unbuffered, one write a line: a line the test reads was really reached.
void say(char what, long value) {
  char line[32];
  int n = std::snprintf(line, sizeof line, "%c %ld\n", what, value);
  if (write(STDOUT_FILENO, line, static_cast<size_t>(n)) != n) _exit(3);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: durability_child DIR FIRST\n");
    return 2;
  }
  std::string dir = argv[1];
  long value = std::strtol(argv[2], nullptr, 10);

  engine::Log log;
  log.set_echo(true);  // a warning here is a failure the test shows
  engine::FileStore store(dir + "/store.txt", "pearlbox-store 1", &log);
  std::unique_ptr<engine::RenderDevice> device =
      engine::create_headless_render_device({768, 1024}, log);
  engine::SilentAudio audio;
  engine::HostMethodRegistry host;
  engine::Random random{1};
  engine::Services s;
  s.device = device.get();
  s.audio = &audio;
  s.store = &store;
  s.host = &host;
  s.log = &log;
  s.random = &random;
  s.writable_dir = dir;
  engine::Director director(s);
  auto view = std::make_unique<engine::GLView>("durability", engine::Size{768, 1024});
  view->set_design_resolution({768, 1024}, engine::ResolutionPolicy::ExactFit);
  director.set_gl_view(std::move(view));
  auto scene = engine::Scene::create(director);
  engine::ColorLayer* fill =
      scene->add_child(engine::ColorLayer::create(director, {0, 0, 77, 255}));

  say('R', value);
  for (;; ++value) {
    say('S', value);
    store.set_integer("temp", static_cast<int>(value));
    if (!store.flush()) return 1;
    say('s', value);

    fill->set_color(
        {static_cast<uint8_t>(value & 255), static_cast<uint8_t>((value >> 8) & 255), 77});
    auto picture = director.capture(*scene);
    say('P', value);
    if (!picture || !director.save_picture(*picture, "Image_Save.png")) return 1;
    say('p', value);
  }
}
