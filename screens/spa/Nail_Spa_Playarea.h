// The nail spa: shampoo on both hands, scrub, shower, towel, then the dust remover and the
// nail clipper over the ten fingernails, one tool a step on the shared tool-step machinery.
// This screen is its layout, its tool panel, its step rows and the rules only one step has:
// the two-handed pour, and the sparkle with a second without input for every nail buffed or
// clipped. Clipping the last nail opens the settings overlay's button panel.
#pragma once

#include <array>

#include "engine/particles/particle_system.h"
#include "screens/spa/tool_steps.h"

class Nail_Spa_Playarea : public salon::ToolStepScreen<Nail_Spa_Playarea> {
 public:
  static constexpr const char* kClassName = "Nail_Spa_Playarea";
  using ToolStepScreen::ToolStepScreen;
  bool init();
  void TOOL_PANEL(float dt);

  // Sparkle timers of the last two steps.
  void naildurt_particle(float dt);
  void nail_cutparticle(float dt);

  // A sparkle's spot in whole design points (truncated towards zero).
  struct WholePoint {
    int x = 0;
    int y = 0;
  };

  engine::Sprite* background = nullptr;
  engine::Sprite* hands = nullptr;
  engine::Sprite* left_hand_dust = nullptr;
  engine::Sprite* right_hand_dust = nullptr;
  // Nails 1..10: left fingers 1 to 4, left thumb, right fingers 1 to 4, right thumb.
  std::array<engine::Sprite*, 11> cut_nails{};
  std::array<engine::Sprite*, 11> nails{};
  std::array<engine::Sprite*, 11> nail_dusts{};
  engine::Sprite* bottom_panel_low = nullptr;
  engine::Sprite* bottom_panel_high = nullptr;
  engine::Sprite* left_shampoo_on_hand = nullptr;
  engine::Sprite* right_shampoo_on_hand = nullptr;
  engine::Sprite* left_shampoo_target = nullptr;
  engine::Sprite* right_shampoo_target = nullptr;
  engine::Sprite* shampoo_hit = nullptr;
  engine::Sprite* shampoo_in_hand = nullptr;
  std::array<engine::Sprite*, 41> soap_mask{};  // 1..40
  engine::Sprite* scrub_hit = nullptr;
  engine::Sprite* scrub_in_hand = nullptr;
  engine::Sprite* towel_in_hand = nullptr;
  std::array<engine::Sprite*, 26> water_drops{};  // 1..25
  engine::Sprite* shower_hit = nullptr;
  engine::Sprite* shower_in_hand = nullptr;
  engine::ParticleSystem* shower_fx = nullptr;
  engine::Sprite* buffer_hit = nullptr;
  engine::Sprite* buffer_in_hand = nullptr;
  engine::Sprite* cutter_hit = nullptr;
  engine::Sprite* cutter_in_hand = nullptr;

  engine::Sprite* shampoo_icon = nullptr;
  engine::Sprite* scrub_icon = nullptr;
  engine::Sprite* shower_icon = nullptr;
  engine::Sprite* towel_icon = nullptr;
  engine::Sprite* buffer_icon = nullptr;
  engine::Sprite* cutter_icon = nullptr;

  WholePoint buff_spot;  // where the next dust-removal sparkle shows
  WholePoint cut_spot;   // where the next clipping sparkle shows
  engine::ParticleSystem* buff_effect = nullptr;

 private:
  void build_steps();
  // Step hooks.
  void pour_shampoo();
  void log_late_patch(int index);
  void clear_foam();
  void buff_nail(int index);
  void clip_nail(int index);
  // A sparkle at `spot`, with its sound and a second without input.
  engine::ParticleSystem* sparkle(const char* file, WholePoint spot);
};
