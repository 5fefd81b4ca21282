#include "screens/hub/level_screen.h"

#include "engine/particles/particle_system.h"
#include "host/AdmobHelper.h"
#include "screens/front/HelloWorld.h"
#include "screens/hub/activity_placeholder.h"
#include "screens/hub/hand_over.h"
#include "screens/screen_common.h"
#include "state/shared_state.h"

std::unique_ptr<level_screen> level_screen::create(engine::Director& director) {
  auto layer = std::make_unique<level_screen>(director);
  if (!layer->init()) return nullptr;
  return layer;
}

std::unique_ptr<engine::Scene> level_screen::scene(engine::Director& director) {
  return salon::make_scene<level_screen>(director, "level_screen");
}

bool level_screen::init() {
  engine::Director& d = director();
  d.events().set_enabled(true);
  set_keyboard_enabled(true);

  win_size = d.win_size();
  x_scale = win_size.width / 768;
  y_scale = win_size.height / 1024;

  AdmobHelper::showAdFullScreen(d);

  struct Row {
    engine::Sprite** field;
    const char* image;
    engine::Vec2 at;
    float scale_x, scale_y;  // times x_scale, y_scale
  };
  const Row rows[] = {
      {&background, "level_Background.png", {384, 512}, 1, 1},
      {&hair_spa_tile, "Level-1.png", {151.38f, 801.52f}, 1, 1},
      {&face_spa_tile, "Level-2.png", {383.00f, 806.52f}, 1, 1},
      {&makeup_tile, "Level-3.png", {615.62f, 803.52f}, 1, 1},
      {&nail_spa_tile, "Level-6.png", {151.38f, 513.00f}, 1, 1},
      {&dress_up_tile, "Level-4.png", {383.00f, 513.00f}, 1, 1},
      {&photo_view_tile, "Level-5.png", {617.62f, 513.00f}, 1.05f, 1},
      {&coming_soon_sprite, "Coming-Soon.png", {408.96f, 192.52f}, 1, 1},
      {&video_button, "video_ads_button.png", {720.43f, 968.25f}, 0.8f, 0.8f},
      {&home_button, "Home-Button.png", {60, 950}, 1, 1},
  };
  for (const Row& r : rows) {
    auto sprite = engine::Sprite::create(d, r.image);
    sprite->set_position(r.at.x * x_scale, r.at.y * y_scale);
    sprite->set_scale(r.scale_x * x_scale, r.scale_y * y_scale);
    *r.field = add_child(std::move(sprite));
  }
  home_button->run_action(engine::repeat_forever(
      engine::sequence(engine::scale_to(0.8, 0.9f), engine::scale_to(0.8, 1.0f))));

  engine::TouchListener listener;
  listener.began = [this](const engine::Touch& t) { return on_touch_began(t); };
  listener.moved = [](const engine::Touch&) {};
  listener.ended = [this](const engine::Touch& t) { salon::log_touch(director(), t); };
  set_touch_listener(std::move(listener));

  set_keyboard_enabled(true);
  return true;
}

bool level_screen::on_touch_began(const engine::Touch& touch) {
  engine::Director& d = director();
  engine::Vec2 p = d.convert_to_gl(touch.get_location_in_view());
  // Every test runs; nothing locks the tiles between a tap and its scene change.
  if (salon::hits(video_button, p)) {
    salon::play_sound(d, "click.mp3");
    AdmobHelper::showVideo(d);
    d.events().set_enabled(false);
    schedule_once("set_touch_enable", 0.8f, [this](float dt) { set_touch_enable(dt); });
  }
  if (salon::hits(home_button, p)) {
    salon::play_sound(d, "click.mp3");
    d.replace_scene(HelloWorld::scene(d));
  }
  if (salon::hits(face_spa_tile, p)) tile_tap(1, "spa_replace", &level_screen::spa_replace);
  if (salon::hits(hair_spa_tile, p)) tile_tap(3, "hair_replace", &level_screen::hair_replace);
  if (salon::hits(nail_spa_tile, p)) tile_tap(1, "nail_replace", &level_screen::nail_replace);
  if (salon::hits(makeup_tile, p)) tile_tap(2, "makeup_replace", &level_screen::makeup_replace);
  if (salon::hits(dress_up_tile, p)) {
    effect_kind = 3;
    salon::makeup_hand_over();
    tile_tap(3, "dress_replace", &level_screen::dress_replace);
  }
  if (salon::hits(photo_view_tile, p)) {
    effect_kind = 4;
    d.log().print("Dress Class Variable=%d", dress_set);
    d.log().print("Dress Class Item");
    salon::dress_hand_over(d.log());
    tile_tap(4, "photoview_replace", &level_screen::photoview_replace);
  }
  return true;
}

void level_screen::tile_tap(int kind, const char* timer_name, Timer timer) {
  effect_kind = kind;
  salon::play_sound(director(), "level_viewtap.mp3");
  schedule_once("particle", 0.1f, [this](float dt) { particle(dt); });
  schedule_once(timer_name, 1.0f, [this, timer](float dt) { (this->*timer)(dt); });
}

void level_screen::particle(float) {
  const char* file = nullptr;
  switch (effect_kind) {
    case 1:
      file = "ExplodingRing.plist";
      break;
    case 2:
      file = "dress.plist";
      break;
    case 3:
    case 4:
      file = "Complete_Star_Blue_Particle.plist";
      break;
    default:
      return;  // no tile tapped: nothing to burst
  }
  if (auto p = engine::ParticleSystem::create(director(), file)) {
    p->set_position(384 * x_scale, 512 * y_scale);
    p->set_scale(x_scale, y_scale);
    tap_effect = add_child(std::move(p), 5);
  }
}

namespace {

void open_activity(engine::Director& d, const char* class_name, const char* tile_image) {
  d.replace_scene(salon::ActivityPlaceholder::scene(d, class_name, tile_image));
}

}  // namespace

void level_screen::spa_replace(float) {
  open_activity(director(), "spa_screen_playarea", "Level-2.png");
}
void level_screen::hair_replace(float) {
  open_activity(director(), "Hair_Spa_Screen_Playarea", "Level-1.png");
}
void level_screen::nail_replace(float) {
  open_activity(director(), "Nail_Spa_Playarea", "Level-6.png");
}
void level_screen::makeup_replace(float) {
  open_activity(director(), "Makeup_screen_playarea", "Level-3.png");
}
void level_screen::dress_replace(float) {
  open_activity(director(), "Dressup_playarea", "Level-4.png");
}
void level_screen::photoview_replace(float) {
  open_activity(director(), "photo_view_playarea", "Level-5.png");
}

void level_screen::set_touch_enable(float) {
  director().events().set_enabled(true);
}

void level_screen::on_key_released(int key_code) {
  if (key_code != engine::kKeyBack) return;
  director().log().print("You pressed back button");
  director().replace_scene(HelloWorld::scene(director()));
}
