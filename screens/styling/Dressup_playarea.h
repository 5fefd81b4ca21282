// The wardrobe: the character wears the makeup the hub carried over from the makeup table
// and a default outfit; six category buttons down the left open an item panel on the right,
// five thumbnails at a time, and a tap puts the item on and records it for the photo view.
#pragma once

#include <span>

#include "screens/styling/styling_screen.h"

class Dressup_playarea : public salon::StylingScreen<Dressup_playarea> {
 public:
  static constexpr const char* kClassName = "Dressup_playarea";
  using StylingScreen::StylingScreen;
  bool init();

  static std::span<const salon::Category<Dressup_playarea>> categories();
  static const salon::PanelRules& rules();
  // The reward effect goes where the worn item that changed last stands.
  engine::Vec2 reward_spot() const;
  void note_worn(const Cat& c);

  int hair_open = 0;
  int dress_open = 0;
  int earing_open = 0;
  int neckless_open = 0;
  int shoe_open = 0;
  int braclate_open = 0;
  engine::Sprite* background = nullptr;
  engine::Sprite* eye_white = nullptr;
  engine::Sprite* character = nullptr;
  engine::Sprite* lence_layer = nullptr;
  engine::Sprite* shadow_layer = nullptr;
  engine::Sprite* lash_layer = nullptr;
  engine::Sprite* blush_layer = nullptr;
  engine::Sprite* lips_layer = nullptr;
  engine::Sprite* hair_worn = nullptr;
  engine::Sprite* dress_worn = nullptr;
  engine::Sprite* earing_worn = nullptr;
  engine::Sprite* neckless_worn = nullptr;
  engine::Sprite* shoe_worn = nullptr;
  engine::Sprite* braclate_worn = nullptr;
  engine::Sprite* hair_button = nullptr;
  engine::Sprite* dress_button = nullptr;
  engine::Sprite* earing_button = nullptr;
  engine::Sprite* neckless_button = nullptr;
  engine::Sprite* shoe_button = nullptr;
  engine::Sprite* braclate_button = nullptr;
  salon::Thumbnails hair_thumbnails{};
  salon::Thumbnails dress_thumbnails{};
  salon::Thumbnails earing_thumbnails{};
  salon::Thumbnails neckless_thumbnails{};
  salon::Thumbnails shoe_thumbnails{};
  salon::Thumbnails braclate_thumbnails{};
  int particle_x = 0;
  int particle_y = 0;

 protected:
  void on_back() override;
};
