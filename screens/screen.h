// The shape every screen of the game shares: a layer class with a factory that yields
// nothing when its initialisation fails, a scene factory that wraps a new screen in a new
// scene named after the screen's class, the start of the initialisation (input dispatch on,
// key handling on, the design scales read), one touch listener that claims every touch, and
// the back key (key code 6), which logs "You pressed back button" before the screen acts.
//
// A screen derives from Screen<Itself>, names its class in kClassName, writes init() and
// overrides the handlers it needs:
//
//   class level_screen : public salon::Screen<level_screen> {
//    public:
//     static constexpr const char* kClassName = "level_screen";
//     using Screen::Screen;
//     bool init();                                       // begin_init(), ... listen_to_touches()
//     bool on_touch_began(const engine::Touch&) override;
//     void on_back() override;
//   };
//
// Timers are armed by member function: after(0.1f, &level_screen::particle). Arming one that
// is already armed and has not run yet changes nothing.
#pragma once

#include <memory>

#include "engine/engine.h"
#include "screens/screen_common.h"

namespace salon {

template <class Derived>
class Screen : public engine::Layer {
 public:
  using Timer = void (Derived::*)(float);

  explicit Screen(engine::Director& director) : engine::Layer(director) {}

  static std::unique_ptr<Derived> create(engine::Director& director) {
    auto layer = std::make_unique<Derived>(director);
    if (!layer->init()) return nullptr;
    return layer;
  }

  static std::unique_ptr<engine::Scene> scene(engine::Director& director) {
    auto scene = engine::Scene::create(director);
    scene->set_name(Derived::kClassName);
    if (auto layer = create(director)) scene->add_child(std::move(layer));
    return scene;
  }

  void on_key_released(int key_code) final {
    if (key_code != engine::kKeyBack) return;
    director().log().print("You pressed back button");
    on_back();
  }

  engine::Size win_size;
  float x_scale = 1;
  float y_scale = 1;

 protected:
  // Every screen switches dispatch on at creation, so that an input lock still pending when
  // the previous scene was replaced does not carry over.
  void begin_init(bool keys_on = true) {
    engine::Director& d = director();
    d.events().set_enabled(true);
    if (keys_on) set_keyboard_enabled(true);
    win_size = d.win_size();
    x_scale = win_size.width / 768;
    y_scale = win_size.height / 1024;
  }

  // One touch at a time at the layer's scene-graph priority, through the three handlers.
  void listen_to_touches() {
    engine::TouchListener listener;
    listener.began = [this](const engine::Touch& t) { return on_touch_began(t); };
    listener.moved = [this](const engine::Touch& t) { on_touch_moved(t); };
    listener.ended = [this](const engine::Touch& t) { on_touch_ended(t); };
    set_touch_listener(std::move(listener));
  }

  // The defaults: touch-down claims the touch, a move does nothing, touch-up writes the
  // touch log line.
  virtual bool on_touch_began(const engine::Touch&) { return true; }
  virtual void on_touch_moved(const engine::Touch&) {}
  virtual void on_touch_ended(const engine::Touch& touch) { log_touch(director(), touch); }
  // The device back key, after its log line.
  virtual void on_back() {}

  // The touch in world points (origin bottom left), as the box tests want it.
  engine::Vec2 gl_point(const engine::Touch& touch) const {
    return director().convert_to_gl(touch.get_location_in_view());
  }

  // A one-shot timer on this screen's layer.
  void after(float delay, Timer method) { schedule_once(method, delay); }

  // Input lock: every touch, menu tap and key is dropped until `reenable` (the screen's own
  // method that switches dispatch back on) runs, `seconds` from now. Locks don't nest.
  void lock_input(float seconds, Timer reenable) {
    director().events().set_enabled(false);
    schedule_once(reenable, seconds);
  }
};

}  // namespace salon
