// The hair spa: shampoo, scrub, shower, towel and dryer over the character's hair, one tool
// a step on the shared tool-step machinery. This screen is its layout, its tool panel, its
// step rows and the few rules only one step has: the shampoo is poured in one drag and
// counted in the next, and the dryer ends the activity six seconds after its first move and
// opens the settings overlay's button panel.
#pragma once

#include <array>

#include "engine/particles/particle_system.h"
#include "screens/spa/tool_steps.h"

class Hair_Spa_Screen_Playarea : public salon::ToolStepScreen<Hair_Spa_Screen_Playarea> {
 public:
  static constexpr const char* kClassName = "Hair_Spa_Screen_Playarea";
  using ToolStepScreen::ToolStepScreen;
  bool init();
  void TOOL_PANEL(float dt);

  // The timed last tool.
  void tool_7_complitions(float dt);

  // Layout.
  engine::Sprite* background = nullptr;
  engine::Sprite* eye_white = nullptr;
  engine::Sprite* eye_ball = nullptr;
  engine::Sprite* character = nullptr;
  engine::Sprite* hair_base = nullptr;
  engine::Sprite* lips_base = nullptr;
  engine::Sprite* hair_dust = nullptr;
  engine::Sprite* bottom_panel_low = nullptr;
  engine::Sprite* bottom_panel_high = nullptr;
  engine::Sprite* shampoo_on_hand = nullptr;
  engine::Sprite* shampoo_target = nullptr;
  engine::Sprite* shampoo_hit = nullptr;
  engine::Sprite* shampoo_in_hand = nullptr;
  std::array<engine::Sprite*, 31> soap_mask{};  // 1..30
  engine::Sprite* scrub_hit = nullptr;
  engine::Sprite* scrub_in_hand = nullptr;
  engine::Sprite* towel_in_hand = nullptr;
  engine::Sprite* dryer_in_hand = nullptr;
  engine::ParticleSystem* dryer_fx = nullptr;
  std::array<engine::Sprite*, 26> water_drops{};  // 1..25
  engine::Sprite* shower_hit = nullptr;
  engine::Sprite* shower_in_hand = nullptr;
  engine::ParticleSystem* shower_fx = nullptr;

  // Tool panel.
  engine::Sprite* shampoo_icon = nullptr;
  engine::Sprite* scrub_icon = nullptr;
  engine::Sprite* shower_icon = nullptr;
  engine::Sprite* towel_icon = nullptr;
  engine::Sprite* dryer_icon = nullptr;

 private:
  void build_steps();
  // Step hooks.
  void pour_shampoo();
};
