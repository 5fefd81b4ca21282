/*
 * Sets up a small application that exercises the engine and logs each event, so its behaviour can
 * be read back from the log. demo_main only installs the application; the view, the launch count
 * and the first scene are made later, when application_did_finish_launching runs. From then on the
 * layer's callbacks do the work, reaching the log, store, audio and events through the one
 * Director they all share.
 */
#include "engine/tooling/demo_scene.h"

#include "engine/core/action.h"
#include "engine/core/application.h"
#include "engine/core/audio_engine.h"
#include "engine/core/events.h"
#include "engine/core/layer.h"
#include "engine/core/menu.h"
#include "engine/core/sprite.h"
#include "engine/core/store.h"

namespace engine {

namespace {

class DemoLayer : public ColorLayer {
 public:
  explicit DemoLayer(Director& d) : ColorLayer(d, {250, 214, 226, 255}) {}

  // build() fills the layer before it joins the scene. Each call makes a new layer with its own
  // timers, so nothing carries over when the back key replaces the scene.
  static std::unique_ptr<Scene> scene(Director& d) {
    auto scene = Scene::create(d);
    scene->set_name("DemoLayer");
    auto layer = std::make_unique<DemoLayer>(d);
    layer->build();
    scene->add_child(std::move(layer));
    return scene;
  }

  void on_key_released(int key_code) override {
    Director& d = director();
    if (key_code == kDemoQuitKey) {
      d.log().print("demo: quit");
      d.request_quit();
      return;
    }
    if (key_code != kKeyBack) {
      d.log().print("demo: key %d", key_code);
      return;
    }
    d.log().print("You pressed back button");
    // This stays the handler's last statement, so nothing here touches the layer once its scene
    // has been replaced.
    d.replace_scene(scene(d));
  }

 private:
  void build() {
    Director& d = director();
    auto wheel = Sprite::create(d, "Setting-Button.png");
    wheel->set_position(384, 800);
    wheel->run_action(repeat_forever(rotate_by(2.0, 360)));
    add_child(std::move(wheel));

    auto button = MenuItemImage::create(d, "Play-Button.png", "Play-Button.png",
                                        [this](MenuItemImage*) { on_button(); });
    button->set_position(kDemoButton);
    auto menu = Menu::create(d);
    menu->add_item(std::move(button));
    add_child(std::move(menu), 1);

    set_touch_listener({[](const Touch&) { return true; }, [](const Touch&) {},
                        [this](const Touch& t) {
                          Vec2 p = t.get_location();
                          director().log().print("x= %f  y = %f", p.x, p.y);
                        },
                        [](const Touch&) {}});
    set_keyboard_enabled(true);
    schedule_once("demo_timer", 0.5f, [this](float) { director().log().print("demo: timer"); });
  }

  void on_button() {
    Director& d = director();
    d.log().print("demo: button");
    d.audio().play_effect("click.mp3", false, 1.0f, 0.0f, 1.0f);
    // An input lock, as the game's screens make them.
    d.events().set_enabled(false);
    // A timer turns input back on, since no touch or key can do it while events are off.
    schedule_once("demo_unlock", 0.25f, [this](float) { director().events().set_enabled(true); });
  }
};

class DemoApplication : public Application {
 public:
  using Application::Application;

  bool application_did_finish_launching() override {
    Director& d = director();
    // The demo is laid out in the game's design space, as the game's own screens are.
    const Size design = d.game().design_size;
    // A view that is already set is kept; either way it gets the design resolution below.
    if (!d.gl_view()) d.set_gl_view(std::make_unique<GLView>(d.game().title, design));
    d.gl_view()->set_design_resolution(design, ResolutionPolicy::ExactFit);
    set_animation_interval(1.0 / 60);
    d.audio().play_background_music("mainmenu.mp3", true);
    // An absent key reads as 0, so the first launch logs 1 and the next one on the same store file
    // logs 2. Flushing before the scene runs keeps the count even if the run ends abruptly.
    int launches = d.store().get_integer("demo_launches") + 1;
    d.store().set_integer("demo_launches", launches);
    d.store().flush();
    d.log().print("demo: launch %d", launches);
    d.log().print("demo: random %u", d.random().next());
    d.run_with_scene(DemoLayer::scene(d));
    return true;
  }
  void application_did_enter_background() override {
    director().log().print("demo: background");
    director().stop_animation();
  }
  void application_will_enter_foreground() override {
    director().log().print("demo: foreground");
    director().start_animation();
  }
};

}  // namespace

void demo_main(Director& director) {
  director.set_application(std::make_unique<DemoApplication>(director));
}

}  // namespace engine
