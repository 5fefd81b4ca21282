// A test world for the game's screens: a director over a null render device (picture sizes
// come from the generated art), recording audio, an in-memory or file store and a host
// registry, with every outward event collected as one line in `events`, in order. Touches
// are given in world points; time is stepped at 60 frames a second.
#pragma once

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/salon_config.h"
#include "engine/engine.h"
#include "engine/file_store/file_store.h"
#include "engine/host_methods/host_method_registry.h"
#include "state/shared_state.h"

namespace salon::testing {

class EventLines : public engine::Recorder {
 public:
  void log(const std::string& text) override { add("log " + text); }
  void host_call(const std::string& method, bool found) override {
    add("host " + method + (found ? " found" : " missing"));
  }
  void effect(const std::string& file, bool loop) override {
    add("effect " + file + (loop ? " loop" : ""));
  }
  void stop_effects() override { add("stop_effects"); }
  void music(const std::string& file, bool loop) override {
    add("music " + file + (loop ? " loop" : ""));
  }
  void resume_music() override { add("resume_music"); }
  void volume(const std::string& target, float value) override {
    char buf[64];
    std::snprintf(buf, sizeof buf, "volume %s %.2f", target.c_str(), value);
    add(buf);
  }
  void scene(const std::string& screen) override { add("scene " + screen); }
  void dispatch(bool enabled) override { add(enabled ? "dispatch on" : "dispatch off"); }
  void store(const std::string& key, int value) override {
    add("store " + key + " " + std::to_string(value));
  }
  void flush() override { add("flush"); }
  void saved(const std::string& file) override { add("saved " + file); }

  void add(std::string line) {
    lines.push_back(std::move(line));
    times.push_back(now ? *now : 0);
  }
  int count(const std::string& line) const {
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
  }
  bool has(const std::string& line) const { return count(line) > 0; }
  // Game time of the first such line, or -1.
  double time_of(const std::string& line) const {
    for (size_t i = 0; i < lines.size(); ++i)
      if (lines[i] == line) return times[i];
    return -1;
  }
  void clear() {
    lines.clear();
    times.clear();
  }
  // Lines that start with one of the prefixes, in order.
  std::vector<std::string> only(const std::vector<std::string>& prefixes) const {
    std::vector<std::string> out;
    for (const std::string& l : lines)
      for (const std::string& p : prefixes)
        if (l.rfind(p, 0) == 0) {
          out.push_back(l);
          break;
        }
    return out;
  }

  std::vector<std::string> lines;
  std::vector<double> times;
  const double* now = nullptr;
};

struct GameWorld {
  // store_path "" keeps the store in memory; hints false plays as --no-hints does.
  explicit GameWorld(const std::string& store_path = "", const std::string& language = "en",
                     bool hints = true)
      : store(store_path, salon_config().store_header, &log, &events) {
    reset_shared_state();
    log.set_echo(false);
    log.set_recorder(&events);
    host.set_recorder(&events);
    engine::Services s;
    s.device = &device;
    s.audio = &audio;
    s.store = &store;
    s.host = &host;
    s.log = &log;
    s.random = &random;
    s.recorder = &events;
    s.assets_dir = SALON_TEST_ASSETS_DIR;
    s.device_language = language;
    s.hints = hints;
    director = std::make_unique<engine::Director>(s);
    clock = 0;
    events.now = &clock;
  }
  ~GameWorld() {
    director.reset();
    reset_shared_state();
  }

  // The view as launch leaves it: 768 x 1024 exact fit.
  void make_view() {
    auto view = std::make_unique<engine::GLView>("test", engine::Size{768, 1024});
    view->set_design_resolution({768, 1024}, engine::ResolutionPolicy::ExactFit);
    director->set_gl_view(std::move(view));
  }
  // Runs a screen's scene as the first scene.
  template <class Screen>
  void run() {
    if (!director->gl_view()) make_view();
    director->run_with_scene(Screen::scene(*director));
  }
  engine::Scene* scene() const { return director->running_scene(); }
  std::string scene_name() const { return scene() ? scene()->name() : ""; }
  // The screen layer of the running scene, if it is a T.
  template <class T>
  T* screen() const {
    if (!scene() || scene()->children().empty()) return nullptr;
    return dynamic_cast<T*>(scene()->children().front().get());
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      director->step(1.0 / 60);
      clock = director->time();
    }
  }
  void seconds(double s) { frames(static_cast<int>(s * 60 + 0.5)); }
  void down(float x, float y) { director->events().touch_down(director->convert_to_ui({x, y})); }
  void up(float x, float y) { director->events().touch_up(director->convert_to_ui({x, y})); }
  // A tap followed by one frame, as a finger would give it.
  void tap(float x, float y) {
    down(x, y);
    up(x, y);
    frames(1);
  }
  void tap(const engine::Node* node) {
    engine::Vec2 p = node->convert_to_world_space(
        {node->content_size().width / 2, node->content_size().height / 2});
    tap(p.x, p.y);
  }
  void back() {
    director->events().key_released(engine::kKeyBack);
    frames(1);
  }

  engine::NullRenderDevice device;
  EventLines events;
  engine::Log log;
  engine::RecordingAudio audio{std::make_unique<engine::SilentAudio>(), &events};
  engine::FileStore store;
  engine::HostMethodRegistry host;
  engine::Random random{1};
  std::unique_ptr<engine::Director> director;
  double clock = 0;
};

// A scratch folder removed at the end of the test.
struct TempDir {
  TempDir() {
    char tmpl[] = "/tmp/salon_game_test_XXXXXX";
    path = mkdtemp(tmpl);
  }
  ~TempDir() { std::filesystem::remove_all(path); }
  std::string file(const std::string& name) const { return path + "/" + name; }
  std::string path;
};

}  // namespace salon::testing
