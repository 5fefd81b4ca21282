// The settings panel mechanism shared by the main menu's panel and the activities' overlay:
// a settings button over a stack of four buttons that spread out along a row when it is
// tapped and gather back on the next tap. The two panels differ only in their table
// (corner, direction, whether the settings button turns, the second button, the pulses).
//
// The panel is a layer without a background; it reacts to touches only through its menus.
// Its menus and items belong to its own tree; the fields point into it.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "engine/engine.h"

namespace salon {

// What a button does beyond the shared lock and tap sound.
enum class PanelAction { Toggle, Hub, Rate, Sound, Share, More };

// One scale step of a button's pulse: scale to factor x s over duration seconds.
struct PulseStep {
  float factor;
  double duration;
};

struct PanelButton {
  int tag;  // also the index into button_menus
  const char* image;
  float scale;  // times s
  PanelAction action;
  std::vector<PulseStep> pulse;  // run on the item before the action; may be empty
  bool extra_tap_sound;          // a second "tap_sound.mp3" before the pulse
  const char* log_line;          // written after the pulse, or null
};

struct SettingsPanelConfig {
  engine::Vec2 position;  // design point where every menu stands while closed
  int expand_direction;   // 3: spreads to the right, 4: to the left
  bool rotate_settings;   // whether the settings button turns half a turn on each toggle
  // In the order the menus are added; the settings button comes last, on top of the stack.
  std::vector<PanelButton> buttons;
};

class SettingsPanel : public engine::Layer {
 public:
  SettingsPanel(engine::Director& director, const SettingsPanelConfig& config)
      : engine::Layer(director), config_(config) {}

  // The callback of every item. Screens may pass settings_item themselves: the effect is
  // exactly that of a tap, lock and sound included.
  void panel_clicked(engine::MenuItemImage* sender);
  void panel_desable(float dt);
  void panel_enable(float dt);
  void goto_levelScreen(float dt);

  int button_count = 5;
  bool is_open = false;
  int expand_direction = 3;
  engine::MenuItemImage* settings_item = nullptr;
  engine::MenuItemImage* sound_item = nullptr;
  engine::MenuItemImage* share_item = nullptr;
  engine::MenuItemImage* more_item = nullptr;
  // Index = the item's tag, 1..5; index 0 stays empty.
  std::array<engine::Menu*, 6> button_menus{};
  std::array<engine::MenuItemImage*, 6> items{};

 protected:
  bool init();

 private:
  const PanelButton* button_for(int tag) const;
  void toggle();
  void toggle_sound();
  void run_pulse(engine::MenuItemImage* item, const std::vector<PulseStep>& pulse);

  const SettingsPanelConfig& config_;
  float x_scale = 1;
  float y_scale = 1;
  float s = 1;
};

}  // namespace salon
