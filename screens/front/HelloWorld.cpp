#include "screens/front/HelloWorld.h"

#include <string>

#include "engine/core/application.h"
#include "host/AdmobHelper.h"
#include "screens/front/Baby_setting_panel.h"
#include "screens/front/LanguageSelection.h"
#include "screens/hub/level_screen.h"
#include "screens/screen_common.h"
#include "state/shared_state.h"

namespace {

std::string title_file(int number) {
  return "Language_title_" + std::to_string(number) + ".png";
}

// A button that breathes: scale to `a`, then to `b`, 0.7 s each, for ever.
std::unique_ptr<engine::Action> pulse(float a, float b) {
  return engine::repeat_forever(
      engine::sequence(engine::scale_to(0.7, a), engine::scale_to(0.7, b)));
}

}  // namespace

std::unique_ptr<HelloWorld> HelloWorld::create(engine::Director& director) {
  auto layer = std::make_unique<HelloWorld>(director);
  if (!layer->init()) return nullptr;
  return layer;
}

std::unique_ptr<engine::Scene> HelloWorld::scene(engine::Director& director) {
  return salon::make_scene<HelloWorld>(director, "HelloWorld");
}

int HelloWorld::title_for_device_language(engine::LanguageType language) {
  using engine::LanguageType;
  switch (language) {
    case LanguageType::Arabic:
      return 1;
    case LanguageType::Chinese:
      return 2;
    case LanguageType::English:
      return 3;
    case LanguageType::French:
      return 4;
    case LanguageType::German:
      return 5;
    case LanguageType::Japanese:
      return 8;
    case LanguageType::Korean:
      return 9;
    case LanguageType::Russian:
      return 10;
    case LanguageType::Spanish:
      return 11;
    default:
      return 3;
  }
}

bool HelloWorld::init() {
  engine::Director& d = director();
  d.events().set_enabled(true);

  // The whole menu zooms in.
  set_scale(2.0f);
  run_action(engine::scale_to(0.5, 1.0f));

  engine::Size win = d.win_size();
  x_scale = win.width / 768;
  y_scale = win.height / 1024;

  auto bg = engine::Sprite::create(d, "main_IPadSize.png");
  bg->set_position(384 * x_scale, 512 * y_scale);
  bg->set_scale(x_scale, y_scale);
  background = add_child(std::move(bg));

  int stored = d.store().get_integer(kSetLanguageKey);
  if (stored >= 1 && stored <= 11) {
    lockopen(0.1f);
  } else {
    engine::LanguageType language = d.application()
                                        ? d.application()->get_current_language()
                                        : engine::language_from_code(d.device_language());
    title_sprite =
        add_child(engine::Sprite::create(d, title_file(title_for_device_language(language))));
  }
  place_title();

  struct Row {
    engine::Sprite** field;
    const char* image;
    engine::Vec2 at;
    float scale;
    float pulse_from, pulse_to;  // 0: no running action
  };
  const Row rows[] = {
      {&character, "Character_Normal1.png", {280.17f, 377.22f}, 1.0f, 0, 0},
      {&play_button, "Play-Button.png", {650.74f, 495.04f}, 1.0f, 0.9f, 1.0f},
      {&video_button, "video_ads_button.png", {700, 330}, 0.9f, 0.9f, 1.0f},
      {&language_button, "Multi_Button.png", {100, 200}, 1.0f, 1.0f, 1.1f},
  };
  for (const Row& r : rows) {
    auto sprite = engine::Sprite::create(d, r.image);
    sprite->set_position(r.at.x * x_scale, r.at.y * y_scale);
    sprite->set_scale(r.scale * x_scale, r.scale * y_scale);
    if (r.pulse_from > 0) sprite->run_action(pulse(r.pulse_from, r.pulse_to));
    *r.field = add_child(std::move(sprite));
  }

  AdmobHelper::SHOW_CHARTBOOST_FULLSCREEN(d);

  if (auto panel = Baby_setting_panel::create(d)) settings_panel = add_child(std::move(panel), 5);

  engine::TouchListener listener;
  listener.began = [this](const engine::Touch& t) { return on_touch_began(t); };
  listener.moved = [](const engine::Touch&) {};
  listener.ended = [this](const engine::Touch& t) { salon::log_touch(director(), t); };
  set_touch_listener(std::move(listener));

  // The back key only acts once the menu has been up for a second.
  schedule_once("set_keypad_enable", 1.0f, [this](float dt) { set_keypad_enable(dt); });
  return true;
}

// The title, whichever way it was chosen, is the second sprite of the menu and rocks.
void HelloWorld::place_title() {
  if (!title_sprite) return;
  title_sprite->set_position(375.81f * x_scale, 912.32f * y_scale);
  title_sprite->set_scale(x_scale, y_scale);
  title_sprite->run_action(engine::repeat_forever(
      engine::sequence(engine::rotate_to(0.5, -3.0f), engine::rotate_to(0.5, 3.0f))));
}

void HelloWorld::lockopen(float) {
  engine::Director& d = director();
  d.log().print("lockopen");
  d.log().print("ID%d", LanguageID);
  int number = d.store().get_integer(kSetLanguageKey);
  title_sprite = add_child(engine::Sprite::create(d, title_file(number)));
}

void HelloWorld::set_keypad_enable(float) {
  set_keyboard_enabled(true);
}

void HelloWorld::set_touch_enable(float) {
  director().events().set_enabled(true);
}

bool HelloWorld::on_touch_began(const engine::Touch& touch) {
  engine::Director& d = director();
  engine::Vec2 p = d.convert_to_gl(touch.get_location_in_view());
  // Every test runs; none stops the others.
  if (salon::hits(language_button, p)) {
    salon::play_sound(d, "click.mp3");
    if (auto picker = LanguageSelection::create(d)) add_child(std::move(picker), 5000);
  }
  if (salon::hits(play_button, p)) {
    salon::play_sound(d, "play_btn.mp3");
    d.replace_scene(level_screen::scene(d));
  }
  if (salon::hits(video_button, p)) {
    salon::play_sound(d, "click.mp3");
    AdmobHelper::showVideo(d);
    d.events().set_enabled(false);
    schedule_once("set_touch_enable", 0.8f, [this](float dt) { set_touch_enable(dt); });
  }
  return true;
}

void HelloWorld::on_key_released(int key_code) {
  if (key_code != engine::kKeyBack) return;
  director().log().print("You pressed back button");
  AdmobHelper::exitDialog(director());
}
