// The main menu: the character, the title in the chosen language, play, video and language
// buttons and the main menu's settings panel. Play leads to the hub.
#pragma once

#include <memory>

#include "engine/engine.h"

class Baby_setting_panel;

class HelloWorld : public engine::Layer {
 public:
  explicit HelloWorld(engine::Director& director) : engine::Layer(director) {}
  static std::unique_ptr<HelloWorld> create(engine::Director& director);
  static std::unique_ptr<engine::Scene> scene(engine::Director& director);

  // The title number for a device language with no stored choice.
  static int title_for_device_language(engine::LanguageType language);

  void lockopen(float dt);
  void set_keypad_enable(float dt);
  void set_touch_enable(float dt);
  void on_key_released(int key_code) override;

  engine::Sprite* background = nullptr;
  engine::Sprite* title_sprite = nullptr;
  engine::Sprite* character = nullptr;
  engine::Sprite* play_button = nullptr;
  engine::Sprite* video_button = nullptr;
  engine::Sprite* language_button = nullptr;
  Baby_setting_panel* settings_panel = nullptr;

 private:
  bool init();
  bool on_touch_began(const engine::Touch& touch);
  void place_title();

  float x_scale = 1;
  float y_scale = 1;
};
