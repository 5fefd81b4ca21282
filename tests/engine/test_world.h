// A director over fake services for engine tests: images are named by their size
// ("40x20.png" is 40 x 20 points; any other name is missing), and time is stepped by hand.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/file_store/file_store.h"
#include "engine/host_methods/host_method_registry.h"

namespace engine::testing {

// Gives engine tests a complete director over fake services. A World hands its own members to the
// Director by pointer and gives it a 768 x 1024 view. Tests then build a scene, step frames of
// 1/60 s or send touches, and read what was reported from the vectors in EventLog. The log and the
// director share that one recorder. Images exist only as sizes parsed from their file names.
class SizedImageDevice : public NullRenderDevice {
 public:
  std::shared_ptr<Texture> load_texture(const std::string& path, std::string* error) override {
    // With no slash, find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is taken
    // as the name.
    std::string name = path.substr(path.find_last_of('/') + 1);
    int w = 0, h = 0;
    // Both numbers must be read and be positive: "40x20.png" gives 40 and 20, while "0x20.png"
    // falls through to the error.
    if (std::sscanf(name.c_str(), "%dx%d.png", &w, &h) == 2 && w > 0 && h > 0)
      return std::make_shared<Texture>(Size{float(w), float(h)});
    if (error) *error = "no such file";
    return nullptr;
  }
};

class EventLog : public Recorder {
 public:
  void log(const std::string& text) override { lines.push_back(text); }
  void scene(const std::string& s) override { scenes.push_back(s); }
  void dispatch(bool on) override { switches.push_back(on); }
  void saved(const std::string& file) override { saves.push_back(file); }
  std::vector<std::string> lines;
  std::vector<std::string> saves;
  std::vector<std::string> scenes;
  std::vector<bool> switches;
};

struct World {
  World() {
    log.set_echo(false);
    log.set_recorder(&events);
    Services s;
    s.device = &device;
    s.audio = &audio;
    s.store = &store;
    s.host = &host;
    s.log = &log;
    s.random = &random;
    s.recorder = &events;
    s.assets_dir = "";
    director = std::make_unique<Director>(s);
    auto view = std::make_unique<GLView>("test", Size{768, 1024});
    view->set_design_resolution({768, 1024}, ResolutionPolicy::ExactFit);
    director->set_gl_view(std::move(view));
  }
  // The director was given raw pointers to the other members, so it has to go before them.
  ~World() { director.reset(); }

  // A running scene with one layer; returns the layer.
  Layer* run_layer() {
    auto scene = Scene::create(*director);
    scene->set_name("test");
    Layer* layer = scene->add_child(Layer::create(*director));
    director->run_with_scene(std::move(scene));
    return layer;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i)
      director->step(1.0 / 60);
  }
  // The cast truncates, so adding 0.5 rounds to the nearest frame: 0.1 s gives 6.5, hence 6
  // frames.
  void seconds(double s) { frames(static_cast<int>(s * 60 + 0.5)); }
  // World points, as a finger would deliver them through the view.
  void down(float x, float y) { director->events().touch_down(director->convert_to_ui({x, y})); }
  void move(float x, float y) { director->events().touch_move(director->convert_to_ui({x, y})); }
  void up(float x, float y) { director->events().touch_up(director->convert_to_ui({x, y})); }
  void tap(float x, float y) {
    down(x, y);
    up(x, y);
  }

  SizedImageDevice device;
  SilentAudio audio;
  Log log;
  FileStore store{"", "test-store 1", &log};
  HostMethodRegistry host;
  Random random{1};
  EventLog events;
  std::unique_ptr<Director> director;
};

}  // namespace engine::testing
