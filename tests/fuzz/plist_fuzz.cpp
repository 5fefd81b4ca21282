// libFuzzer target: the particle definition reader, on any bytes. A definition it accepts
// must also run: an emitter made from it is stepped and drawn for a few seconds of game time,
// so a number that reads well but breaks the simulation (a huge or tiny value, a cast that
// overflows) is found too.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/engine.h"
#include "engine/file_store/file_store.h"
#include "engine/host_methods/host_method_registry.h"
#include "engine/particles/particle_system.h"

namespace {

struct Engine {
  Engine() {
    log.set_echo(false);
    engine::Services s;
    s.device = &device;
    s.audio = &audio;
    s.store = &store;
    s.host = &host;
    s.log = &log;
    s.random = &random;
    s.assets_dir = "/nonexistent-fuzz-assets";
    director = std::make_unique<engine::Director>(s);
    // A picture for the particles, so that every definition is drawn too (the null device
    // reads only its header).
    char name[] = "/tmp/salon_fuzz_particle_XXXXXX.png";
    int fd = mkstemps(name, 4);
    static const unsigned char png[24] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13,
                                          'I',  'H', 'D', 'R', 0,    0,    0,    8,    0, 0, 0, 8};
    if (fd < 0 || write(fd, png, sizeof png) != static_cast<ssize_t>(sizeof png)) abort();
    close(fd);
    texture = name;
  }
  ~Engine() { unlink(texture.c_str()); }
  std::string texture;
  engine::NullRenderDevice device;
  engine::SilentAudio audio;
  engine::Log log;
  engine::FileStore store{"", "fuzz-store 1", &log};
  engine::HostMethodRegistry host;
  engine::Random random{1};
  std::unique_ptr<engine::Director> director;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Engine* e = new Engine;
  std::string text(reinterpret_cast<const char*>(data), size);
  engine::ParticleDefinition def;
  std::string error;
  if (!engine::parse_particle_definition(text, &def, &error)) {
    if (error.empty()) __builtin_trap();  // a refusal always says why
    return 0;
  }
  def.texture_file = e->texture;  // no other file is read while fuzzing
  auto scene = engine::Scene::create(*e->director);
  auto* system =
      scene->add_child(std::make_unique<engine::ParticleSystem>(*e->director, def, /*seed=*/7));
  e->director->run_with_scene(std::move(scene));
  for (int frame = 0; frame < 120; ++frame) {
    e->director->step(1.0 / 60);
    if (frame % 30 == 0) e->director->draw();
  }
  if (system->particle_count() > def.max_particles) __builtin_trap();
  return 0;
}
