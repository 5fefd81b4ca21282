// The main menu's settings panel in the lower-right corner: the settings button (which does
// not turn) spreads rate, sound, share and more-games buttons to the left.
#pragma once

#include <memory>

#include "screens/hub/settings_panel.h"

class Baby_setting_panel : public salon::SettingsPanel {
 public:
  explicit Baby_setting_panel(engine::Director& director);
  static std::unique_ptr<Baby_setting_panel> create(engine::Director& director);
  static const salon::SettingsPanelConfig& config();

  engine::MenuItemImage* rate_item = nullptr;
};
