#include "screens/front/Loading_Screen.h"

#include <string>
#include <vector>

#include "host/AdmobHelper.h"
#include "screens/front/HelloWorld.h"
#include "screens/screen_common.h"

std::unique_ptr<Loading_Screen> Loading_Screen::create(engine::Director& director) {
  auto layer = std::make_unique<Loading_Screen>(director);
  if (!layer->init()) return nullptr;
  return layer;
}

std::unique_ptr<engine::Scene> Loading_Screen::scene(engine::Director& director) {
  return salon::make_scene<Loading_Screen>(director, "Loading_Screen");
}

bool Loading_Screen::init() {
  engine::Director& d = director();
  d.events().set_enabled(true);
  // The back key must reach the exit dialog from the very first frame.
  set_keyboard_enabled(true);

  win_size = d.win_size();
  x_scale = win_size.width / 768;
  y_scale = win_size.height / 1024;

  auto splash = engine::Sprite::create(d, "splashfox_1.png");
  splash->set_position(384 * x_scale, 512 * y_scale);
  splash->set_scale(x_scale, y_scale);
  splash_sprite = add_child(std::move(splash));

  std::vector<std::string> frames;
  for (int i = 1; i <= 47; ++i)
    frames.push_back("splashfox_" + std::to_string(i) + ".png");
  splash_sprite->run_action(engine::animate(std::move(frames), 0.07));

  schedule_once("Replace_scene", 3.5f, [this](float dt) { Replace_scene(dt); });
  schedule_once("Sound", 3.0f, [this](float dt) { Sound(dt); });

  engine::TouchListener listener;
  listener.began = [](const engine::Touch&) { return true; };
  listener.moved = [](const engine::Touch&) {};
  listener.ended = [this](const engine::Touch& t) { salon::log_touch(director(), t); };
  set_touch_listener(std::move(listener));

  set_keyboard_enabled(true);
  return true;
}

void Loading_Screen::Sound(float) {
  salon::play_sound(director(), "335908__brookmere__correct.mp3");
}

void Loading_Screen::Replace_scene(float) {
  // The main-menu music takes over at the moment of the scene change, not before.
  director().audio().play_background_music("mainmenu.mp3", true);
  director().replace_scene(HelloWorld::scene(director()));
}

void Loading_Screen::on_key_released(int key_code) {
  if (key_code != engine::kKeyBack) return;
  director().log().print("You pressed back button");
  AdmobHelper::exitDialog(director());
}
