// The settings overlay every activity carries in its top-left corner: the settings button
// spreads hub, sound, share and more-games buttons to the right.
#pragma once

#include <memory>

#include "screens/hub/settings_panel.h"

class Setting_Playarea : public salon::SettingsPanel {
 public:
  explicit Setting_Playarea(engine::Director& director);
  static std::unique_ptr<Setting_Playarea> create(engine::Director& director);
  static const salon::SettingsPanelConfig& config();

  engine::MenuItemImage* hub_item = nullptr;
};
