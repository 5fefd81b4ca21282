// Both settings panels: the shared mechanism under each configuration.
#include <gtest/gtest.h>

#include "game_world.h"
#include "screens/front/Baby_setting_panel.h"
#include "screens/hub/Setting_Playarea.h"
#include "screens/hub/level_screen.h"

namespace salon::testing {
namespace {

// A running scene holding nothing but a panel, as a screen would add it.
template <class Panel>
struct PanelWorld : GameWorld {
  // The panel is attached before the scene is handed to the director. `panel` is a plain pointer
  // into that scene, so it is good only until the scene is replaced.
  PanelWorld() {
    make_view();
    auto sc = engine::Scene::create(*director);
    sc->set_name("panel_host");
    auto* host_layer = sc->add_child(engine::Layer::create(*director));
    panel = host_layer->add_child(Panel::create(*director), 5);
    director->run_with_scene(std::move(sc));
    frames(1);
  }
  // Entry i - 1 of the result is menu i: the menus are numbered from 1 and slot 0 is not read.
  std::vector<float> xs() const {
    std::vector<float> out;
    for (int i = 1; i <= 5; ++i)
      out.push_back(panel->button_menus[i]->position().x);
    return out;
  }
  Panel* panel = nullptr;
};

// The home point is both where all five menus rest and where the settings button is tapped. Menu 1
// does not travel, so the first of open_xs equals home_x and the same tap closes the panel again.
struct SpreadCase {
  const char* name;
  float home_x, home_y;
  std::vector<float> open_xs;  // menus 1..5 once spread
  float settings_turn;         // rotation of the settings button once open
};

template <class Panel>
void check_spread(const SpreadCase& c) {
  SCOPED_TRACE(c.name);
  PanelWorld<Panel> w;
  const std::vector<float> home(5, c.home_x);
  EXPECT_EQ(w.xs(), home);
  for (int i = 1; i <= 5; ++i)
    EXPECT_EQ(w.panel->button_menus[i]->position().y, c.home_y);
  w.tap(c.home_x, c.home_y);
  EXPECT_TRUE(w.panel->is_open);
  // 1.4 s outlasts the one-second lock and the 1.3 s travel of the outer buttons. A shorter wait
  // would read positions in mid-move, or have the closing tap dropped.
  w.seconds(1.4);
  EXPECT_EQ(w.xs(), c.open_xs);
  EXPECT_EQ(w.panel->settings_item->rotation(), c.settings_turn);
  w.tap(c.home_x, c.home_y);
  EXPECT_FALSE(w.panel->is_open);
  w.seconds(1.4);
  EXPECT_EQ(w.xs(), home) << "every button returns exactly home";
  EXPECT_EQ(w.panel->settings_item->rotation(), 0.0f);
}

TEST(SettingsPanel, OverlaySpreadsToTheRightAndTurnsItsButton) {
  // The class keyword makes the name mean the type even where a variable of the same name is in
  // scope. Before :: it is not needed, since lookup there skips variables. The spread is 120 per
  // menu: 60, 180 and so on to 540.
  check_spread<class Setting_Playarea>({"overlay", 60, 960, {60, 180, 300, 420, 540}, 180});
}

TEST(SettingsPanel, MainMenuPanelSpreadsToTheLeftWithoutTurning) {
  check_spread<Baby_setting_panel>({"main menu", 700, 200, {700, 580, 460, 340, 220}, 0});
}

TEST(SettingsPanel, ClosingWhileTheSpreadStillRunsStillBringsEveryButtonHome) {
  // The lock ends after 1.0 s but the outer buttons travel for 1.3 s: a close in between
  // starts from where the buttons stand and the moves add up.
  PanelWorld<class Setting_Playarea> w;
  w.tap(60, 960);
  w.seconds(1.05);
  w.tap(60, 960);
  EXPECT_FALSE(w.panel->is_open);
  w.seconds(1.5);
  // The rest of the spread and the way home are summed in floats, so a small tolerance replaces
  // the exact comparison made for an undisturbed close.
  for (float x : w.xs())
    EXPECT_NEAR(x, 60, 1e-3);
  EXPECT_EQ(w.panel->settings_item->rotation(), 0.0f);
}

TEST(SettingsPanel, ItemsStackWithTheSettingsButtonOnTop) {
  PanelWorld<class Setting_Playarea> w;
  const auto& kids = w.panel->children();
  ASSERT_EQ(kids.size(), 5u);
  std::vector<int> tags;
  for (const auto& k : kids) {
    tags.push_back(k->children().front()->tag());
    EXPECT_EQ(k->z_order(), 100);
  }
  // All five menus share z 100, so their place in the list decides the stacking. Tag 1, the
  // settings button, comes last and covers the others while they lie at home.
  EXPECT_EQ(tags, (std::vector<int>{2, 3, 4, 5, 1}));
  EXPECT_EQ(w.panel->settings_item->scale(), 1.2f);
  EXPECT_EQ(w.panel->hub_item->normal_image(), "Menu-Button.png");
  PanelWorld<Baby_setting_panel> b;
  EXPECT_EQ(b.panel->rate_item->normal_image(), "Rate-Us.png");
}

TEST(SettingsPanel, EveryTapLocksAllButtonsForOneSecond) {
  PanelWorld<class Setting_Playarea> w;
  w.tap(60, 960);
  for (int i = 1; i <= 5; ++i)
    EXPECT_FALSE(w.panel->button_menus[i]->is_enabled());
  w.seconds(0.9);
  w.tap(60, 960);
  EXPECT_TRUE(w.panel->is_open) << "the second tap within a second does nothing";
  EXPECT_EQ(w.events.count("effect tap_sound.mp3"), 1);
  // 0.9 + 0.15 = 1.05 s since the first tap, just past the lock. Had the dropped tap started the
  // lock anew, the buttons would still be disabled here.
  w.seconds(0.15);
  for (int i = 1; i <= 5; ++i)
    EXPECT_TRUE(w.panel->button_menus[i]->is_enabled());
  w.tap(60, 960);
  EXPECT_FALSE(w.panel->is_open);
}

// The direct call goes through the same sound and lock as a touch. Later tests rely on this to
// press buttons that still lie stacked at home.
TEST(SettingsPanel, CallingPanelClickedFromCodeActsLikeATap) {
  PanelWorld<class Setting_Playarea> w;
  w.panel->panel_clicked(w.panel->settings_item);
  EXPECT_TRUE(w.panel->is_open);
  EXPECT_EQ(w.events.count("effect tap_sound.mp3"), 1);
  EXPECT_FALSE(w.panel->button_menus[1]->is_enabled());
}

TEST(SettingsPanel, SoundSwitchIsSharedByEveryPanelAndNotPersisted) {
  PanelWorld<Baby_setting_panel> menu_panel;
  menu_panel.tap(700, 200);  // open
  menu_panel.seconds(1.5);
  menu_panel.events.clear();
  // Read after the spread has ended, when menu 3 of this panel stands at x 460. Before that, the
  // touch would land on the stack at home.
  engine::Vec2 sound = menu_panel.panel->button_menus[3]->position();
  menu_panel.tap(sound.x, sound.y);
  EXPECT_FALSE(is_music_on);
  EXPECT_EQ(menu_panel.panel->sound_item->normal_image(), "Sound-Off.png");
  EXPECT_EQ(menu_panel.events.only({"volume", "effect"}),
            (std::vector<std::string>{"effect tap_sound.mp3", "volume effects 0.00",
                                      "volume music 0.00"}));

  // A new overlay in an activity starts silent. (The world's reset is bypassed here: the
  // switch lives in the process, across screens.)
  is_music_on = false;
  auto overlay = Setting_Playarea::create(*menu_panel.director);
  EXPECT_EQ(overlay->sound_item->normal_image(), "Sound-Off.png");
  // The tap above had already brought both volumes to 0, so this shows that building another panel
  // does not turn them up again.
  EXPECT_EQ(menu_panel.audio.background_music_volume(), 0.0f);
  EXPECT_EQ(menu_panel.audio.effects_volume(), 0.0f);
}

TEST(SettingsPanel, SoundOnPanelResumesTheMusicAtHalfVolume) {
  GameWorld w;
  w.make_view();
  auto panel = Setting_Playarea::create(*w.director);
  EXPECT_EQ(panel->sound_item->normal_image(), "Sound-On.png");
  // The panel is added to no scene, so these lines come from its creation alone, with the volumes
  // set before the music resumes.
  EXPECT_EQ(w.events.lines,
            (std::vector<std::string>{"volume music 0.50", "volume effects 1.00", "resume_music"}));
}

TEST(SettingsPanel, SwitchingSoundBackOnPlaysTheTapSoundTwice) {
  PanelWorld<class Setting_Playarea> w;
  // Set after the panel was built, so the click has to go by the shared switch as it stands now.
  is_music_on = false;
  w.events.clear();
  w.panel->panel_clicked(w.panel->sound_item);
  EXPECT_TRUE(is_music_on);
  EXPECT_EQ(w.panel->sound_item->normal_image(), "Sound-On.png");
  EXPECT_EQ(w.panel->sound_item->selected_image(), "Sound-On.png");
  // The second tap sound follows the restored volumes, so it can be heard even where effects were
  // at 0 when the first was asked for.
  EXPECT_EQ(w.events.only({"volume", "effect"}),
            (std::vector<std::string>{"effect tap_sound.mp3", "volume effects 1.00",
                                      "volume music 0.50", "effect tap_sound.mp3"}));
}

struct ButtonCase {
  const char* name;
  bool main_menu_panel;
  int tag;
  std::vector<std::string> lines;  // effects, logs and host calls, in order
  float mid_pulse_scale;           // item scale 0.6 s after the tap (0: not checked)
};

TEST(SettingsPanel, EachButtonPlaysItsSoundsPulsesAndCallsTheHost) {
  const ButtonCase cases[] = {
      {"overlay share", false, 4, {"effect tap_sound.mp3", "host shareApp missing"}, 0},
      {"overlay more",
       false,
       5,
       {"effect tap_sound.mp3", "log More_games", "host moreGames missing"},
       1.0f},
      {"menu rate", true, 2, {"effect tap_sound.mp3", "log RATE US", "host rateUs missing"}, 1.2f},
      {"menu share",
       true,
       4,
       {"effect tap_sound.mp3", "effect tap_sound.mp3", "host shareApp missing"},
       0},
      {"menu more",
       true,
       5,
       {"effect tap_sound.mp3", "log More_games", "host moreGames missing"},
       1.2f},
  };
  for (const ButtonCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Generic because the two panel worlds are different types. Each row gets a new world, so no
    // lock or pulse carries over from the row before.
    auto run = [&](auto& w) {
      w.events.clear();
      w.panel->panel_clicked(w.panel->items[c.tag]);
      EXPECT_EQ(w.events.only({"effect", "log", "host"}), c.lines);
      w.seconds(0.6);
      if (c.mid_pulse_scale > 0) {
        EXPECT_NEAR(w.panel->items[c.tag]->scale(), c.mid_pulse_scale, 0.05);
      }
      // 0.9 s after the press the pulse is over and the item must be back at scale 1, whatever its
      // peak was.
      w.seconds(0.3);
      EXPECT_EQ(w.panel->items[c.tag]->scale(), 1.0f);
    };
    if (c.main_menu_panel) {
      PanelWorld<Baby_setting_panel> w;
      run(w);
    } else {
      PanelWorld<class Setting_Playarea> w;
      run(w);
    }
  }
}

TEST(SettingsPanel, HubButtonLeavesHalfASecondAfterItsPulse) {
  PanelWorld<class Setting_Playarea> w;
  w.panel->panel_clicked(w.panel->hub_item);
  // 0.4 s is short of the half second and 0.4 + 0.15 = 0.55 s is past it. After the change the
  // panel is gone with its scene, so only the scene name is read.
  w.seconds(0.4);
  EXPECT_EQ(w.scene_name(), "panel_host");
  w.seconds(0.15);
  EXPECT_EQ(w.scene_name(), "level_screen");
}

}  // namespace
}  // namespace salon::testing
