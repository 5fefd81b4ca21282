// The splash, the main menu and the language picker, driven by taps and a stepped clock.
#include <gtest/gtest.h>

#include "game_world.h"
#include "screens/front/Baby_setting_panel.h"
#include "screens/front/HelloWorld.h"
#include "screens/front/LanguageSelection.h"
#include "screens/front/Loading_Screen.h"
#include "screens/hub/level_screen.h"

namespace salon::testing {
namespace {

// --- splash ----------------------------------------------------------------------------

TEST(Splash, ChimesAtThreeSecondsAndHandsOverAtThreeAndAHalf) {
  GameWorld w;
  w.run<Loading_Screen>();
  Loading_Screen* splash = w.screen<Loading_Screen>();
  ASSERT_NE(splash, nullptr);
  EXPECT_EQ(splash->splash_sprite->file(), "splashfox_1.png");
  EXPECT_EQ(splash->splash_sprite->position(), (engine::Vec2{384, 512}));

  // Taps all through the splash change nothing.
  for (int i = 0; i < 20; ++i) {
    // Each round runs 7 frames, one inside tap and six for the 0.1 s, so twenty rounds end at 140
    // frames, about 2.33 s. The splash must still be running then, or the taps would have nothing
    // left to prove.
    w.tap(384, 512);
    w.seconds(0.1);
  }
  EXPECT_GT(w.director->time(), 2.0);
  // The wait is worked out from the director's time, not from the taps above: 2.9 - 2.33 leaves 34
  // frames, which lands on 2.9 s, just short of the chime.
  w.seconds(2.9 - w.director->time());
  EXPECT_FALSE(w.events.has("effect 335908__brookmere__correct.mp3"));
  EXPECT_EQ(splash->splash_sprite->file(), "splashfox_42.png");
  w.seconds(0.5);
  // The world copies the director's time into its clock only after a step returns, so a line
  // recorded during a step carries the time before that step. One and a half frames of tolerance
  // absorbs this.
  EXPECT_NEAR(w.events.time_of("effect 335908__brookmere__correct.mp3"), 3.0, 1.5 / 60);
  EXPECT_EQ(splash->splash_sprite->file(), "splashfox_47.png");
  EXPECT_EQ(w.scene_name(), "Loading_Screen");
  EXPECT_FALSE(w.events.has("music mainmenu.mp3 loop"));

  w.seconds(0.1);
  EXPECT_EQ(w.scene_name(), "HelloWorld");
  EXPECT_NEAR(w.events.time_of("music mainmenu.mp3 loop"), 3.5, 1.5 / 60);
  EXPECT_NEAR(w.events.time_of("scene HelloWorld"), 3.5, 1.5 / 60);
  // The touch-up log, once per tap.
  EXPECT_EQ(w.events.count("log x= 384.000000  y = 512.000000"), 20);
}

TEST(Splash, BackKeyAsksForTheExitDialogAndTheSplashGoesOn) {
  GameWorld w;
  w.run<Loading_Screen>();
  w.frames(1);
  w.back();
  // only() keeps every line with either prefix, in order, so the comparison also fails on a second
  // press line or any other host call.
  EXPECT_EQ(w.events.only({"log You", "host"}),
            (std::vector<std::string>{"log You pressed back button", "host extiDialog missing"}));
  w.director->events().key_released(5);  // not the back key
  EXPECT_EQ(w.events.count("host extiDialog missing"), 1);
  w.seconds(3.5);
  EXPECT_EQ(w.scene_name(), "HelloWorld");
}

// --- main menu ---------------------------------------------------------------------------

struct TitleCase {
  int stored;  // 0: nothing stored
  const char* device_language;
  int title;
};

class MainMenuTitle : public ::testing::TestWithParam<TitleCase> {};

// The number must be in the store before run() builds the menu, because the title is checked
// straight after, with no frame stepped.
TEST_P(MainMenuTitle, StoredLanguageWinsOverTheDevice) {
  const TitleCase& c = GetParam();
  GameWorld w("", c.device_language);
  if (c.stored != 0) w.store.set_integer("set_language", c.stored);
  w.run<HelloWorld>();
  HelloWorld* menu = w.screen<HelloWorld>();
  ASSERT_NE(menu, nullptr);
  ASSERT_NE(menu->title_sprite, nullptr);
  EXPECT_EQ(menu->title_sprite->file(), "Language_title_" + std::to_string(c.title) + ".png");
  EXPECT_EQ(menu->title_sprite->position(), (engine::Vec2{375.81f, 912.32f}));
  // The title is the second sprite of the menu.
  EXPECT_EQ(menu->children()[1].get(), menu->title_sprite);
  // Stored numbers count only from 1 to 11. With 12 stored on a "ja" device the menu falls back to
  // the device's title 8 and logs neither line.
  bool from_store = c.stored >= 1 && c.stored <= 11;
  EXPECT_EQ(w.events.has("log lockopen"), from_store);
  // The ID line does not repeat the stored number: a stored 6 still logs ID0 here. After a choice
  // in the picker it carries the chosen index instead.
  EXPECT_EQ(w.events.has("log ID0"), from_store);
}

// Titles 6 and 7 are reached here only through the store. "it" and "pt" have no title of their own
// and get 3, the same as "en".
INSTANTIATE_TEST_SUITE_P(
    Cases, MainMenuTitle,
    ::testing::Values(TitleCase{1, "fr", 1}, TitleCase{6, "en", 6}, TitleCase{7, "ar", 7},
                      TitleCase{11, "de", 11}, TitleCase{0, "ar", 1}, TitleCase{0, "zh", 2},
                      TitleCase{0, "en", 3}, TitleCase{0, "fr", 4}, TitleCase{0, "de", 5},
                      TitleCase{0, "ja", 8}, TitleCase{0, "ko", 9}, TitleCase{0, "ru", 10},
                      TitleCase{0, "es", 11}, TitleCase{0, "it", 3}, TitleCase{0, "pt", 3},
                      TitleCase{12, "ja", 8}, TitleCase{-1, "ko", 9}));

TEST(MainMenu, BuildsItsLayoutAndAsksForAFullScreenAd) {
  GameWorld w;
  w.run<HelloWorld>();
  HelloWorld* menu = w.screen<HelloWorld>();
  ASSERT_NE(menu, nullptr);
  // Read before any frame has run, so this is the scale the zoom starts from.
  EXPECT_EQ(menu->scale(), 2.0f);
  EXPECT_TRUE(w.events.has("host showChartboost_FULLAD missing"));
  EXPECT_TRUE(w.events.has("log CHARTBOOST FULLAD CALLED"));
  EXPECT_EQ(menu->video_button->scale_x(), 0.9f);
  EXPECT_EQ(menu->play_button->position(), (engine::Vec2{650.74f, 495.04f}));
  ASSERT_NE(menu->settings_panel, nullptr);
  EXPECT_EQ(menu->settings_panel->z_order(), 5);
  w.seconds(0.6);
  EXPECT_EQ(menu->scale(), 1.0f) << "the menu zooms in over 0.5 s";
}

TEST(MainMenu, BackKeyWaitsOneSecondThenAsksForTheExitDialog) {
  GameWorld w;
  w.run<HelloWorld>();
  w.frames(1);
  w.back();
  // The first press comes after 1 frame and steps one more, then 54 frames pass, so the second
  // comes at 56 frames, about 0.93 s. The third, after 7 more, comes at 63 frames, 1.05 s, and is
  // the first to count.
  w.seconds(0.9);
  w.back();
  EXPECT_FALSE(w.events.has("log You pressed back button"));
  w.seconds(0.1);
  w.back();
  EXPECT_EQ(w.events.only({"log You", "host extiDialog"}),
            (std::vector<std::string>{"log You pressed back button", "host extiDialog missing"}));
}

TEST(MainMenu, VideoButtonLocksAllInputForPointEightSeconds) {
  GameWorld w;
  w.run<HelloWorld>();
  // Past both the 0.5 s zoom and the one second in which the back key is ignored, so a dead back
  // key further down can only come from the input lock.
  w.seconds(1.1);
  HelloWorld* menu = w.screen<HelloWorld>();
  w.events.clear();
  w.tap(700, 330);
  EXPECT_EQ(w.events.only({"effect", "host", "log showVideo", "dispatch"}),
            (std::vector<std::string>{"effect click.mp3", "host displayVideoAds missing",
                                      "log showVideo", "dispatch off"}));
  // Locked: neither the play button, the settings panel nor the back key react.
  w.seconds(0.7);
  // The three probes begin 43, 44 and 45 frames after the video tap, inside the 48 frames of the
  // lock. Each steps a frame of its own, so adding another probe or a longer wait here could run
  // past 0.8 s.
  w.tap(menu->play_button);
  w.tap(700, 200);
  w.back();
  EXPECT_EQ(w.scene_name(), "HelloWorld");
  EXPECT_FALSE(menu->settings_panel->is_open);
  EXPECT_FALSE(w.events.has("log You pressed back button"));
  w.seconds(0.1);
  EXPECT_TRUE(w.director->events().is_enabled());
  // The same tap that was ignored above now works, which shows that the lock stopped it and not a
  // wrong spot.
  w.tap(menu->play_button);
  EXPECT_TRUE(w.events.has("effect play_btn.mp3"));
  EXPECT_EQ(w.scene_name(), "level_screen");
}

// --- language picker ---------------------------------------------------------------------

struct PickerWorld : GameWorld {
  // Leaves the world one frame after the tap that opens the picker, so waits in the tests count
  // from there. If no picker opened, the pointer stays null, which is why tests check it before
  // use.
  PickerWorld() {
    run<HelloWorld>();
    seconds(0.6);  // zoomed in
    menu = screen<HelloWorld>();
    tap(menu->language_button);
    for (const auto& child : menu->children())
      if (auto* p = dynamic_cast<LanguageSelection*>(child.get())) picker = p;
  }
  // The picker opened last.
  LanguageSelection* picker_on_top() const {
    LanguageSelection* top = nullptr;
    for (const auto& child : menu->children())
      if (auto* p = dynamic_cast<LanguageSelection*>(child.get())) top = p;
    return top;
  }
  HelloWorld* menu = nullptr;
  LanguageSelection* picker = nullptr;
};

TEST(LanguagePicker, OpensOverTheMenuAndTakesEveryTouch) {
  PickerWorld w;
  ASSERT_NE(w.picker, nullptr);
  EXPECT_EQ(w.picker->z_order(), 5000);
  EXPECT_TRUE(w.events.has("effect click.mp3"));
  // By now the picker's own buttons have begun to react, so silence below is not just its opening
  // delay.
  w.seconds(2.5);
  w.events.clear();
  // The play button lies under the backdrop: nothing reacts, nothing is heard.
  w.tap(w.menu->play_button);
  w.tap(700, 200);
  EXPECT_EQ(w.scene_name(), "HelloWorld");
  EXPECT_TRUE(w.events.only({"effect", "scene", "store"}).empty());
}

TEST(LanguagePicker, ButtonsIgnoreTapsUntilTheyShow) {
  PickerWorld w;
  ASSERT_NE(w.picker, nullptr);
  w.events.clear();
  engine::Menu* first = w.picker->language_menus[0];
  EXPECT_EQ(first->position(), (engine::Vec2{180, 740}));
  EXPECT_EQ(w.picker->language_menus[10]->position(), (engine::Vec2{380, 235}));
  // With the frame spent in the constructor this tap comes at 55 frames, about 0.92 s, before the
  // language buttons react. The close button is tapped at 68 frames, still too early, and again at
  // 129 frames, 2.15 s, when it works.
  w.seconds(0.9);
  w.tap(180, 740);
  EXPECT_FALSE(w.events.has("store set_language 1"));
  // The close button is still hidden, too, after one second.
  w.seconds(0.2);
  w.tap(w.picker->close_item);
  EXPECT_FALSE(w.events.has("effect click.mp3"));
  EXPECT_EQ(w.picker->position(), (engine::Vec2{0, 0}));
  w.seconds(1.0);
  w.tap(w.picker->close_item);
  EXPECT_TRUE(w.events.has("effect click.mp3"));
  // Closing moves the layer far off the view. Both numbers are exactly representable as floats, so
  // comparing with == is sound.
  EXPECT_EQ(w.picker->position(), (engine::Vec2{564654592.0f, 56456456.0f}));
}

TEST(LanguagePicker, ChoosingStoresTheNumberAndRebuildsTheMenu) {
  // The first, a middle and the last button. Each needs a world of its own because a choice
  // replaces the scene that holds the picker.
  for (int index : {0, 4, 10}) {
    PickerWorld w;
    w.seconds(1.1);
    w.events.clear();
    engine::Menu* m = w.picker->language_menus[index];
    w.tap(m->position().x, m->position().y);
    // The log counts from 0 and the store from 1: index 4 logs lang_id4 and stores 5. The flush
    // must follow the store line, as the order is compared too.
    EXPECT_EQ(
        w.events.only({"log lang", "store", "flush", "effect"}),
        (std::vector<std::string>{"log lang_id" + std::to_string(index),
                                  "store set_language " + std::to_string(index + 1), "flush"}))
        << "a choice plays no sound";
    EXPECT_EQ(LanguageID, index);
    // The shared pointer holds the address of this round's store, which goes away with w.
    EXPECT_EQ(set_language, &w.store);
    EXPECT_EQ(w.scene_name(), "HelloWorld");
    HelloWorld* fresh = w.screen<HelloWorld>();
    // The menu and picker pointers in w date from before the rebuild, so from here they may be
    // compared but not followed.
    ASSERT_NE(fresh, w.menu);
    EXPECT_EQ(fresh->title_sprite->file(), "Language_title_" + std::to_string(index + 1) + ".png");
    EXPECT_TRUE(w.events.has("log ID" + std::to_string(index)));
  }
}

TEST(LanguagePicker, ClosedPickerLetsTheMenuReactAgain) {
  PickerWorld w;
  w.seconds(2.1);
  w.tap(w.picker->close_item);
  w.events.clear();
  w.tap(w.menu->language_button);
  int pickers = 0;
  for (const auto& child : w.menu->children())
    if (dynamic_cast<LanguageSelection*>(child.get())) ++pickers;
  EXPECT_EQ(pickers, 2) << "the closed picker stays in the tree, a new one is added";
  EXPECT_TRUE(w.events.has("effect click.mp3"));
}

TEST(LanguagePicker, AClosedPickerCostsTheMenuNothing) {
  PickerWorld w;
  w.seconds(2.1);
  LanguageSelection* closed = w.picker;
  // Kept in a local because closing sets the layer's own pointer to null. It must not be followed
  // after the tap.
  engine::Node* close_item = closed->close_item;
  ASSERT_GT(close_item->running_action_count(), 0) << "the close button pulses while open";
  w.tap(close_item);
  // Nothing of it can be seen or touched any more: it stops, drawing skips it, its buttons go.
  EXPECT_EQ(closed->parent(), w.menu) << "the layer stays in the menu's tree";
  EXPECT_EQ(closed->position(), (engine::Vec2{564654592.0f, 56456456.0f}));
  EXPECT_FALSE(closed->is_visible());
  EXPECT_TRUE(closed->children().empty());
  // The buttons left with the children, so raw pointers to them have to be cleared as well.
  EXPECT_EQ(closed->close_item, nullptr);
  EXPECT_EQ(closed->language_items[0], nullptr);
  // The device's counter is a running total, so one draw is measured as the difference around it.
  // This baseline already has the first closed picker in the tree.
  int drawn_before = w.device.sprites_drawn;
  w.director->draw();
  const int menu_alone = w.device.sprites_drawn - drawn_before;
  // A second picker, opened and closed, adds nothing to the menu's drawing.
  w.tap(w.menu->language_button);
  w.seconds(2.1);
  // w.picker is still the first picker, whose close button is null by now, and tapping a null node
  // would crash. The newest one has to be looked up.
  w.tap(w.picker_on_top()->close_item);
  w.seconds(0.5);
  drawn_before = w.device.sprites_drawn;
  w.director->draw();
  EXPECT_EQ(w.device.sprites_drawn - drawn_before, menu_alone);
  EXPECT_EQ(w.scene_name(), "HelloWorld");
}

}  // namespace
}  // namespace salon::testing
