// The splash: a 47-frame animation, a chime at 3.0 s and the main menu at 3.5 s. Taps do
// not shorten it; the back key offers the host's exit dialog.
#pragma once

#include "screens/screen.h"

class Loading_Screen : public salon::Screen<Loading_Screen> {
 public:
  static constexpr const char* kClassName = "Loading_Screen";
  using Screen::Screen;

  bool init();
  void Replace_scene(float dt);
  void Sound(float dt);

  engine::Sprite* splash_sprite = nullptr;

 protected:
  void on_back() override;
};
