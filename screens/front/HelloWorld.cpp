/*
 * Builds the main menu and turns its touches into screen changes, sounds and requests to the host.
 * init lays out the backdrop, chooses a title by the stored language number or else by the
 * device's language, and then adds the buttons and the settings panel. Both ways of choosing leave
 * their sprite in title_sprite, which place_title positions and animates. Touches are listened for
 * once the layout is done, and the keyboard is switched on by a timer a second later.
 */
#include "screens/front/HelloWorld.h"

#include <string>

#include "engine/core/application.h"
#include "host/AdmobHelper.h"
#include "screens/front/Baby_setting_panel.h"
#include "screens/front/LanguageSelection.h"
#include "screens/layout.h"
#include "screens/routes.h"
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

// The result is the number in the title's file name, so Japanese gives Language_title_8.png.
// Numbers 6 and 7 are never returned here and can only come from a stored choice; a language
// without a case gets the English title, 3.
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
  // The back key only acts once the menu has been up for a second (set_keypad_enable).
  begin_init(false);
  engine::Director& d = director();

  // The whole menu zooms in.
  set_scale(2.0f);
  run_action(engine::scale_to(0.5, 1.0f));

  const salon::LayoutRow backdrop[] = {
      {.field = &background, .file = "main_IPadSize.png", .at = {384, 512}},
  };
  salon::build_layout(*this, backdrop, x_scale, y_scale);

  int stored = d.store().get_integer(kSetLanguageKey);
  // Only 1 to 11 count as a choice already made; any other number falls back to the device's
  // language.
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

  const salon::LayoutRow buttons[] = {
      {.field = &character, .file = "Character_Normal1.png", .at = {280.17f, 377.22f}},
      {.field = &play_button, .file = "Play-Button.png", .at = {650.74f, 495.04f}},
      {.field = &video_button,
       .file = "video_ads_button.png",
       .at = {700, 330},
       .scale = {0.9f, 0.9f}},
      {.field = &language_button, .file = "Multi_Button.png", .at = {100, 200}},
  };
  salon::build_layout(*this, buttons, x_scale, y_scale);
  // The three pulses start together and share a 1.4 s cycle, so the buttons breathe in step.
  play_button->run_action(pulse(0.9f, 1.0f));
  video_button->run_action(pulse(0.9f, 1.0f));
  language_button->run_action(pulse(1.0f, 1.1f));

  AdmobHelper::SHOW_CHARTBOOST_FULLSCREEN(d);

  if (auto panel = Baby_setting_panel::create(d)) settings_panel = add_child(std::move(panel), 5);

  listen_to_touches();
  after(1.0f, &HelloWorld::set_keypad_enable);
  return true;
}

// The title, whichever way it was chosen, is the second sprite of the menu and rocks.
void HelloWorld::place_title() {
  if (!title_sprite) return;
  title_sprite->set_position(375.81f * x_scale, 912.32f * y_scale);
  title_sprite->set_scale(x_scale, y_scale);
  // The first swing goes from upright to -3 degrees; each later one covers 6 degrees in the same
  // half second.
  title_sprite->run_action(engine::repeat_forever(
      engine::sequence(engine::rotate_to(0.5, -3.0f), engine::rotate_to(0.5, 3.0f))));
}

// Reads the stored number again without checking it, so call it only after the range test in init.
// The float is unused.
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

// Ends the 0.8 s pause that follows a tap on the video button, by enabling the director's events
// as a whole.
void HelloWorld::set_touch_enable(float) {
  director().events().set_enabled(true);
}

// Buttons act on the press, not the release, and the result is true even when none was hit.
bool HelloWorld::on_touch_began(const engine::Touch& touch) {
  engine::Director& d = director();
  engine::Vec2 p = gl_point(touch);
  // Every test runs; none stops the others.
  if (salon::hits(language_button, p)) {
    salon::play_sound(d, "click.mp3");
    if (auto picker = LanguageSelection::create(d)) add_child(std::move(picker), 5000);
  }
  if (salon::hits(play_button, p)) {
    salon::play_sound(d, "play_btn.mp3");
    salon::go_to(d, salon::ScreenId::hub);
  }
  if (salon::hits(video_button, p)) {
    salon::play_sound(d, "click.mp3");
    AdmobHelper::showVideo(d);
    lock_input(0.8f, &HelloWorld::set_touch_enable);
  }
  return true;
}

// Only asks the host. The desktop host quits if the player answers yes; a host without the method
// does nothing.
void HelloWorld::on_back() {
  AdmobHelper::exitDialog(director());
}
