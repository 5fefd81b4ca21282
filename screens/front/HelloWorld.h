// The main menu: the character, the title in the chosen language, play, video and language
// buttons and the main menu's settings panel. Play leads to the hub.
#pragma once

#include "screens/screen.h"

class Baby_setting_panel;

class HelloWorld : public salon::Screen<HelloWorld> {
 public:
  static constexpr const char* kClassName = "HelloWorld";
  using Screen::Screen;
  bool init();

  // The title number for a device language with no stored choice.
  static int title_for_device_language(engine::LanguageType language);

  void lockopen(float dt);
  void set_keypad_enable(float dt);
  void set_touch_enable(float dt);

  engine::Sprite* background = nullptr;
  engine::Sprite* title_sprite = nullptr;
  engine::Sprite* character = nullptr;
  engine::Sprite* play_button = nullptr;
  engine::Sprite* video_button = nullptr;
  engine::Sprite* language_button = nullptr;
  Baby_setting_panel* settings_panel = nullptr;

 protected:
  bool on_touch_began(const engine::Touch& touch) override;
  void on_back() override;

 private:
  void place_title();
};
