// The styling machinery on a small screen of its own: two categories (hats, which record
// their choice, pulse their button and slide away; bags, which record nothing, click and
// leave at once), each with its own rows and a panel unlike either real screen's. Every rule
// the makeup and dress-up screens share is tested here once; their own tests hold their rows
// and their exceptions.
#include <gtest/gtest.h>

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "game_world.h"
#include "screens/hints/styling_hints.h"
#include "screens/layout.h"
#include "screens/styling/styling_screen.h"
#include "state/shared_state.h"
#include "styling_world.h"

namespace salon::testing {
namespace {

// Builds a small screen from a table of two categories and plays it with taps, checking slides,
// locks, sounds, worn items and shared counters. The rows tell the shared base which members to
// use and where things go; a second, hand-written table says what the player should see. The
// layout must be built before the thumbnails, because the rows reach their sprites through member
// pointers. The table in use is static and can be swapped, so a test that swaps it has to put the
// usual one back before it ends.
class Trial_styling_screen : public StylingScreen<Trial_styling_screen> {
 public:
  static constexpr const char* kClassName = "Trial_styling_screen";
  using StylingScreen::StylingScreen;

  bool init() {
    begin_init();
    const LayoutRow layout[] = {
        {.field = &hat_worn, .file = "Hair-2_Use.png", .at = {400, 600}},
        {.field = &bag_worn, .file = "Braclate 1_Use.png", .at = {500, 500}},
        {.field = &hat_button, .file = "Hair Button.png", .at = {100, 800}},
        {.field = &bag_button, .file = "Braclate Button.png", .at = {100, 600}},
        {.field = &item_panel, .file = "Side-Penal.png", .at = {1500, 520}},
        {.field = &page_next_arrow, .file = "dress_up_next_button.png", .at = {1500, 150}},
        {.field = &page_back_arrow, .file = "dress_up_back_button.png", .at = {1500, 905}},
        {.field = &video_button, .file = "video_ads_button.png", .at = {200, 100}},
    };
    build_layout(*this, layout, x_scale, y_scale);
    // A row whose button or worn sprite is still null is refused here, so the layout has to come
    // first. On false, init ends before the hints and the touch listener are attached.
    if (!build_thumbnails()) return false;
    attach_styling_hints(*this);
    listen_to_touches();
    return true;
  }

  static std::span<const Category<Trial_styling_screen>> categories() { return rows; }
  // Only declared here, because kRules is defined further down.
  static const PanelRules& rules();
  engine::Vec2 reward_spot() const { return at(300, 300); }

  // The rows in use: the trial's own, or a broken copy a test puts in.
  static std::span<const Category<Trial_styling_screen>> rows;

