/*
 * Describes the main menu's settings panel as data for the shared SettingsPanel, which receives it
 * at construction.
 */
#include "screens/front/Baby_setting_panel.h"

using salon::PanelAction;
using salon::PanelButton;
using salon::PulseStep;

// Built once, on the first call, and static because the base constructor needs it before the panel
// exists. The long pulse takes 0.3 + 0.3 + 0.2 = 0.8, the share button's 0.4, and both end at
// scale 1.
const salon::SettingsPanelConfig& Baby_setting_panel::config() {
  // The long pulse: shrink, overshoot, settle.
  static const std::vector<PulseStep> kLongPulse = {{0.5f, 0.3}, {1.2f, 0.3}, {1.0f, 0.2}};
  static const salon::SettingsPanelConfig kConfig{
      {700, 200},
      4,
      false,
      {
          PanelButton{2, "Rate-Us.png", 1.0f, PanelAction::Rate, kLongPulse, false, "RATE US"},
          PanelButton{3, "Sound-On.png", 1.0f, PanelAction::Sound, kLongPulse, false, nullptr},
          PanelButton{4,
                      "main_Share-Button.png",
                      1.0f,
                      PanelAction::Share,
                      {{0.5f, 0.2}, {1.0f, 0.2}},
                      true,
                      nullptr},
          PanelButton{5, "More.png", 1.0f, PanelAction::More, kLongPulse, false, "More_games"},
          PanelButton{1, "Setting-Button.png", 1.2f, PanelAction::Toggle, {}, false, nullptr},
      }};
  return kConfig;
}

Baby_setting_panel::Baby_setting_panel(engine::Director& director)
    : salon::SettingsPanel(director, config()) {}

// Returns null when init fails. rate_item is filled in only here, after init, so a panel
// constructed directly keeps it null.
std::unique_ptr<Baby_setting_panel> Baby_setting_panel::create(engine::Director& director) {
  auto panel = std::make_unique<Baby_setting_panel>(director);
  if (!panel->init()) return nullptr;
  panel->rate_item = panel->items[2];
  return panel;
}
