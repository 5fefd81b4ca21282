// The makeup table: eight categories on three pages of the bottom tool panel; an item panel
// on the right shows five thumbnails of the open category at a time, and a tap puts the item
// on the character. Lens, eye lash, eye shadow, lips and blusher choices are recorded for the
// hub; hair, earrings and necklace change only this screen's look.
#pragma once

#include <span>

#include "screens/styling/styling_screen.h"

class Makeup_screen_playarea : public salon::StylingScreen<Makeup_screen_playarea> {
 public:
  static constexpr const char* kClassName = "Makeup_screen_playarea";
  using StylingScreen::StylingScreen;
  bool init();

  static std::span<const salon::Category<Makeup_screen_playarea>> categories();
  static const salon::PanelRules& rules();
  engine::Vec2 reward_spot() const;
  // Hair closes at once, and takes the eye-lash thumbnails with it to its own row.
  static salon::Leaving leaving(const Cat& c, const Cat& opened);
  // The tool panel's arrows, tested before the item panel's.
  void tool_arrows(engine::Vec2 p);

  int lence_open = 0;
  int lash_open = 0;
  int shadow_open = 0;
  int hair_open = 0;
  int lips_open = 0;
  int blush_open = 0;
  int earing_open = 0;
  int neckless_open = 0;
  int tool_page = 1;
  engine::Sprite* background = nullptr;
  engine::Sprite* bottom_panel_high = nullptr;
  engine::Sprite* bottom_panel_low = nullptr;
  engine::Sprite* lence_button = nullptr;
  engine::Sprite* lash_button = nullptr;
  engine::Sprite* shadow_button = nullptr;
  engine::Sprite* hair_button = nullptr;
  engine::Sprite* neckless_button = nullptr;
  engine::Sprite* earing_button = nullptr;
  engine::Sprite* lips_button = nullptr;
  engine::Sprite* blush_button = nullptr;
  engine::Sprite* tool_next_arrow = nullptr;
  engine::Sprite* tool_back_arrow = nullptr;
  engine::Sprite* lips_layer = nullptr;
  engine::Sprite* shadow_layer = nullptr;
  engine::Sprite* blush_layer = nullptr;
  engine::Sprite* eye_white = nullptr;
  engine::Sprite* character = nullptr;
  engine::Sprite* lence_layer = nullptr;
  engine::Sprite* lash_layer = nullptr;
  engine::Sprite* hair_worn = nullptr;
  engine::Sprite* earing_worn = nullptr;
  engine::Sprite* neckless_worn = nullptr;
  salon::Thumbnails lence_thumbnails{};
  salon::Thumbnails lash_thumbnails{};
  salon::Thumbnails shadow_thumbnails{};
  salon::Thumbnails hair_thumbnails{};
  salon::Thumbnails earing_thumbnails{};
  salon::Thumbnails neckless_thumbnails{};
  salon::Thumbnails lips_thumbnails{};
  salon::Thumbnails blush_thumbnails{};

 protected:
  void on_back() override;
};
