// The language picker the main menu lays over itself: a dark backdrop that takes every
// touch, a frame sliding in, eleven language buttons (live after 1 s) and a close button
// (live after 2 s). A choice is stored and rebuilds the main menu.
#pragma once

#include <array>
#include <memory>

#include "engine/engine.h"

class LanguageSelection : public engine::Layer {
 public:
  explicit LanguageSelection(engine::Director& director) : engine::Layer(director) {}
  static std::unique_ptr<LanguageSelection> create(engine::Director& director);

  void Button_TouchMethod(engine::MenuItemImage* sender);

  engine::Size win_size;
  float x_scale = 1;
  float y_scale = 1;
  engine::MenuItemImage* backdrop_item = nullptr;
  engine::Menu* backdrop_menu = nullptr;
  engine::Sprite* popup_frame = nullptr;
  engine::MenuItemImage* close_item = nullptr;
  engine::Menu* close_menu = nullptr;
  std::array<engine::MenuItemImage*, 11> language_items{};
  std::array<engine::Menu*, 11> language_menus{};

 private:
  bool init();
};
