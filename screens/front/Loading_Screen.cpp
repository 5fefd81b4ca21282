#include "screens/front/Loading_Screen.h"

#include <string>
#include <vector>

#include "host/AdmobHelper.h"
#include "screens/layout.h"
#include "screens/routes.h"

bool Loading_Screen::init() {
  // Keys on from the start: the back key must reach the exit dialog from the first frame.
  begin_init();

  const salon::LayoutRow layout[] = {
      {.field = &splash_sprite, .file = "splashfox_1.png", .at = {384, 512}},
  };
  salon::build_layout(*this, layout, x_scale, y_scale);

  std::vector<std::string> frames;
  for (int i = 1; i <= 47; ++i)
    frames.push_back("splashfox_" + std::to_string(i) + ".png");
  // Played from the first picture and the deltas the art build keeps beside the frames.
  splash_sprite->run_action(engine::animate(std::move(frames), 0.07, "splashfox.deltas"));

  after(3.5f, &Loading_Screen::Replace_scene);
  after(3.0f, &Loading_Screen::Sound);

  listen_to_touches();
  set_keyboard_enabled(true);
  return true;
}

void Loading_Screen::Sound(float) {
  salon::play_sound(director(), "335908__brookmere__correct.mp3");
}

void Loading_Screen::Replace_scene(float) {
  // The main-menu music takes over at the moment of the scene change, not before.
  director().audio().play_background_music("mainmenu.mp3", true);
  salon::go_to(director(), salon::ScreenId::main_menu);
}

void Loading_Screen::on_back() {
  AdmobHelper::exitDialog(director());
}
