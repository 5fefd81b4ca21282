/*
 * Lays out the hub from a table and turns a tile tap into a timed sequence. on_touch_began finds
 * the tile and calls tile_tap, which stores the effect kind, plays the sound and schedules first
 * the burst and then the timer that opens the activity. The hand-overs run at the tap itself, so
 * the carried values are in place before the next screen is opened.
 */
#include "screens/hub/level_screen.h"

#include "engine/particles/particle_system.h"
#include "host/AdmobHelper.h"
#include "screens/hub/hand_over.h"
#include "screens/layout.h"
#include "screens/routes.h"
#include "screens/screen_common.h"
#include "state/shared_state.h"

bool level_screen::init() {
  begin_init();
  AdmobHelper::showAdFullScreen(director());

  const salon::LayoutRow layout[] = {
      {.field = &background, .file = "level_Background.png", .at = {384, 512}},
      {.field = &hair_spa_tile, .file = "Level-1.png", .at = {151.38f, 801.52f}},
      {.field = &face_spa_tile, .file = "Level-2.png", .at = {383.00f, 806.52f}},
      {.field = &makeup_tile, .file = "Level-3.png", .at = {615.62f, 803.52f}},
      {.field = &nail_spa_tile, .file = "Level-6.png", .at = {151.38f, 513.00f}},
      {.field = &dress_up_tile, .file = "Level-4.png", .at = {383.00f, 513.00f}},
      {.field = &photo_view_tile,
       .file = "Level-5.png",
       .at = {617.62f, 513.00f},
       .scale = {1.05f, 1}},
      {.field = &coming_soon_sprite, .file = "Coming-Soon.png", .at = {408.96f, 192.52f}},
      {.field = &video_button,
       .file = "video_ads_button.png",
       .at = {720.43f, 968.25f},
       .scale = {0.8f, 0.8f}},
      {.field = &home_button, .file = "Home-Button.png", .at = {60, 950}},
  };
  salon::build_layout(*this, layout, x_scale, y_scale);
  // One cycle takes 1.6 s: 0.8 s down to 0.9 and 0.8 s back to 1.0.
  home_button->run_action(engine::repeat_forever(
      engine::sequence(engine::scale_to(0.8, 0.9f), engine::scale_to(0.8, 1.0f))));

  listen_to_touches();
  set_keyboard_enabled(true);
  return true;
}

bool level_screen::on_touch_began(const engine::Touch& touch) {
  engine::Director& d = director();
  engine::Vec2 p = gl_point(touch);
  // Every test runs; nothing locks the tiles between a tap and its scene change.
  if (salon::hits(video_button, p)) {
    salon::play_sound(d, "click.mp3");
    AdmobHelper::showVideo(d);
    // set_touch_enable is the timer that switches events back on after 0.8 s.
    lock_input(0.8f, &level_screen::set_touch_enable);
  }
  if (salon::hits(home_button, p)) {
    salon::play_sound(d, "click.mp3");
    salon::go_to(d, salon::ScreenId::main_menu);
  }
  // The number picks the burst, not the activity: face and nail spa share 1, while hair spa shares
  // 3 with dress-up.
  if (salon::hits(face_spa_tile, p)) tile_tap(1, &level_screen::spa_replace);
  if (salon::hits(hair_spa_tile, p)) tile_tap(3, &level_screen::hair_replace);
  if (salon::hits(nail_spa_tile, p)) tile_tap(1, &level_screen::nail_replace);
  if (salon::hits(makeup_tile, p)) tile_tap(2, &level_screen::makeup_replace);
  if (salon::hits(dress_up_tile, p)) {
    effect_kind = 3;
    salon::makeup_hand_over();
    tile_tap(3, &level_screen::dress_replace);
  }
  if (salon::hits(photo_view_tile, p)) {
    effect_kind = 4;
    d.log().print("Dress Class Variable=%d", dress_set);
    d.log().print("Dress Class Item");
    // Copies at once, a second before photoview_replace runs, and logs a line for each category
    // copied.
    salon::dress_hand_over(d.log());
    tile_tap(4, &level_screen::photoview_replace);
  }
  return true;
}

// A timer method receives only a float, so the kind reaches particle through effect_kind. The
// given timer fires 0.9 s after the burst starts, which leaves the burst time to be seen.
void level_screen::tile_tap(int kind, Timer timer) {
  effect_kind = kind;
  salon::play_sound(director(), "level_viewtap.mp3");
  after(0.1f, &level_screen::particle);
  after(1.0f, timer);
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
  // Without an emitter the tap merely has no burst; the scene change is scheduled separately and
  // still comes.
  if (auto p = engine::ParticleSystem::create(director(), file)) {
    // The burst sits at the design centre, not on the tapped tile: with both scales at 2 it stands
    // at (768, 1024). Its z of 5 puts it above the tiles, whose rows keep the default z of 0.
    p->set_position(384 * x_scale, 512 * y_scale);
    p->set_scale(x_scale, y_scale);
    tap_effect = add_child(std::move(p), 5);
  }
}

// This and the five timers after it differ only in the screen they open; each is passed to
// tile_tap by its own tile.
void level_screen::spa_replace(float) {
  salon::go_to(director(), salon::ScreenId::face_spa);
}
void level_screen::hair_replace(float) {
  salon::go_to(director(), salon::ScreenId::hair_spa);
}
void level_screen::nail_replace(float) {
  salon::go_to(director(), salon::ScreenId::nail_spa);
}
void level_screen::makeup_replace(float) {
  salon::go_to(director(), salon::ScreenId::makeup);
}
void level_screen::dress_replace(float) {
  salon::go_to(director(), salon::ScreenId::dress_up);
}
void level_screen::photoview_replace(float) {
  salon::go_to(director(), salon::ScreenId::photo_view);
}

void level_screen::set_touch_enable(float) {
  director().events().set_enabled(true);
}

// Leads where the home button does, but without the click sound.
void level_screen::on_back() {
  salon::go_to(director(), salon::ScreenId::main_menu);
}
