/*
 * Builds a row of menus from a config table and carries out their taps. init puts one item in a
 * menu of its own for each valid row, all at the same point and indexed by tag. panel_clicked is
 * the callback they share: it locks the menus, plays the feedback and switches on the row's
 * action. The sound state lives in the shared is_music_on, so a panel built later starts with the
 * picture and volumes that toggle_sound last chose.
 */
#include "screens/hub/settings_panel.h"

#include "host/AdmobHelper.h"
#include "screens/routes.h"
#include "screens/screen_common.h"
#include "state/shared_state.h"

namespace salon {

bool SettingsPanel::init() {
  engine::Director& d = director();
  button_count = 5;
  expand_direction = config_.expand_direction;

  engine::Size win = d.win_size();
  x_scale = win.width / 768;
  y_scale = win.height / 1024;
  // One averaged factor for the items keeps their pictures in proportion when the window's shape
  // differs from the design's: 1536 x 1024 gives (2 + 1) / 2 = 1.5.
  s = (x_scale + y_scale) / 2;

  for (const PanelButton& b : config_.buttons) {
    // Tags index the six-slot arrays, where slot 0 stays empty, so a row tagged outside 1..5 is
    // left out.
    if (b.tag < 1 || b.tag > 5) continue;
    const char* image = b.image;
    if (b.action == PanelAction::Sound) {
      // Both branches replace the table's picture, so the button agrees with is_music_on whatever
      // the row names.
      if (!is_music_on) {
        d.audio().set_effects_volume(0);
        d.audio().set_background_music_volume(0);
        image = "Sound-Off.png";
      } else {
        image = "Sound-On.png";
        d.audio().set_background_music_volume(0.5f);
        d.audio().set_effects_volume(1.0f);
        d.audio().resume_background_music();
      }
    }
    auto item = engine::MenuItemImage::create(
        d, image, image, [this](engine::MenuItemImage* sender) { panel_clicked(sender); });
    item->set_tag(b.tag);
    item->set_scale(b.scale * s);
    // The pointer is taken before the item moves into its menu; after the move the local no longer
    // holds it.
    items[b.tag] = item.get();
    auto menu = engine::Menu::create(d, std::move(item));
    menu->set_position(config_.position.x * x_scale, config_.position.y * y_scale);
    button_menus[b.tag] = add_child(std::move(menu), 100);

    switch (b.action) {
      case PanelAction::Toggle:
        settings_item = items[b.tag];
        break;
      case PanelAction::Sound:
        sound_item = items[b.tag];
        break;
      case PanelAction::Share:
        share_item = items[b.tag];
        break;
      case PanelAction::More:
        more_item = items[b.tag];
        break;
      case PanelAction::Hub:
      case PanelAction::Rate:
        break;
    }
  }
  return true;
}

// Returns the first row with this tag, or null when the table has none.
const PanelButton* SettingsPanel::button_for(int tag) const {
  for (const PanelButton& b : config_.buttons) {
    if (b.tag == tag) return &b;
  }
  return nullptr;
}

void SettingsPanel::panel_clicked(engine::MenuItemImage* sender) {
  if (!sender) return;
  int tag = sender->tag();
  // Every tap locks all five buttons for a second.
  panel_desable(0);
  // Scheduled before the row is looked up, so a tap that matches no row is unlocked again as well.
  schedule_once(&SettingsPanel::panel_enable, 1.0f);
  play_sound(director(), "tap_sound.mp3");

  const PanelButton* b = button_for(tag);
  if (!b) return;
  if (b->extra_tap_sound) play_sound(director(), "tap_sound.mp3");
  run_pulse(sender, b->pulse);
  if (b->log_line) director().log().print("%s", b->log_line);

  switch (b->action) {
    case PanelAction::Toggle:
      toggle();
      break;
    case PanelAction::Hub:
      // The delay lets the button's pulse play out first: two steps of 0.2 s in the overlay's
      // table end after 0.4 s.
      schedule_once(&SettingsPanel::goto_levelScreen, 0.5f);
      break;
    case PanelAction::Rate:
      AdmobHelper::rateUs(director());
      break;
    case PanelAction::Sound:
      toggle_sound();
      break;
    case PanelAction::Share:
      AdmobHelper::shareApp(director());
      break;
    case PanelAction::More:
      AdmobHelper::moreGames(director());
      break;
  }
}

void SettingsPanel::run_pulse(engine::MenuItemImage* item, const std::vector<PulseStep>& pulse) {
  if (pulse.empty()) return;
  std::vector<std::unique_ptr<engine::Action>> steps;
  for (const PulseStep& p : pulse)
    steps.push_back(engine::scale_to(p.duration, p.factor * s));
  // The factors are targets, not multiples of the current scale, so a pulse leaves the item at its
  // last factor times s.
  item->run_action(engine::sequence(std::move(steps)));
}

void SettingsPanel::toggle() {
  // Each move starts from where its menu stands, so the spread follows the current positions.
  // Left-spreading panels mirror the offsets.
  const float direction = expand_direction == 4 ? -1.0f : 1.0f;
  const float step = is_open ? -120.0f : 120.0f;
  if (config_.rotate_settings && settings_item) {
    settings_item->run_action(engine::rotate_by(0.5, is_open ? -180.0f : 180.0f));
  }
  // The step and the rotation above depend on the old state, so the flip has to follow them.
  is_open = !is_open;
  double d = 0.5;
  float o = 0;
  // The menu with tag i moves i - 1 steps. Opening to the right at x_scale 1 shifts tags 1 to 5 by
  // 0, 120, 240, 360 and 480 points over 0.5, 0.7, 0.9, 1.1 and 1.3 s; closing uses the same
  // distances with the sign reversed.
  for (int i = 1; i <= button_count && i < static_cast<int>(button_menus.size()); ++i) {
    if (button_menus[i]) {
      button_menus[i]->run_action(
          engine::ease_back_out(engine::move_by(d, {direction * o * x_scale, 0})));
    }
    o += step;
    d += 0.2;
  }
}

void SettingsPanel::toggle_sound() {
  engine::AudioEngine& audio = director().audio();
  is_music_on = !is_music_on;
  // The music keeps playing while the sound is off; only its volume drops to 0.
  if (is_music_on) {
    if (sound_item) {
      sound_item->set_normal_image("Sound-On.png");
      sound_item->set_selected_image("Sound-On.png");
    }
    audio.set_effects_volume(1.0f);
    audio.set_background_music_volume(0.5f);
    // Comes after the volumes are raised: the sound panel_clicked played for this tap started
    // while the effects were still at 0.
    play_sound(director(), "tap_sound.mp3");
  } else {
    if (sound_item) {
      sound_item->set_normal_image("Sound-Off.png");
      sound_item->set_selected_image("Sound-Off.png");
    }
    audio.set_effects_volume(0);
    audio.set_background_music_volume(0);
  }
}

void SettingsPanel::panel_desable(float) {
  for (int i = 1; i <= button_count && i < static_cast<int>(button_menus.size()); ++i) {
    if (button_menus[i]) button_menus[i]->set_enabled(false);
  }
}

// Undoes panel_desable when its timer fires. The unused float gives it the signature schedule_once
// takes.
void SettingsPanel::panel_enable(float) {
  for (int i = 1; i <= button_count && i < static_cast<int>(button_menus.size()); ++i) {
    if (button_menus[i]) button_menus[i]->set_enabled(true);
  }
}

void SettingsPanel::goto_levelScreen(float) {
  salon::go_to(director(), salon::ScreenId::hub);
}

}  // namespace salon
