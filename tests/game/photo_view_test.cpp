// The photo view: the look from the carried values, the background cycle, the video button,
// the camera (interstitial, overlay closed, the picture saved), the popup with its buttons
// and the backdrop that keeps touches from the screen while it is open. The picture's
// pixels are checked on the real render device (tests/render/photo_picture_test.cpp).
#include <gtest/gtest.h>

#include "game_world.h"
#include "screens/hub/Setting_Playarea.h"
#include "screens/hub/level_screen.h"
#include "screens/result/photo_view_playarea.h"

namespace salon::testing {
namespace {

using Photo = photo_view_playarea;

// Runs the photo view and keeps a pointer to it for the tests. The constructor delegates to
// start() because GoogleTest's fatal assertions need a function returning void; a failed ASSERT
// there leaves start() alone, not the test that built the world.
struct PhotoWorld : GameWorld {
  PhotoWorld() { start(); }
  // A second call builds the screen anew, which is how a test gets a changed carried value shown.
  // It also fetches photo again, since the old pointer belongs to the screen before.
  void start() {
    run<Photo>();
    frames(1);
    photo = screen<Photo>();
    ASSERT_NE(photo, nullptr);
  }
  // A camera tap and the frames until the popup has finished opening.
  void open_popup() {
    tap(photo->camera_button);
    // Opening takes a 0.5 s delay and three scalings of 0.2 s, 1.1 s in all, so 1.2 s ends with
    // the popup at rest at full scale.
    seconds(1.2);
  }
  // Points well inside the screen's controls, away from every popup button but the backdrop.
  static constexpr engine::Vec2 kCamera{85, 750}, kBackgroundButton{85, 550},
      kVideo{720.43f, 968.25f}, kOverlaySettings{30, 1000};
  // Declaring this overload hides the base class's tap functions by name, so the using line after
  // it is needed for taps on buttons and menu items.
  void tap(engine::Vec2 p) { GameWorld::tap(p.x, p.y); }
  using GameWorld::tap;
  Photo* photo = nullptr;
};

// Ties one worn layer to the global that carries its choice here. The pointer to member lets a
// single table serve every PhotoWorld, whichever screen object it holds at the time.
struct LookCase {
  engine::Sprite* Photo::*field;
  int* carried;
  const char* default_image;  // what 10 shows
  const char* image_of_7;
};

// Hair is the odd row: its default is picture 2, while the other rows default to picture 1. For
// those, a carried 10 and a carried 1 can't be told apart by file name.
const LookCase kLooks[] = {
    {&Photo::lence_layer, &pass_lence_count, "Lence-1_Use.png", "Lence-7_Use.png"},
    {&Photo::shadow_layer, &pass_shadow_count, "Eye-Shadow-1_Use.png", "Eye-Shadow-7_Use.png"},
    {&Photo::lash_layer, &pass_lash_count, "Eye Lash 1_Use.png", "Eye Lash 7_Use.png"},
    {&Photo::blush_layer, &pass_blush_count, "Blusher-1_Use.png", "Blusher-7_Use.png"},
    {&Photo::lips_layer, &pass_lips_count, "Lips 1_Use.png", "Lips 7_Use.png"},
    {&Photo::shoe_worn, &pass_shoes_count, "Shoe 1_use.png", "Shoe 7_use.png"},
    {&Photo::dress_worn, &pass_dress_count, "Dress 1_Use.png", "Dress 7_Use.png"},
    {&Photo::neckless_worn, &pass_neckles_count, "Neckless-1_Use.png", "Neckless-7_Use.png"},
    {&Photo::braclate_worn, &pass_braclate_count, "Braclate 1_Use.png", "Braclate 7_Use.png"},
    {&Photo::hair_worn, &pass_hair_count, "Hair-2_Use.png", "Hair-7_Use.png"},
    {&Photo::earing_worn, &pass_earing_count, "Earing-1_Use.png", "Earing-7_Use.png"},
};

TEST(PhotoView, CarriedTensShowTheDefaultsAndOtherValuesTheirItems) {
  {
    PhotoWorld w;  // every carried value at its launch value, 10
    for (const LookCase& c : kLooks) {
      EXPECT_EQ((w.photo->*c.field)->file(), c.default_image);
      // The file name alone would not show that the sprite got a size from its picture, so the
      // width is checked too.
      EXPECT_GT((w.photo->*c.field)->content_size().width, 0) << c.default_image;
    }
  }
  // Each value on its own: the other layers keep their defaults.
  for (const LookCase& c : kLooks) {
    SCOPED_TRACE(c.image_of_7);
    // The world is built before the value is set, and the screen is run again afterwards to pick
    // up the 7. The other layers can show their defaults only if the 7 of the round before is gone
    // by then, so each round needs its own world.
    PhotoWorld w;
    *c.carried = 7;
    w.start();
    for (const LookCase& other : kLooks)
      EXPECT_EQ((w.photo->*other.field)->file(), &other == &c ? c.image_of_7 : other.default_image);
  }
  // Item 1 chosen by the player and carried shows the numbered picture of hair 1.
  PhotoWorld w;
  // Hair is the one kind where item 1 differs from the default: 10 shows Hair-2_Use.png, 1 must
  // show Hair-1_Use.png.
  pass_hair_count = 1;
  w.start();
  EXPECT_EQ(w.photo->hair_worn->file(), "Hair-1_Use.png");
}

TEST(PhotoView, LaysOutTheDressUpCompositionWithItsOwnLashAndNecklace) {
  PhotoWorld w;
  Photo* p = w.photo;
  EXPECT_EQ(p->lash_layer->position(), (engine::Vec2{397.98f, 916.34f}));
  EXPECT_EQ(p->lash_layer->scale_x(), 0.25f);
  EXPECT_EQ(p->lips_layer->scale_y(), 0.25f);
  EXPECT_EQ(p->neckless_worn->position(), (engine::Vec2{401.97f, 790.54f}));
  EXPECT_EQ(p->video_button->scale_x(), 0.8f);
  // Draw order: the earrings over the hair over the bracelet over the dress.
  EXPECT_EQ(p->earing_worn->z_order(), 10);
  EXPECT_EQ(p->hair_worn->z_order(), 6);
  EXPECT_EQ(p->braclate_worn->z_order(), 7);
  EXPECT_EQ(p->dress_worn->z_order(), 5);
  ASSERT_NE(p->settings_overlay, nullptr);
  EXPECT_EQ(Setting_Playarea1, p->settings_overlay);
  EXPECT_EQ(p->settings_overlay->z_order(), 10);
  EXPECT_EQ(p->children().back().get(), p->popup_layer) << "the popup lies over the overlay";
  // The popup layer exists from the start and is hidden by a scale of 0. The camera grows it to 1
  // and closing shrinks it back, so the same layer and its buttons serve one popup after another.
  EXPECT_EQ(p->popup_layer->scale_x(), 0.0f);
  EXPECT_TRUE(p->keyboard_enabled());
}

TEST(PhotoView, SixBackgroundTapsShowImagesOneToFiveThenOneWithStarsEachTime) {
  PhotoWorld w;
  std::vector<std::string> shown;
  for (int i = 0; i < 6; ++i) {
    // Cleared in each round, so the list below holds the events of this tap alone: input is locked
    // first, then the sound plays.
    w.events.clear();
    w.tap(PhotoWorld::kBackgroundButton);
    shown.push_back(w.photo->background->file());
    EXPECT_EQ(w.events.only({"effect", "dispatch"}),
              (std::vector<std::string>{"dispatch off", "effect texture_change.mp3"}));
    ASSERT_NE(w.photo->star_particle, nullptr);
    EXPECT_EQ(w.photo->star_particle->z_order(), 5);
    EXPECT_EQ(w.photo->star_particle->position(), (engine::Vec2{384, 512}));
    // Just past the 0.8 s lock; with a shorter wait the next tap would be dropped and the cycle
    // would fall behind the loop.
    w.seconds(0.85);
    EXPECT_TRUE(w.director->events().is_enabled());
  }
  // The fifth tap shows image 5 and the sixth wraps to 1, leaving the index at 1. The picture the
  // screen opens with, Dress_I Pad Size.png, is not part of the cycle.
  EXPECT_EQ(shown, (std::vector<std::string>{"Main-BG-1.png", "Main-BG-2.png", "Main-BG-3.png",
                                             "Main-BG-4.png", "Main-BG-5.png", "Main-BG-1.png"}));
  EXPECT_EQ(w.photo->background_index, 1);
  EXPECT_EQ(w.photo->background_button->scale_x(), 0.9f);
  EXPECT_EQ(w.photo->background_button->scale_y(), 0.9f);
  int stars = 0;
  for (const auto& child : w.photo->children())
    stars += dynamic_cast<engine::ParticleSystem*>(child.get()) != nullptr;
  EXPECT_EQ(stars, 6) << "every change leaves its effect in the tree";
}

TEST(PhotoView, ButtonsLockInputForPointEightSeconds) {
  for (engine::Vec2 button : {PhotoWorld::kBackgroundButton, PhotoWorld::kVideo}) {
    PhotoWorld w;
    w.tap(button);
    // Read after the first tap so that the loop works for both buttons. With the background button
    // it is Main-BG-1.png and the last tap moves on to Main-BG-2.png; with the video button it is
    // still the opening picture.
    const std::string first = w.photo->background->file();
    w.seconds(0.5);
    w.tap(PhotoWorld::kBackgroundButton);
    EXPECT_EQ(w.photo->background->file(), first) << "a tap in the lock is dropped";
    // Together with the 0.5 s above this makes 0.85 s, just past the lock.
    w.seconds(0.35);
    w.tap(PhotoWorld::kBackgroundButton);
    EXPECT_NE(w.photo->background->file(), first);
  }
  PhotoWorld w;
  w.tap(PhotoWorld::kVideo);
  EXPECT_EQ(w.events.only({"effect", "host"}),
            (std::vector<std::string>{"effect click.mp3", "host displayVideoAds missing"}));
}

TEST(PhotoView, CameraAsksForAnInterstitialAndSavesThePictureOnTheNextFrame) {
  PhotoWorld w;
  w.events.clear();
  // Sent as down and up with no frames in between, so the checks below see the moment before the
  // next frame: the host call and the sound are done, but there is no snapshot yet.
  w.down(PhotoWorld::kCamera.x, PhotoWorld::kCamera.y);
  w.up(PhotoWorld::kCamera.x, PhotoWorld::kCamera.y);
  EXPECT_EQ(w.events.only({"effect", "host", "saved"}),
            (std::vector<std::string>{"host AppLovin_FullAd missing", "effect camera_Click.wav"}));
  EXPECT_TRUE(w.director->events().is_enabled()) << "the camera does not lock input";
  EXPECT_EQ(w.photo->snapshot, nullptr);
  w.frames(1);
  EXPECT_TRUE(w.events.has("saved Image_Save.png"));
  ASSERT_EQ(w.device.saved_paths.size(), 1u);
  EXPECT_EQ(w.device.saved_paths[0], w.director->writable_path("Image_Save.png"));
  // The controls left out of the picture are back.
  EXPECT_TRUE(w.photo->camera_button->is_visible());
  EXPECT_TRUE(w.photo->background_button->is_visible());
  EXPECT_TRUE(w.photo->settings_overlay->is_visible());

  ASSERT_NE(w.photo->snapshot, nullptr);
  EXPECT_TRUE(w.photo->snapshot->flipped_y());
  EXPECT_EQ(w.photo->snapshot->content_size(), (engine::Size{768, 1024}));
  EXPECT_EQ(w.photo->snapshot->position(), (engine::Vec2{384, 540}));
  // The two factors differ, so the picture is squeezed sideways to fit the frame: 768 x 0.5 gives
  // 384 points of width, 1024 x 0.68 about 696 of height.
  EXPECT_EQ(w.photo->snapshot->scale_x(), 0.5f);
  EXPECT_EQ(w.photo->snapshot->scale_y(), 0.68f);
  ASSERT_NE(w.photo->phone_frame, nullptr);
  EXPECT_EQ(w.photo->phone_frame->position(), (engine::Vec2{384, 550}));
  EXPECT_EQ(w.photo->phone_frame->scale_x(), 0.55f);
  EXPECT_EQ(w.photo->backdrop_item->opacity(), 150);
  EXPECT_EQ(w.photo->backdrop_menu->position(), (engine::Vec2{384, 512}));
  EXPECT_EQ(w.photo->close_menu->position(), (engine::Vec2{610, 950}));
  EXPECT_EQ(w.photo->facebook_menu->z_order(), 500);

  // The popup grows after half a second: 1.1, 0.9 and 1.0, 0.2 s each.
  w.seconds(0.45);
  // One frame and 0.45 s after the tap the 0.5 s delay is still running. The further 0.7 s bring
  // the total to about 1.17 s, past the 1.1 s the opening needs.
  EXPECT_EQ(w.photo->popup_layer->scale_x(), 0.0f);
  w.seconds(0.7);
  EXPECT_EQ(w.photo->popup_layer->scale_x(), 1.0f);

  // Every camera tap asks again, and overwrites the same file.
  w.tap(w.photo->close_item);
  // Lets the closing animation end before the camera is tapped again. The events have not been
  // cleared since before the first tap, hence the counts of 2 below.
  w.seconds(0.7);
  w.open_popup();
  EXPECT_EQ(w.events.count("host AppLovin_FullAd missing"), 2);
  EXPECT_EQ(w.events.count("saved Image_Save.png"), 2);
}

TEST(PhotoView, CameraClosesAnOpenOverlayPanelFirst) {
  PhotoWorld w;
  w.tap(PhotoWorld::kOverlaySettings);
  ASSERT_TRUE(w.photo->settings_overlay->is_open);
  w.seconds(1.5);  // past the panel's own button lock
  w.events.clear();
  w.tap(PhotoWorld::kCamera);
  EXPECT_FALSE(w.photo->settings_overlay->is_open);
  // The order matters here: the interstitial is requested first, then the panel closes with its
  // tap sound, and the camera clicks last.
  EXPECT_EQ(w.events.only({"effect", "host"}),
            (std::vector<std::string>{"host AppLovin_FullAd missing", "effect tap_sound.mp3",
                                      "effect camera_Click.wav"}));
  // With the panel closed the camera leaves it alone.
  w.seconds(1.2);
  // The popup has to go first, because its backdrop would swallow the second camera tap. That tap
  // then shows that the camera closes the panel and does not toggle it.
  w.tap(w.photo->close_item);
  w.seconds(1.5);
  w.tap(PhotoWorld::kCamera);
  EXPECT_FALSE(w.photo->settings_overlay->is_open);
}

TEST(PhotoView, BackdropSwallowsTapsOnEverythingUnderThePopup) {
  PhotoWorld w;
  w.open_popup();
  w.events.clear();
  for (engine::Vec2 p : {PhotoWorld::kCamera, PhotoWorld::kBackgroundButton, PhotoWorld::kVideo,
                         PhotoWorld::kOverlaySettings, engine::Vec2{700, 100}}) {
    w.tap(p);
    // Longer than the 0.8 s button lock, so that if one tap did get through, its lock could not
    // hide the next one.
    w.seconds(0.9);
  }
  EXPECT_TRUE(w.events.only({"effect", "host", "saved", "dispatch"}).empty())
      << w.events.only({"effect", "host", "saved", "dispatch"}).size();
  EXPECT_EQ(w.photo->background->file(), "Dress_I Pad Size.png");
  EXPECT_FALSE(w.photo->settings_overlay->is_open);
  EXPECT_EQ(w.scene_name(), "photo_view_playarea");
  EXPECT_EQ(w.photo->popup_layer->scale_x(), 1.0f);
}

TEST(PhotoView, InTheHalfSecondBeforeThePopupGrowsTheScreenStillReacts) {
  PhotoWorld w;
  w.tap(PhotoWorld::kCamera);
  // At 0.2 s the popup layer is still at scale 0, so its backdrop covers nothing and the tap
  // reaches the background button.
  w.seconds(0.2);
  w.tap(PhotoWorld::kBackgroundButton);
  EXPECT_EQ(w.photo->background->file(), "Main-BG-1.png");
}

// Holds a pointer to member and not an item, because each case runs in a fresh world with its own
// buttons. An empty list means that the tap must cause no sound and no host call.
struct PopupCase {
  engine::MenuItemImage* Photo::*item;
  std::vector<std::string> events;  // sounds and host calls
};

TEST(PhotoView, PopupButtonsShareWatchAndDoNothingOnTheBackdrop) {
  const PopupCase cases[] = {
      {&Photo::facebook_item, {"effect click.mp3", "host shareFb missing"}},
      {&Photo::twitter_item, {"effect click.mp3", "host shareTwitter missing"}},
      {&Photo::video_item, {"effect click.mp3", "host displayVideoAds missing"}},
      {&Photo::backdrop_item, {}},
  };
  for (const PopupCase& c : cases) {
    PhotoWorld w;
    w.open_popup();
    w.events.clear();
    w.tap(w.photo->*c.item);
    EXPECT_EQ(w.events.only({"effect", "host"}), c.events);
    w.seconds(0.1);
    // A closing popup drops its snapshot with the tap and swells above 1 before it shrinks, so an
    // exact 1 and a snapshot still present show that no closing has begun.
    EXPECT_EQ(w.photo->popup_layer->scale_x(), 1.0f) << "the popup stays open";
    EXPECT_NE(w.photo->snapshot, nullptr);
  }
}

TEST(PhotoView, PopupHubButtonAndBackKeyLeadToTheHub) {
  {
    PhotoWorld w;
    w.open_popup();
    w.events.clear();
    w.tap(w.photo->hub_item);
    EXPECT_EQ(w.events.only({"effect", "scene"}),
              (std::vector<std::string>{"effect click.mp3", "scene level_screen"}));
    // Checked through the global, since w.photo belongs to the screen that was just left.
    EXPECT_EQ(Setting_Playarea1, nullptr) << "no pointer to the gone overlay is left";
  }
  // The back key leaves the screen in both states; an open popup does not use it up by closing
  // first.
  for (bool popup_open : {false, true}) {
    PhotoWorld w;
    if (popup_open) w.open_popup();
    w.back();
    EXPECT_TRUE(w.events.has("log You pressed back button"));
    EXPECT_EQ(w.scene_name(), "level_screen");
  }
}

TEST(PhotoView, ClosingThePopupRemovesThePictureAndGivesTheButtonsBack) {
  PhotoWorld w;
  w.open_popup();
  engine::Layer* popup = w.photo->popup_layer;
  w.events.clear();
  w.tap(w.photo->close_item);
  EXPECT_EQ(w.photo->snapshot, nullptr);
  EXPECT_EQ(w.photo->phone_frame, nullptr);
  EXPECT_EQ(w.photo->backdrop_item->opacity(), 0);
  for (const auto& child : popup->children())
    EXPECT_NE(dynamic_cast<engine::Menu*>(child.get()), nullptr) << "only the buttons stay";
  EXPECT_TRUE(w.events.only({"effect", "host"}).empty()) << "closing is silent";
  w.seconds(0.15);
  // At 0.15 s the layer is still in its swelling step; 0.5 s later the whole animation is over.
  EXPECT_GT(popup->scale_x(), 1.0f) << "it swells before it shrinks";
  w.seconds(0.5);
  EXPECT_EQ(popup->scale_x(), 0.0f);

  // Taps reach the screen's own buttons again, and the background chosen stays.
  w.tap(PhotoWorld::kBackgroundButton);
  EXPECT_EQ(w.photo->background->file(), "Main-BG-1.png");
  w.seconds(0.9);
  w.tap(PhotoWorld::kOverlaySettings);
  EXPECT_TRUE(w.photo->settings_overlay->is_open);
  w.seconds(1.5);
  w.events.clear();
  // The camera tap in here also closes the overlay panel opened above, so the popup comes up over
  // a closed panel.
  w.open_popup();
  EXPECT_TRUE(w.events.has("host AppLovin_FullAd missing"));
  EXPECT_NE(w.photo->snapshot, nullptr);
  EXPECT_EQ(w.photo->backdrop_item->opacity(), 150) << "a fresh popup";
  EXPECT_EQ(w.photo->background->file(), "Main-BG-1.png");
}

TEST(PhotoView, TwoCameraTapsBeforeThePopupGrowsLeaveOnePopup) {
  PhotoWorld w;
  w.tap(PhotoWorld::kCamera);
  w.seconds(0.1);
  // The camera sets no lock and the popup doesn't cover it until 0.5 s, so this second tap counts.
  // Both taps save a picture, but the second snapshot and frame must replace the first pair, not
  // join it.
  w.tap(PhotoWorld::kCamera);
  w.seconds(1.2);
  int pictures = 0, menus = 0;
  for (const auto& child : w.photo->popup_layer->children()) {
    if (dynamic_cast<engine::Menu*>(child.get()))
      ++menus;
    else
      ++pictures;
  }
  EXPECT_EQ(pictures, 2) << "one snapshot and one frame";
  EXPECT_EQ(menus, 6);
  EXPECT_EQ(w.events.count("saved Image_Save.png"), 2);
  w.tap(w.photo->close_item);
  w.seconds(0.7);
  EXPECT_EQ(w.photo->popup_layer->scale_x(), 0.0f);
  // The six children are the menus counted above, which outlive each popup.
  EXPECT_EQ(w.photo->popup_layer->children().size(), 6u) << "no picture is left behind";
}

TEST(PhotoView, AFailedSaveIsAWarningAndThePopupStillOpens) {
  PhotoWorld w;
  // Set before the tap, as the save happens on the frame after it.
  w.device.fail_saves = true;
  w.open_popup();
  EXPECT_FALSE(w.events.has("saved Image_Save.png"));
  bool warned = false;
  // A call of rfind with position 0 tests for a prefix. Just the warning prefix and the file name
  // are required, so the rest of the message may change freely.
  for (const std::string& line : w.events.lines)
    warned |=
        line.rfind("log warning: ", 0) == 0 && line.find("Image_Save.png") != std::string::npos;
  EXPECT_TRUE(warned);
  // The popup shows the snapshot held in memory, so it doesn't depend on the file having been
  // written.
  ASSERT_NE(w.photo->snapshot, nullptr);
  EXPECT_EQ(w.photo->popup_layer->scale_x(), 1.0f);
  EXPECT_EQ(w.scene_name(), "photo_view_playarea");
}

}  // namespace
}  // namespace salon::testing
