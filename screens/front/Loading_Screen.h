// The splash: a 47-frame animation, a chime at 3.0 s and the main menu at 3.5 s. Taps do
// not shorten it; the back key offers the host's exit dialog.
#pragma once

#include <memory>

#include "engine/engine.h"

class Loading_Screen : public engine::Layer {
 public:
  explicit Loading_Screen(engine::Director& director) : engine::Layer(director) {}
  // Null when the layer cannot be set up.
  static std::unique_ptr<Loading_Screen> create(engine::Director& director);
  static std::unique_ptr<engine::Scene> scene(engine::Director& director);

  void Replace_scene(float dt);
  void Sound(float dt);
  void on_key_released(int key_code) override;

  engine::Size win_size;
  float x_scale = 0;
  float y_scale = 0;
  engine::Sprite* splash_sprite = nullptr;

 private:
  bool init();
};
