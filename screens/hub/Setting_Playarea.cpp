/*
 * Describes the settings overlay as a table of five buttons and builds it through the shared
 * panel, which makes a menu from each row and carries out taps by the row's action. create runs
 * init before handing the panel over.
 */
#include "screens/hub/Setting_Playarea.h"

using salon::PanelAction;
using salon::PanelButton;

const salon::SettingsPanelConfig& Setting_Playarea::config() {
  // Static because the base class keeps only a reference to the config and reads its rows again on
  // each tap.
  static const salon::SettingsPanelConfig kConfig{
      {60, 960},
      3,
      true,
      {
          PanelButton{2,
                      "Menu-Button.png",
                      1.0f,
                      PanelAction::Hub,
                      {{0.9f, 0.2}, {1.0f, 0.2}},
                      false,
                      nullptr},
          PanelButton{3, "Sound-On.png", 1.0f, PanelAction::Sound, {}, false, nullptr},
          PanelButton{4,
                      "main_Share-Button.png",
                      1.0f,
                      PanelAction::Share,
                      {{0.5f, 0.2}, {1.0f, 0.2}},
                      false,
                      nullptr},
          PanelButton{5,
                      "More.png",
                      1.0f,
                      PanelAction::More,
                      {{0.5f, 0.3}, {1.0f, 0.3}, {1.0f, 0.2}},
                      false,
                      "More_games"},
          PanelButton{1, "Setting-Button.png", 1.2f, PanelAction::Toggle, {}, false, nullptr},
      }};
  return kConfig;
}

Setting_Playarea::Setting_Playarea(engine::Director& director)
    : salon::SettingsPanel(director, config()) {}

std::unique_ptr<Setting_Playarea> Setting_Playarea::create(engine::Director& director) {
  auto panel = std::make_unique<Setting_Playarea>(director);
  if (!panel->init()) return nullptr;
  // Valid only after init, which fills items. The 2 is the Hub row's tag, not its place in the
  // table.
  panel->hub_item = panel->items[2];
  return panel;
}