  // 1 while the category is open and 0 otherwise. Opening one category sets the other's flag back
  // to 0.
  int hat_open = 0;
  int bag_open = 0;
  engine::Sprite* hat_button = nullptr;
  engine::Sprite* bag_button = nullptr;
  engine::Sprite* hat_worn = nullptr;
  engine::Sprite* bag_worn = nullptr;
  // No layout row fills this, so it stays null. The broken rows point at it to stand for a sprite
  // that was named but not built.
  engine::Sprite* never_built = nullptr;
  // The tests index thumbnails by item number, 1 to 10: 1 to 5 are the first page and 6 to 10 the
  // second.
  Thumbnails hat_thumbnails{};
  Thumbnails bag_thumbnails{};
};
using T = Trial_styling_screen;

// Heights for items 1 to 10 once off the panel. They differ from item to item and between the
// categories, so a mixed-up row or index shows as a wrong position.
constexpr Row10 kHatClosing = {200, 210, 220, 230, 240, 250, 260, 270, 280, 290};
constexpr Row10 kBagClosing = {100, 110, 120, 130, 140, 150, 160, 170, 180, 190};

// The next arrow brings items 6 to 10 in by next_in and sends 1 to 5 out by next_out; back_in and
// back_out undo it. Hat 6 thus comes in to (715, 815) and later leaves to (1600, 400). The bags
// leave out count, change, pulse_from and button_pulse, so the defaults are tried too: kLooks
// expects no record, a pulse low of 0.5 and no button pulse.
const Category<T> kRows[] = {
    {.open = &T::hat_open,
     .button = &T::hat_button,
     .thumbnails = &T::hat_thumbnails,
     .worn = &T::hat_worn,
     .thumbnail_pattern = "Hair %d_Penal.png",
     .worn_pattern = "Hair-%d_Use.png",
     .count = &hair_count,
     .change = &change_hair,
     .thumbnail_scale = 0.6f,
     .pulse_from = 0.4f,
     .next_arrow_on_open = {726, 160},
     .button_pulse = 0.3f,
     .parking = {900, 890, 880, 870, 860, 850, 840, 830, 820, 810},
     .column = {820, 700, 580, 460, 340},
     .next_in = {715, {815, 695, 575, 455, 335}},
     .next_out = {1500, {300, 310, 320, 330, 340}},
     .back_in = {715, {825, 705, 585, 465, 345}},
     .back_out = {1600, {400, 410, 420, 430, 440}},
     .closing = &kHatClosing},
    {.open = &T::bag_open,
     .button = &T::bag_button,
     .thumbnails = &T::bag_thumbnails,
     .worn = &T::bag_worn,
     .thumbnail_pattern = "Braclate %d_Penal.png",
     .worn_pattern = "Braclate %d_Use.png",
     .thumbnail_scale = 0.7f,
     .open_sound = "click.mp3",
     .next_arrow_on_open = {726, 165},
     .parking = {500, 510, 520, 530, 540, 550, 560, 570, 580, 590},
     .column = {830, 710, 590, 470, 350},
     .next_in = {715, {835, 715, 595, 475, 355}},
     .next_out = {1500, {600, 610, 620, 630, 640}},
     .back_in = {715, {828, 708, 588, 468, 348}},
     .back_out = {1500, {700, 710, 720, 730, 740}},
     .closing = &kBagClosing,
     .closes_at_once = true},
};
// The span does not own its rows. A table put in its place must outlive each screen that reads it.
std::span<const Category<T>> T::rows = kRows;

// The spots off the panel differ from the layout's: the next arrow starts at y 150 but hides at y
// 180. Using the wrong field therefore gives a wrong position.
const PanelRules kRules = {
    .open_lock = 0.5f,
    .panel_open = {690, 600},
    .back_on_open = {1500, 950},
    .next_hides = {1500, 180},
    .back_shows = {716, 930},
    .back_hides = {1500, 960},
    .next_shows = {726, 150},
    .back_sound = "tap_sound.mp3",
    .reward_lock = 0.6f,
    .reward_z = 9,
};
const PanelRules& T::rules() {
  return kRules;
}

// The rows again, as the player sees them.
const CategoryLook<T> kLooks[] = {
    {.name = "hats",
     .open = &T::hat_open,
     .button = &T::hat_button,
     .thumbs = &T::hat_thumbnails,
     .worn = &T::hat_worn,
     .thumb_10 = "Hair 10_Penal.png",
     .worn_3 = "Hair-3_Use.png",
     .worn_first = 2,
     .count = &hair_count,
     .change = &change_hair,
     .rest = 0.6f,
     .pulse_low = 0.4f,
     .button_pulse = 0.3f,
     .open_sound = "tap_sound.mp3",
     .next_arrow = {726, 160},
     .parking = {900, 890, 880, 870, 860, 850, 840, 830, 820, 810},
     .column = {820, 700, 580, 460, 340},
     .next_in = {715, {815, 695, 575, 455, 335}},
     .next_out = {1500, {300, 310, 320, 330, 340}},
     .back_in = {715, {825, 705, 585, 465, 345}},
     .back_out = {1600, {400, 410, 420, 430, 440}},
     .closing = kHatClosing,
     .closes_at_once = false},
    {.name = "bags",
     .open = &T::bag_open,
     .button = &T::bag_button,
     .thumbs = &T::bag_thumbnails,
     .worn = &T::bag_worn,
     .thumb_10 = "Braclate 10_Penal.png",
     .worn_3 = "Braclate 3_Use.png",
     .worn_first = 1,
     .count = nullptr,
     .change = nullptr,
     .rest = 0.7f,
     .pulse_low = 0.5f,
     .button_pulse = 0,
     .open_sound = "click.mp3",
     .next_arrow = {726, 165},
     .parking = {500, 510, 520, 530, 540, 550, 560, 570, 580, 590},
     .column = {830, 710, 590, 470, 350},
     .next_in = {715, {835, 715, 595, 475, 355}},
     .next_out = {1500, {600, 610, 620, 630, 640}},
     .back_in = {715, {828, 708, 588, 468, 348}},
     .back_out = {1500, {700, 710, 720, 730, 740}},
     .closing = kBagClosing,
     .closes_at_once = true},
};
// The same values as kRules, written out a second time as the expectation. A deliberate change to
// a rule has to be made in both, or the walk over the rows fails.
const PanelLook kPanel = {.open_lock = 0.5f,
                          .panel_open = {690, 600},
                          .back_on_open = {1500, 950},
                          .next_hides = {1500, 180},
                          .back_shows = {716, 930},
                          .back_hides = {1500, 960},
                          .next_shows = {726, 150},
                          .back_sound = "tap_sound.mp3",
                          .reward_lock = 0.6f,
                          .reward_z = 9};

struct TrialWorld : GameWorld {
  // The screen starts inside this constructor, so a test that needs another view must use
  // GameWorld directly and set the view before running the screen.
  explicit TrialWorld(bool hints = true) : GameWorld("", "en", hints) {
    run<T>();
    frames(1);
    s = screen<T>();
  }
  // Nothing has to happen on this screen before a category can be opened, so the hook for
  // walk_rows is empty.
  void reach(const CategoryLook<T>&) {}
  engine::Vec2 reward_spot(const CategoryLook<T>&) const { return {300, 300}; }
  // The way off the panel depends only on the category that leaves; which one opens next makes no
  // difference here.
  Leave leaving(const CategoryLook<T>& k, const CategoryLook<T>&) const {
    return {k.closing, k.closes_at_once};
  }
  // Opens a category and waits for its lock and slides to end.
  void open(engine::Sprite* T::*button) {
    tap(s->*button);
    // One second covers both the 0.5 s opening lock and the 0.8 s slide, so the next tap is
    // accepted and finds the thumbnails at rest.
    seconds(1);
  }
  // Not owned: the running scene keeps the screen alive.
  T* s = nullptr;
};

TEST(StylingMechanism, EveryRowParksOpensPagesAndPutsOnAsWritten) {
  // The walk compares against kLooks and kPanel, not kRows and kRules, so a value changed in one
  // copy alone is noticed.
  walk_rows<TrialWorld>(std::span<const CategoryLook<T>>(kLooks), kPanel);
}

TEST(StylingMechanism, TappingTheOpenCategorysButtonDoesNothing) {
  TrialWorld w;
  // The opening has to be over first. Otherwise its lock would drop the second tap, and its own
  // slides would count as movement.
  w.open(&T::hat_button);
  w.events.clear();
  w.tap(w.s->hat_button);
  EXPECT_EQ(w.events.only({"effect", "dispatch"}), std::vector<std::string>{});
  EXPECT_EQ(w.s->hat_button->running_action_count(), 0) << "no pulse";
  EXPECT_EQ(moving(*w.s), std::set<const engine::Node*>{}) << "nothing slides";
  EXPECT_EQ(w.s->hat_open, 1);
}

TEST(StylingMechanism, PagingStopsAtItsEndsAQuickSecondTapOnlySounds) {
  TrialWorld w;
  w.open(&T::hat_button);
  const Thumbnails& t = w.s->hat_thumbnails;
  w.events.clear();
  // Twice before the arrow has left: the page stays 1, both click, only the first slides.
  w.tap(w.s->page_next_arrow);
  w.tap(w.s->page_next_arrow);
  // Pages count from 0, so 1 is the second and last page.
  EXPECT_EQ(w.s->panel_page, 1);
  EXPECT_EQ(w.events.only({"effect", "dispatch"}),
            (std::vector<std::string>{"effect click.mp3", "effect click.mp3"}));
  // Still one slide after two taps, so the second tap started no further move.
  expect_slides(t, 1);
  w.seconds(1);
  expect_row(t, 6, 715, Row5{815, 695, 575, 455, 335}, "next in");
  // Back three times quickly: the first slides the halves back, the others only sound.
  w.events.clear();
  w.tap(w.s->page_back_arrow);
  EXPECT_EQ(w.s->panel_page, 0);
  expect_slides(t, 1);
  w.tap(w.s->page_back_arrow);
  w.tap(w.s->page_back_arrow);
  EXPECT_EQ(w.s->panel_page, 0);
  expect_slides(t, 1);
  EXPECT_EQ(w.events.only({"effect", "dispatch"}),
            (std::vector<std::string>(3, "effect tap_sound.mp3")));
  w.seconds(1);
  expect_row(t, 1, 715, Row5{825, 705, 585, 465, 345}, "back in");
  expect_row(t, 6, 1600, Row5{400, 410, 420, 430, 440}, "back out");
  // The next single tap turns the page again.
  w.tap(w.s->page_next_arrow);
  EXPECT_EQ(w.s->panel_page, 1);
  w.seconds(1);
  expect_row(t, 6, 715, Row5{815, 695, 575, 455, 335}, "next in again");
  // Covers everything since the last clear: the three back taps and the next tap after them.
  EXPECT_FALSE(w.events.has("dispatch off")) << "the arrows never lock";
}

TEST(StylingMechanism, PagingMovesOnlyTheOpenCategoryAndTheArrows) {
  TrialWorld w;
  w.open(&T::bag_button);
  w.tap(w.s->page_next_arrow);
  // Twelve nodes: both arrows and the ten bags. The sets are compared whole, so a single hat on
  // the move would fail the test as surely as a missing bag.
  std::set<const engine::Node*> expected = {w.s->page_next_arrow, w.s->page_back_arrow};
  for (int i = 1; i <= 10; ++i)
    expected.insert(w.s->bag_thumbnails[i]);
  EXPECT_EQ(moving(*w.s), expected);
  w.seconds(1);
  w.tap(w.s->page_back_arrow);
  EXPECT_EQ(moving(*w.s), expected);
  w.seconds(1);
  // The hats were not opened in this test, yet opening the bags sent them off: hat 1 went from its
  // parking height 900 to 200. Paging the bags must leave them there.
  expect_row(w.s->hat_thumbnails, 1, 1500, kHatClosing, "hats stay where they left to");
}

TEST(StylingMechanism, SwitchingCategoriesStartsOnPageOneAndKeepsWhatIsWorn) {
  TrialWorld w;
  w.open(&T::hat_button);
  w.tap(w.s->hat_thumbnails[3]);
  // Putting an item on locks input for 0.6 s, and an arrow tap within that time would be dropped.
  w.seconds(1);
  w.tap(w.s->page_next_arrow);
  w.seconds(1);
  ASSERT_EQ(w.s->panel_page, 1);
  w.open(&T::bag_button);
  EXPECT_EQ(w.s->panel_page, 0);
  EXPECT_EQ(w.s->hat_open, 0);
  EXPECT_EQ(w.s->bag_open, 1);
  // Every hat leaves, the second page's too; the bags show their first page.
  expect_row(w.s->hat_thumbnails, 1, 1500, kHatClosing, "hats leaving");
  expect_row(w.s->bag_thumbnails, 1, 715, Row5{830, 710, 590, 470, 350}, "bags in");
  EXPECT_EQ(w.s->hat_worn->file(), "Hair-3_Use.png");
  EXPECT_EQ(hair_count, 3);
  // change_hair is a flag and not a number: it reads 1 although hat 3 was chosen.
  EXPECT_EQ(change_hair, 1);
  // The first next arrow on the bags turns their page, not the hats'.
  w.tap(w.s->page_next_arrow);
  w.seconds(1);
  expect_row(w.s->bag_thumbnails, 6, 715, Row5{835, 715, 595, 475, 355}, "bags 6-10");
  expect_row(w.s->hat_thumbnails, 1, 1500, kHatClosing, "hats stay away");
  // Back on the hats: the hat put on is still worn and ringed.
  w.open(&T::hat_button);
  EXPECT_EQ(w.s->panel_page, 0);
  EXPECT_EQ(w.s->hat_worn->file(), "Hair-3_Use.png");
  EXPECT_TRUE(ringed(*w.s, w.s->hat_thumbnails[3]));
  EXPECT_FALSE(ringed(*w.s, w.s->hat_thumbnails[2]));
  expect_row(w.s->bag_thumbnails, 1, 1500, kBagClosing, "bags left at once");
}

TEST(StylingMechanism, ACategoryLeavingAtOnceWhileItSlidesInStaysOffThePanel) {
  TrialWorld w;
  w.tap(w.s->bag_button);
  w.seconds(0.55);  // input is back, the 0.8 s slide is not over
  // Below 1400 the thumbnail is well on its way to 715, so the next tap really does interrupt a
  // slide.
  ASSERT_LT(w.s->bag_thumbnails[1]->position().x, 1400);
  w.tap(w.s->hat_button);
  // Checked with no wait after the tap, since the bags jump instead of sliding. The second check,
  // a second later, catches an old slide that went on running and pulled them back towards 715.
  expect_row(w.s->bag_thumbnails, 1, 1500, kBagClosing, "at once");
  w.seconds(1);
  expect_row(w.s->bag_thumbnails, 1, 1500, kBagClosing, "and there after the slide's end");
}

TEST(StylingMechanism, ItemTenOnTheSecondPageIsRecordedAsTen) {
  TrialWorld w;
  w.open(&T::hat_button);
  w.tap(w.s->page_next_arrow);
  w.seconds(1);
  // The fifth thumbnail of the second page counts as item 10, not 5, and both digits go into the
  // file name.
  w.tap(w.s->hat_thumbnails[10]);
  EXPECT_EQ(hair_count, 10);
  EXPECT_EQ(w.s->hat_worn->file(), "Hair-10_Use.png");
}

TEST(StylingMechanism, TheSameItemAgainRepeatsEveryStep) {
  TrialWorld w;
  w.open(&T::hat_button);
  w.tap(w.s->hat_thumbnails[2]);
  w.seconds(1);
  w.events.clear();
  w.tap(w.s->hat_thumbnails[2]);
  // Counts item taps, not changes, so wearing the same hat again still adds one.
  EXPECT_EQ(FullScreen_ad, 2);
  EXPECT_EQ(hair_count, 2);
  // The narrow filter leaves out the reward's sound, which comes from a random row and cannot be
  // listed here.
  EXPECT_EQ(w.events.only({"effect texture", "dispatch"}),
            (std::vector<std::string>{"effect texture_change.mp3", "dispatch off"}));
  EXPECT_EQ(w.s->hat_thumbnails[2]->running_action_count(), 1) << "pulsing again";
}

TEST(StylingMechanism, TheThirtyFirstCountedTapAsksForAnInterstitialFirst) {
  TrialWorld w;
  w.open(&T::bag_button);
  // Set after the category is open. The next tap brings the count to 30, which does not yet ask
  // for an ad.
  FullScreen_ad = 29;
  w.tap(w.s->bag_thumbnails[2]);
  EXPECT_EQ(FullScreen_ad, 30);
  EXPECT_FALSE(w.events.has("host AppLovin_FullAd missing"));
  w.seconds(1);
  w.events.clear();
  w.tap(w.s->bag_thumbnails[2]);
  // The tap made at 30 asks for the ad and leaves the count at 1, not 0, because it is itself the
  // first tap of the new round.
  EXPECT_EQ(FullScreen_ad, 1);
  // The ad is asked for before the item's sound; a category recording nothing counts too.
  EXPECT_EQ(w.events.only({"host", "log AppLovin", "effect texture"}),
            (std::vector<std::string>{"host AppLovin_FullAd missing", "log AppLovin_FullAd CALLED",
                                      "effect texture_change.mp3"}));
}

TEST(StylingMechanism, ItemTapsFallIntoTheirOwnLock) {
  TrialWorld w;
  w.open(&T::hat_button);
  w.tap(w.s->hat_thumbnails[1]);
  // 0.3 s is inside the 0.6 s lock of the first item. The later wait makes it 0.7 s, when input is
  // back.
  w.seconds(0.3);
  w.tap(w.s->hat_thumbnails[2]);
  EXPECT_EQ(hair_count, 1) << "dropped while input is off";
  EXPECT_EQ(FullScreen_ad, 1);
  w.seconds(0.4);
  w.tap(w.s->hat_thumbnails[2]);
  EXPECT_EQ(hair_count, 2);
}

TEST(StylingMechanism, TheOpeningLockDropsItemTaps) {
  TrialWorld w;
  w.tap(w.s->hat_button);
  // 0.45 s falls just short of the 0.5 s opening lock. The zeros below also need the shared counts
  // to start at 0 in a new world.
  w.seconds(0.45);
  w.tap(w.s->hat_thumbnails[1]);
  EXPECT_EQ(hair_count, 0) << "the lock of the opening still holds";
  EXPECT_EQ(FullScreen_ad, 0);
}

TEST(StylingMechanism, EachRewardEffectIsOneRandomRowAndTheEarlierOnesStay) {
  TrialWorld w;
  w.open(&T::hat_button);
  engine::ParticleSystem* last = nullptr;
  std::set<int> rows_seen;
  for (int i = 1; i <= 6; ++i) {
    w.events.clear();
    // The first page holds five hats, so the sixth tap takes hat 5 again.
    w.tap(w.s->hat_thumbnails[i > 5 ? 5 : i]);
    int row = -1;
    for (int r = 0; r < 3; ++r)
      if (w.events.has(std::string("log ") + kRewardEffects[r].log_text)) row = r;
    ASSERT_GE(row, 0);
    rows_seen.insert(row);
    // The row's sound and nothing of the other rows.
    for (int r = 0; r < 3; ++r)
      EXPECT_EQ(w.events.has(std::string("effect ") + kRewardEffects[r].sound), r == row) << r;
    ASSERT_NE(w.s->reward_particle, nullptr);
    // Comparing addresses is sound because the earlier effects stay alive as children, so a new
    // one cannot reuse an old address.
    EXPECT_NE(w.s->reward_particle, last);
    last = w.s->reward_particle;
    expect_at(last, 300, 300, "effect");
    w.seconds(0.7);
  }
  // Six draws need not show all three rows, so more than one is enough.
  EXPECT_GT(rows_seen.size(), 1u) << "the random source picks the row";
  int effects = 0;
  for (const auto& child : w.s->children())
    effects += dynamic_cast<engine::ParticleSystem*>(child.get()) != nullptr;
  // reward_particle points at the newest effect only; the five before it are still among the
  // screen's children.
  EXPECT_EQ(effects, 6);
}

TEST(StylingMechanism, OneTouchActsOnEveryElementItHitsInOrder) {
  TrialWorld w;
  w.open(&T::hat_button);
  // The video button laid over hat 1: the video first, then the item; the reward's own lock
  // finds input already off, so one switch-off is seen.
  w.s->video_button->set_position(w.s->hat_thumbnails[1]->position());
  w.events.clear();
  w.tap(w.s->video_button);
  const std::vector<std::string> seen = w.events.only({"effect", "host", "dispatch"});
  // The fifth entry is the random reward sound, so only its presence is checked and the first four
  // are compared. The assertion also keeps begin() + 4 within the vector.
  ASSERT_EQ(seen.size(), 5u);
  EXPECT_EQ(std::vector<std::string>(seen.begin(), seen.begin() + 4),
            (std::vector<std::string>{"effect click.mp3", "host displayVideoAds missing",
                                      "dispatch off", "effect texture_change.mp3"}));
  EXPECT_EQ(hair_count, 1);
  w.seconds(1);
  // The bag button laid over a hat: one touch opens the bags and puts the hat on, one lock.
  w.s->bag_button->set_position(w.s->hat_thumbnails[4]->position());
  w.events.clear();
  w.tap(w.s->hat_thumbnails[4]);
  EXPECT_EQ(w.s->bag_open, 1);
  EXPECT_EQ(hair_count, 4);
  EXPECT_EQ(w.events.count("dispatch off"), 1);
  w.seconds(1);
  EXPECT_EQ(w.events.count("dispatch on"), 1);
  // The opening's 0.5 s lock is armed first and the item's 0.6 s does not lengthen it. Timers end
  // on a frame, hence the tolerance of one and a half frames.
  EXPECT_NEAR(lock_length(w.events), 0.5, 1.5 * kFrame)
      << "the first lock holds; the armed timer is not armed again";
}

TEST(StylingMechanism, VideoButtonAsksTheHostAndLocksOnly) {
  TrialWorld w;
  w.events.clear();
  w.tap(w.s->video_button);
  EXPECT_EQ(w.events.only({"effect", "host", "dispatch"}),
            (std::vector<std::string>{"effect click.mp3", "host displayVideoAds missing",
                                      "dispatch off"}));
  // Waits past the 0.8 s lock, so that the trace holds both its switch-off and its switch-on for
  // the length to be measured.
  w.seconds(0.9);
  EXPECT_NEAR(lock_length(w.events), 0.8, 1.5 * kFrame);
  EXPECT_EQ(FullScreen_ad, 0);
  EXPECT_EQ(w.s->panel_page, 0);
  EXPECT_EQ(w.s->hat_open + w.s->bag_open, 0);
}

TEST(StylingMechanism, PulseEndsUniformWhenTheScalesDiffer) {
  GameWorld w;
  auto view = std::make_unique<engine::GLView>("test", engine::Size{768, 1280});
  // The taller design gives a vertical scale of 1.25 while the horizontal one stays 1, so
  // thumbnails start out as 0.7 by 0.875.
  view->set_design_resolution({768, 1280}, engine::ResolutionPolicy::ExactFit);
  w.director->set_gl_view(std::move(view));
  w.run<T>();
  w.frames(1);
  T* s = w.screen<T>();
  ASSERT_FLOAT_EQ(s->y_scale, 1.25f);
  EXPECT_FLOAT_EQ(s->bag_thumbnails[1]->scale_x(), 0.7f);
  EXPECT_FLOAT_EQ(s->bag_thumbnails[1]->scale_y(), 0.7f * 1.25f);
  w.tap(s->bag_button);
  w.seconds(1);
  expect_at(s->bag_thumbnails[1], 715, 830 * 1.25f, "column scaled");
  w.tap(s->bag_thumbnails[1]);
  w.seconds(0.5);
  // The pulse ends on the mean of the two scales, (1 + 1.25) / 2 = 1.125, for both axes: 0.7 and
  // 0.875 become 0.7875 each.
  EXPECT_FLOAT_EQ(s->bag_thumbnails[1]->scale_x(), 0.7f * 1.125f);
  EXPECT_FLOAT_EQ(s->bag_thumbnails[1]->scale_y(), 0.7f * 1.125f);
}

TEST(StylingMechanism, TheRingFollowsTheWornItemOnThePanelOnly) {
  TrialWorld w;
  const HintLayer* h = hints_of(*w.s);
  ASSERT_NE(h, nullptr);
  // Having no listener, the hint layer cannot take a touch away from the screen beneath it.
  EXPECT_EQ(h->touch_listener(), nullptr);
  EXPECT_EQ(h->z_order(), kStylingHintZ);
  w.frames(1);
  EXPECT_TRUE(h->scene().worn.empty()) << "no category open: no thumbnail on the panel";
  w.open(&T::hat_button);
  EXPECT_EQ(h->scene().worn.size(), 1u);
  // The layout gives the worn hat the file Hair-2_Use.png, so hat 2 counts as chosen before any
  // tap.
  EXPECT_TRUE(ringed(*w.s, w.s->hat_thumbnails[2])) << "hat 2 is worn from the start";
  w.tap(w.s->page_next_arrow);
  w.seconds(1);
  EXPECT_TRUE(h->scene().worn.empty()) << "hat 2 is off the panel on the second page";
  w.tap(w.s->hat_thumbnails[7]);
  w.seconds(1);
  EXPECT_TRUE(ringed(*w.s, w.s->hat_thumbnails[7]));
  EXPECT_EQ(h->scene().worn.size(), 1u);
  // With hints off, init makes the same attach call, yet no hint layer is found on the screen.
  TrialWorld off(false);
  EXPECT_EQ(hints_of(*off.s), nullptr);
}

// Rows a screen could be written with by mistake, each refused when the screen is built.
struct BrokenRow {
  const char* what;
  // A plain function pointer, so the lambdas below cannot capture anything. It is given a copy of
  // the row and leaves kRows as it is.
  void (*spoil)(Category<T>&);
  const char* fault;  // the warning, after "warning: Trial_styling_screen: category row 2 "
};
// Each entry spoils one thing, so one warning is expected. The warning names the row by its
// thumbnail pattern, so spoiling that field changes the label too: "(no thumbnails)" for null,
// "(Bag.png)" for the file without a number.
const BrokenRow kBroken[] = {
    {"no button", [](Category<T>& c) { c.button = nullptr; },
     "(Braclate %d_Penal.png): names no button"},
    {"button never built", [](Category<T>& c) { c.button = &T::never_built; },
     "(Braclate %d_Penal.png): its button is not built"},
    {"no worn sprite", [](Category<T>& c) { c.worn = nullptr; },
     "(Braclate %d_Penal.png): names no worn sprite"},
    {"worn sprite never built", [](Category<T>& c) { c.worn = &T::never_built; },
     "(Braclate %d_Penal.png): its worn sprite is not built"},
    {"no thumbnail file", [](Category<T>& c) { c.thumbnail_pattern = nullptr; },
     "(no thumbnails): its thumbnail file is no pattern with one %d"},
    {"thumbnail file without a number", [](Category<T>& c) { c.thumbnail_pattern = "Bag.png"; },
     "(Bag.png): its thumbnail file is no pattern with one %d"},
    {"worn file with two numbers", [](Category<T>& c) { c.worn_pattern = "Bag %d %d.png"; },
     "(Braclate %d_Penal.png): its worn file is no pattern with one %d"},
    {"worn file with a string", [](Category<T>& c) { c.worn_pattern = "Bag %s %d.png"; },
     "(Braclate %d_Penal.png): its worn file is no pattern with one %d"},
    {"no worn file", [](Category<T>& c) { c.worn_pattern = nullptr; },
     "(Braclate %d_Penal.png): its worn file is no pattern with one %d"},
    {"no open flag", [](Category<T>& c) { c.open = nullptr; },
     "(Braclate %d_Penal.png): names no open flag"},
    {"no thumbnail array", [](Category<T>& c) { c.thumbnails = nullptr; },
     "(Braclate %d_Penal.png): names no thumbnail array"},
    {"a choice without its flag", [](Category<T>& c) { c.count = &dress_count; },
     "(Braclate %d_Penal.png): records a choice without its change flag, or the flag without "
     "the choice"},
    {"no opening sound", [](Category<T>& c) { c.open_sound = ""; },
     "(Braclate %d_Penal.png): names no sound for opening"},
    {"no way off the panel", [](Category<T>& c) { c.closing = nullptr; },
     "(Braclate %d_Penal.png): names no row to leave the panel by"},
};

TEST(StylingMechanism, ABrokenRowIsRefusedAtBuildNamingTheScreenAndTheRow) {
  for (const BrokenRow& b : kBroken) {
    SCOPED_TRACE(b.what);
    std::vector<Category<T>> rows(std::begin(kRows), std::end(kRows));
    // Index 1 is the bags, which the warning calls row 2 because it counts from 1.
    b.spoil(rows[1]);
    T::rows = rows;
    {
      // The inner block ends the world before the rows are put back, so no screen outlives the
      // table it was built from.
      GameWorld w;
      w.run<T>();
      w.frames(1);
      // The scene still opens under the screen's name; only the screen inside it is missing.
      EXPECT_EQ(w.screen<T>(), nullptr) << "the screen is not built";
      EXPECT_EQ(w.scene_name(), "Trial_styling_screen");
      EXPECT_EQ(w.events.only({"log warning"}),
                std::vector<std::string>{
                    std::string("log warning: Trial_styling_screen: category row 2 ") + b.fault});
      // Nothing is left to crash on a touch.
      w.tap(100, 600);
      w.tap(100, 800);
      w.seconds(1);
    }
    // The span would otherwise point into the local vector after it is destroyed. The checks above
    // use EXPECT, which goes on after a failure, so this line is still reached.
    T::rows = kRows;
  }
}

// Two faults in one row give two warnings, so the check does not stop at the first. The order is
// part of the expectation: the worn file is reported before the button.
TEST(StylingMechanism, EveryFaultOfARowIsNamedAndTheWholeRowsPass) {
  std::vector<Category<T>> rows(std::begin(kRows), std::end(kRows));
  rows[0].button = nullptr;
  rows[0].worn_pattern = "Hat.png";
  T::rows = rows;
  {
    GameWorld w;
    w.run<T>();
    EXPECT_EQ(w.events.only({"log warning"}),
              (std::vector<std::string>{
                  "log warning: Trial_styling_screen: category row 1 (Hair %d_Penal.png): its "
                  "worn file is no pattern with one %d",
                  "log warning: Trial_styling_screen: category row 1 (Hair %d_Penal.png): names "
                  "no button"}));
  }
  T::rows = kRows;
  TrialWorld w;
  ASSERT_NE(w.s, nullptr);
  // The check can also be asked of a finished screen, where it must find nothing.
  EXPECT_EQ(w.s->row_faults(), std::vector<std::string>{});
  EXPECT_FALSE(w.events.has("log warning")) << "the trial's own rows are whole";
}

// %% is read as a pair and stands for a plain percent sign. So "100%% %d.png" holds one number,
// while in "%%d.png" the d is ordinary text and no number is left. A lone % at the end is refused
// even after a good %d. In printf-style formatting, each further conversion would read an argument
// that was not passed.
TEST(StylingMechanism, ItemPatternsTakeOneNumberAndLiteralPercents) {
  const struct {
    const char* pattern;
    bool ok;
  } cases[] = {
      {"Lence %d_Use.png", true},
      {"%d", true},
      {"100%% %d.png", true},
      {"Lence.png", false},
      {"%d%d", false},
      {"%s %d", false},
      {"%", false},
      {"%d %", false},
      {"", false},
      {nullptr, false},
      {"%%d.png", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(is_item_pattern(c.pattern), c.ok) << (c.pattern ? c.pattern : "null");
}

}  // namespace
}  // namespace salon::testing
