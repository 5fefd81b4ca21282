// The face spa: eleven tools in a fixed order clean a dirty face (mask, shower, dark-circle
// remover, tweezers, pimple remover, dot remover, second mask, second shower, two cucumber
// slices, steamer). The machinery is ToolStepScreen's; this screen is its layout, its tool
// panel, its step rows and the hooks and timers only one step has. It ends without opening
// the overlay: after the steamer nothing changes until the player leaves.
#pragma once

#include <array>

#include "engine/particles/particle_system.h"
#include "screens/spa/tool_steps.h"

class spa_screen_playarea : public salon::ToolStepScreen<spa_screen_playarea> {
 public:
  static constexpr const char* kClassName = "spa_screen_playarea";
  using ToolStepScreen::ToolStepScreen;
  bool init();
  void TOOL_PANEL(float dt);

  // Screen timers.
  void water_drop_finish(float dt);
  void cucumber_method(float dt);
  void cucumber_method2(float dt);
  void tool_7_complitions(float dt);

  // Layout.
  engine::Sprite* background = nullptr;
  engine::Sprite* eye_white = nullptr;
  engine::Sprite* eye_ball = nullptr;
  engine::Sprite* character = nullptr;
  engine::Sprite* head_towel = nullptr;
  engine::Sprite* lips_base = nullptr;
  engine::Sprite* bottom_panel_low = nullptr;
  engine::Sprite* bottom_panel_high = nullptr;
  engine::Sprite* dirty_face = nullptr;
  std::array<engine::Sprite*, 7> brow_hairs{};  // 1..6
  std::array<engine::Sprite*, 7> red_spots{};   // 1..6
  std::array<engine::Sprite*, 7> pimples{};     // 1..6
  engine::Sprite* left_eye_shadow = nullptr;
  engine::Sprite* right_eye_shadow = nullptr;
  engine::Sprite* face_mask = nullptr;
  engine::Sprite* applier_hit = nullptr;
  engine::Sprite* applier_in_hand = nullptr;
  std::array<engine::Sprite*, 6> water_drops{};  // 1..5
  engine::Sprite* shower_hit = nullptr;
  engine::Sprite* shower_in_hand = nullptr;
  engine::ParticleSystem* shower_fx = nullptr;
  engine::Sprite* eye_remover_hit = nullptr;
  engine::Sprite* eye_remover_in_hand = nullptr;
  engine::Sprite* pimple_remover_hit = nullptr;
  engine::Sprite* pimple_remover_in_hand = nullptr;
  engine::Sprite* tweezer_hit = nullptr;
  engine::Sprite* tweezer_in_hand = nullptr;
  engine::Sprite* dot_remover_hit = nullptr;
  engine::Sprite* dot_remover_in_hand = nullptr;
  engine::Sprite* cream_mask = nullptr;
  engine::Sprite* cream_hit = nullptr;
  engine::Sprite* cream_in_hand = nullptr;
  engine::Sprite* rinse_hit = nullptr;
  engine::Sprite* rinse_in_hand = nullptr;
  engine::ParticleSystem* rinse_fx = nullptr;
  engine::Sprite* steamer_in_hand = nullptr;
  engine::ParticleSystem* steam_fx = nullptr;
  engine::Sprite* left_slice_on_eye = nullptr;
  engine::Sprite* right_slice_on_eye = nullptr;
  engine::Sprite* left_slice_in_hand = nullptr;
  engine::Sprite* right_slice_in_hand = nullptr;
  engine::ParticleSystem* brow_effect = nullptr;  // the latest eyebrow burst

  // Tool panel.
  engine::Sprite* applier_icon = nullptr;
  engine::Sprite* shower_icon = nullptr;
  engine::Sprite* eye_remover_icon = nullptr;
  engine::Sprite* tweezer_icon = nullptr;
  engine::Sprite* pimple_remover_icon = nullptr;
  engine::Sprite* dot_plate_icon = nullptr;
  engine::Sprite* dot_remover_icon = nullptr;
  engine::Sprite* cream_icon = nullptr;
  engine::Sprite* rinse_icon = nullptr;
  engine::Sprite* cucumber_plate = nullptr;
  engine::Sprite* left_slice_icon = nullptr;
  engine::Sprite* right_slice_icon = nullptr;
  engine::Sprite* steamer_icon = nullptr;

 private:
  void build_steps();
  // Hooks of single steps.
  void first_wash_floor();          // step 2
  void brow_first_stops(int hair);  // step 4
  void eyebrow_burst(int hair);     // step 4
  void tweezers_stop();             // step 4
  void second_wash();               // step 8
};
