/*
 * Shows one enlarged tile picture in a scene of its own and waits for the back key, which replaces
 * the scene with the hub's. scene() makes the layer, runs its init and gives it to the scene;
 * touches are only logged.
 */
#include "screens/hub/activity_placeholder.h"

#include "screens/hub/level_screen.h"
#include "screens/screen_common.h"

namespace salon {

std::unique_ptr<engine::Scene> ActivityPlaceholder::scene(engine::Director& director,
                                                          const std::string& class_name,
                                                          const std::string& tile_image) {
  auto scene = engine::Scene::create(director);
  scene->set_name(class_name);
  auto layer = std::make_unique<ActivityPlaceholder>(director, tile_image);
  // A layer whose init fails is dropped, and the caller still gets a named, empty scene.
  if (layer->init()) scene->add_child(std::move(layer));
  return scene;
}

bool ActivityPlaceholder::init() {
  engine::Director& d = director();
  // The switch belongs to the director, not to this layer, so a lock left on by the previous
  // screen ends here.
  d.events().set_enabled(true);
  set_keyboard_enabled(true);
  engine::Size win = d.win_size();
  auto sprite = engine::Sprite::create(d, tile_image_);
  sprite->set_position(win.width / 2, win.height / 2);
  sprite->set_scale(2.0f);
  tile = add_child(std::move(sprite));

  engine::TouchListener listener;
  listener.began = [](const engine::Touch&) { return true; };
  listener.moved = [](const engine::Touch&) {};
  listener.ended = [this](const engine::Touch& t) { log_touch(director(), t); };
  set_touch_listener(std::move(listener));
  return true;
}

void ActivityPlaceholder::on_key_released(int key_code) {
  if (key_code != engine::kKeyBack) return;
  director().log().print("You pressed back button");
  director().replace_scene(level_screen::scene(director()));
}

}  // namespace salon
