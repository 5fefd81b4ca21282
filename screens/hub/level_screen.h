// The activity hub: six activity tiles, a home button back to the main menu and a video
// button. A tile tap plays a sound, bursts particles at 0.1 s and opens its activity at 1.0 s;
// the dress-up and photo-view tiles first hand the earlier choices on.
#pragma once

#include "engine/particles/particle_system.h"
#include "screens/screen.h"

class level_screen : public salon::Screen<level_screen> {
 public:
  static constexpr const char* kClassName = "level_screen";
  using Screen::Screen;
  bool init();

  void particle(float dt);
  void spa_replace(float dt);
  void hair_replace(float dt);
  void nail_replace(float dt);
  void makeup_replace(float dt);
  void dress_replace(float dt);
  void photoview_replace(float dt);
  void set_touch_enable(float dt);

  engine::Sprite* background = nullptr;
  engine::Sprite* hair_spa_tile = nullptr;
  engine::Sprite* face_spa_tile = nullptr;
  engine::Sprite* makeup_tile = nullptr;
  engine::Sprite* nail_spa_tile = nullptr;
  engine::Sprite* dress_up_tile = nullptr;
  engine::Sprite* photo_view_tile = nullptr;
  engine::Sprite* coming_soon_sprite = nullptr;
  engine::Sprite* video_button = nullptr;
  engine::Sprite* home_button = nullptr;
  int effect_kind = 0;
  engine::ParticleSystem* tap_effect = nullptr;  // the burst last made by particle

 protected:
  bool on_touch_began(const engine::Touch& touch) override;
  void on_back() override;

 private:
  void tile_tap(int kind, Timer timer);
};
