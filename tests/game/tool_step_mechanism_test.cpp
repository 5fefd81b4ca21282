// The tool-step machinery on a small screen of its own, built here with three steps of three
// kinds: a drag that covers a mask with a hit marker and a loop, a slice placed on an eye that
// moves on through its timer only, and a steamer whose step ends two seconds after its first
// move. Picking up, moving, releasing, completing, tools out of turn, locks, loops and the
// rows refused at start are tested here once; the real spa screens' tests hold their own
// rows' expectations.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screens/hub/Setting_Playarea.h"
#include "screens/layout.h"
#include "screens/spa/tool_steps.h"
#include "spa_world.h"

namespace salon::testing {
namespace {

using V = engine::Vec2;

// The trial's overlay, as each real spa keeps its own in its global.
class Setting_Playarea* trial_overlay = nullptr;

class Trial : public ToolStepScreen<Trial> {
 public:
  static constexpr const char* kClassName = "tool_step_trial";
  using ToolStepScreen::ToolStepScreen;

  // Rows broken on purpose, to see them refused when the screen is built.
  enum class Fault { None, NoIcon, MissingPicture, NoTarget };
  Fault fault = Fault::None;

  bool init() {
    begin_spa_init();
    const LayoutRow layout[] = {
        {.field = &mask, .file = "Face Mask.png", .at = {384, 600}, .opacity = 0},
        {.field = &cover_hit,
         .file = "1471709227_Star Red.png",
         .at = {-430, 150},
         .scale = {0.5f, 0.5f},
         .visible = false},
        {.field = &cover_in_hand, .file = "Applier.png", .at = {158, -1000}, .z = 500},
        {.field = &slice_on_eye,
         .file = "LEft Cuce Use.png",
         .at = {280, 640},
         .z = 101,
         .visible = false},
        {.field = &slice_in_hand, .file = "LEft Cuce Use.png", .at = {665, -2000}, .z = 101},
        {.field = &steamer_in_hand, .file = "Stemer.png", .at = {665, -2000}, .z = 500},
        {.field = &steam, .file = "steam.plist", .at = {665, -2000}, .z = 501},
    };
    build_layout(*this, layout, x_scale, y_scale);
    add_tool_panel(100);
    const LayoutRow icons[] = {
        {.field = &cover_icon, .file = "Applier.png", .at = {150, 180}},
        {.field = &slice_icon,
         .file = fault == Fault::MissingPicture ? "No Such Plate.png" : "Cuce 1 Plate.png",
         .at = {450, 200}},
        {.field = &steamer_icon, .file = "Stemer.png", .at = {768, 230}, .offset = {300, 0}},
    };
    build_layout(*tool_panel, icons, x_scale, y_scale);
    add_overlay(trial_overlay);
    build_steps();
    if (fault == Fault::NoIcon) steps[1].icon = nullptr;
    if (fault == Fault::NoTarget) steps[0].effects[0].targets = {nullptr};
    finish_spa_init();
    return true;
  }

  // Step 2's timer: the slice has settled, the steamer's page comes.
  void slice_settled(float) {
    advance_step();
    page_advance();
  }
  // Step 3's timer.
  void time_up(float) { complete_step(); }

  engine::Sprite* mask = nullptr;
  engine::Sprite* cover_hit = nullptr;
  engine::Sprite* cover_in_hand = nullptr;
  engine::Sprite* slice_on_eye = nullptr;
  engine::Sprite* slice_in_hand = nullptr;
  engine::Sprite* steamer_in_hand = nullptr;
  engine::ParticleSystem* steam = nullptr;
  engine::Sprite* cover_icon = nullptr;
  engine::Sprite* slice_icon = nullptr;
  engine::Sprite* steamer_icon = nullptr;

  static constexpr V kCoverPickup{0, 20};
  static constexpr V kCoverMove{-30, 40};

 private:
  void build_steps() {
    using Step = ToolStep<Trial>;
    const Spot cover_spot{{150, 180}};
    const Spot slice_spot{{450, 200}};
    const Spot steamer_spot{{768, 230}, {300, 0}};
    steps = {
        Step{.tool = "mask applier",
             .icon = cover_icon,
             .arms_loop = true,
             .in_hand = cover_in_hand,
             .hit = cover_hit,
             .hit_pickup = by(kCoverPickup.x, kCoverPickup.y),
             .hit_move = by(kCoverMove.x, kCoverMove.y),
             .loop = {.file = "Cream_playing.mp3", .at = 0, .inside_hit = true},
             .effects = {Effect<Trial>{.kind = EffectKind::FadeIn, .targets = {mask}, .by = 60}},
             .goal = {Condition{{mask}, Property::Opacity, 255}},
             .done = {.in_hand = park_at(150, -2000),
                      .hit = park_at(150, -2000),
                      .icon_back = cover_spot,
                      .sound = "ohwow.mp3",
                      .star_burst = true},
             .release = {.icon_back = cover_spot,
                         .in_hand = park_at(150, -2000),
                         .hit = from_in_hand(kCoverPickup.x, kCoverPickup.y),
                         .check = {Condition{{mask}, Property::Opacity, 255}},
                         .sound = "ohwow.mp3"}},
        Step{.tool = "cucumber slice",
             .icon = slice_icon,
             .stops_icon_actions = true,
             .in_hand = slice_in_hand,
             .effects = {Effect<Trial>{.kind = EffectKind::Place, .targets = {slice_on_eye}}},
             .goal = {Condition{{slice_on_eye}, Property::Visible, 1}},
             .done = {.in_hand = park_at(kFarSpot),
                      .stops_effects = false,
                      .advances = false,
                      .timers = {{&Trial::slice_settled, 1.5f}}},
             .release = {.stops_effects = false,
                         .icon_back = slice_spot,
                         .in_hand = park_at(kFarSpot),
                         .keeps_tool = true}},
        Step{.tool = "steamer",
             .icon = steamer_icon,
             .arms_loop = true,
             .in_hand = steamer_in_hand,
             .emitter = steam,
             .emitter_pickup = kStays,
             .emitter_move = by(0, 30),
             .loop = {.file = "steam_playing.mp3", .stops_others = false},
             .every_move = &Trial::time_up,
             .every_move_delay = 2,
             .done = {.in_hand = park_at(190, -2000),
                      .emitter = park_at(170, -2000),
                      .icon_back = steamer_spot,
                      .sound = "ohwow.mp3",
                      .locks_input = false,
                      .opens_overlay = true},
             .release = {.icon_back = steamer_spot,
                         .in_hand = park_at(190, -2000),
                         .emitter = park_at(170, -2000),
                         .keeps_tool = true,
                         .rearms_loop = true}},
    };
  }
};

struct TrialWorld : GameWorld {
  explicit TrialWorld(Trial::Fault fault = Trial::Fault::None) {
    make_view();
    auto scene = engine::Scene::create(*director);
    scene->set_name(Trial::kClassName);
    auto layer = std::make_unique<Trial>(*director);
    layer->fault = fault;
    if (layer->init()) s = scene->add_child(std::move(layer));
    director->run_with_scene(std::move(scene));
    frames(1);
  }
  ~TrialWorld() { trial_overlay = nullptr; }

  void pick(const engine::Node* icon) {
    drive.down_on(icon);
    frames(1);
  }
  void pick() { pick(s->steps[s->tool_needto_use - 1].icon); }
  // The finger spot that puts the cover's marker on the mask.
  V on_mask() const { return SpaDriver::finger_for(s->mask, Trial::kCoverMove); }
  void cover(int moves) {
    for (int i = 0; i < moves; ++i)
      drive.move_frame(on_mask());
  }
  void place_slice() { drive.move_frame(SpaDriver::finger_for(s->slice_on_eye)); }
  // Plays every step before `step` to its end and waits out what follows.
  void reach(int step) {
    if (step > 1) {
      pick();
      cover(4);
      drive.up();
      seconds(1.1);
    }
    if (step > 2) {
      pick();
      place_slice();
      seconds(2.6);  // the slice's timer and the page
    }
  }

  Trial* s = nullptr;
  SpaDriver drive{*this};
};

// A move of any tool here meets nothing; the release spot of SpaDriver::up is the same.
constexpr V kIdle{700, 900};
const std::vector<std::string> kReleaseLogs = {"log TOOL USING =500", "log tool_needto_use =1",
                                               "log x= 700.000000  y = 900.000000"};

TEST(ToolSteps, BuiltAtStepOneWithNothingInHand) {
  TrialWorld w;
  ASSERT_NE(w.s, nullptr);
  EXPECT_EQ(w.s->tool_needto_use, 1);
  EXPECT_EQ(w.s->tool_using, 0);
  EXPECT_EQ(w.s->loop_sound_state, 1);
  EXPECT_EQ(w.s->touch_lock_delay, 1.0f);
  EXPECT_EQ(w.s->steps.size(), 3u);
  EXPECT_EQ(trial_overlay, w.s->overlay);
  EXPECT_TRUE(w.director->events().is_enabled());
  for (const std::string& line : w.events.lines)
    EXPECT_EQ(line.find("error"), std::string::npos) << line;
}

TEST(ToolSteps, OnlyTheLiveStepsIconPicksItsToolUp) {
  TrialWorld w;
  Trial& s = *w.s;
  w.events.clear();
  w.pick(s.slice_icon);  // step 2's tool while step 1 is due
  EXPECT_EQ(s.tool_using, 0);
  EXPECT_EQ(s.slice_icon->position(), (V{450, 200}));
  w.place_slice();
  EXPECT_FALSE(s.slice_on_eye->is_visible()) << "a tool out of turn works on nothing";
  EXPECT_EQ(s.slice_in_hand->position(), (V{665, -2000}));
  w.drive.move_frame(w.on_mask());
  EXPECT_EQ(s.mask->opacity(), 0) << "nor does the live tool left on its icon";
  w.drive.up();
  // The live step's release branch runs whatever the touch began on.
  std::vector<std::string> expected = {"stop_effects"};
  expected.insert(expected.end(), kReleaseLogs.begin(), kReleaseLogs.end());
  EXPECT_EQ(w.events.lines, expected);
  EXPECT_EQ(s.cover_icon->position(), (V{150, 180}));
}

TEST(ToolSteps, PickingUpPutsTheToolAtItsIconAndParksTheIcon) {
  TrialWorld w;
  Trial& s = *w.s;
  s.loop_sound_state = 2;
  w.events.clear();
  w.pick();
  EXPECT_EQ(s.tool_using, 1);
  EXPECT_EQ(w.events.only({"effect", "stop"}), (std::vector<std::string>{"effect click.mp3"}));
  EXPECT_EQ(s.loop_sound_state, 1) << "the pick-up arms the loop";
  EXPECT_EQ(s.cover_in_hand->position(), (V{150, 180}));
  EXPECT_EQ(s.cover_hit->position(), (V{150, 200}));
  EXPECT_EQ(s.cover_icon->position(), (V{2000, 2000}));
}

TEST(ToolSteps, MovingDragsTheToolAndWorksOnlyUnderItsMarker) {
  TrialWorld w;
  Trial& s = *w.s;
  w.pick();
  w.events.clear();
  w.drive.move_frame({300, 150});
  EXPECT_EQ(s.cover_in_hand->position(), (V{300, 150}));
  EXPECT_EQ(s.cover_hit->position(), (V{270, 190}));
  ASSERT_FALSE(meets(s.cover_hit, s.mask));
  EXPECT_EQ(s.mask->opacity(), 0);
  EXPECT_TRUE(w.events.lines.empty()) << "the loop waits for the first hit";
  // The tool's own box over the mask, its marker off it: nothing.
  const engine::Rect mask = layer_box(s.mask);
  const V beside{mask.min_x() - layer_box(s.cover_hit).size.width / 2 - 2, mask.center().y};
  w.drive.move_frame(beside - Trial::kCoverMove);
  ASSERT_TRUE(meets(s.cover_in_hand, s.mask));
  ASSERT_FALSE(meets(s.cover_hit, s.mask));
  EXPECT_EQ(s.mask->opacity(), 0);
  // The marker on the mask: the loop starts inside the hit, once.
  w.cover(1);
  EXPECT_EQ(s.mask->opacity(), 60);
  EXPECT_EQ(w.events.lines,
            (std::vector<std::string>{"stop_effects", "effect Cream_playing.mp3 loop",
                                      "log intersects...."}));
  EXPECT_EQ(s.loop_sound_state, 2);
  w.events.clear();
  w.cover(1);
  EXPECT_EQ(s.mask->opacity(), 120);
  EXPECT_EQ(w.events.lines, (std::vector<std::string>{"log intersects...."}));
}

TEST(ToolSteps, AReleaseReturnsTheToolToItsPlaceAndTheDragEnds) {
  TrialWorld w;
  Trial& s = *w.s;
  w.pick();
  w.cover(2);
  w.events.clear();
  w.drive.up();
  std::vector<std::string> expected = {"stop_effects"};
  expected.insert(expected.end(), kReleaseLogs.begin(), kReleaseLogs.end());
  EXPECT_EQ(w.events.lines, expected) << "no sound: the check does not hold";
  EXPECT_EQ(s.tool_using, 500);
  EXPECT_EQ(s.tool_needto_use, 1);
  EXPECT_EQ(s.cover_icon->position(), (V{150, 180}));
  EXPECT_EQ(s.cover_in_hand->position(), (V{150, -2000}));
  EXPECT_EQ(s.cover_hit->position(), (V{150, -1980}));
  // Without the tool a drag does nothing.
  w.down(700, 900);
  w.frames(1);
  w.cover(2);
  EXPECT_EQ(s.mask->opacity(), 120);
  EXPECT_EQ(s.cover_in_hand->position(), (V{150, -2000}));
  w.drive.up();
  // Picked up again it goes on where it stopped, its loop armed anew.
  w.pick();
  w.events.clear();
  w.cover(1);
  EXPECT_EQ(s.mask->opacity(), 180);
  EXPECT_TRUE(w.events.has("effect Cream_playing.mp3 loop"));
}

TEST(ToolSteps, AStepCompletesOnTheMoveItsGoalHoldsAndTheNextToolGoesLive) {
  TrialWorld w;
  Trial& s = *w.s;
  w.pick();
  w.cover(3);
  EXPECT_EQ(s.mask->opacity(), 180);
  EXPECT_EQ(s.tool_needto_use, 1);
  w.events.clear();
  w.cover(1);
  EXPECT_EQ(s.mask->opacity(), 255);
  EXPECT_EQ(s.tool_needto_use, 2);
  EXPECT_EQ(s.tool_using, 500);
  EXPECT_EQ(w.events.lines,
            (std::vector<std::string>{"log intersects....", "log opacity increase....",
                                      "stop_effects", "stop_effects", "effect ohwow.mp3",
                                      "effect Particle_sound.mp3", "dispatch off"}));
  EXPECT_EQ(s.cover_in_hand->position(), (V{150, -2000}));
  EXPECT_EQ(s.cover_hit->position(), (V{150, -2000}));
  EXPECT_EQ(s.cover_icon->position(), (V{150, 180}));
  ASSERT_NE(s.completion_effect, nullptr);
  EXPECT_EQ(s.completion_effect->file(), "attrection_star.plist");
  EXPECT_EQ(s.completion_effect->position(), (V{384, 512}));
  // The rest of the drag does nothing, the release changes nothing more.
  w.cover(1);
  EXPECT_EQ(s.cover_in_hand->position(), (V{150, -2000}));
  w.seconds(0.95);
  EXPECT_FALSE(w.director->events().is_enabled());
  w.seconds(0.1);
  EXPECT_TRUE(w.director->events().is_enabled());
  w.drive.up();
  // The spent tool's icon picks nothing up; the next step's does.
  w.pick(s.cover_icon);
  EXPECT_EQ(s.tool_using, 500);
  w.drive.up();
  w.pick(s.slice_icon);
  EXPECT_EQ(s.tool_using, 2);
  EXPECT_EQ(s.slice_icon->position(), (V{2000, 2000}));
}

TEST(ToolSteps, AReleaseWhoseCheckHoldsSoundsButOnlyAMoveCompletes) {
  TrialWorld w;
  Trial& s = *w.s;
  w.pick();
  w.cover(3);
  s.mask->set_opacity(255);  // as if an action had taken it there after the last move
  w.events.clear();
  w.drive.up();
  EXPECT_EQ(w.events.only({"effect", "stop"}),
            (std::vector<std::string>{"stop_effects", "effect ohwow.mp3"}));
  EXPECT_EQ(s.tool_needto_use, 1);
  w.pick();
  EXPECT_EQ(s.tool_needto_use, 1) << "picking up is not a move";
  w.drive.move_frame(kIdle);
  EXPECT_EQ(s.tool_needto_use, 2);
}

// Every step's release as its row gives it: effects stopped or not, the icon put back, the
// tool's objects parked, the tool cleared or kept; a kept tool moves again with a drag that
// starts anywhere, a cleared one does not.
TEST(ToolSteps, EachReleaseFollowsItsRow) {
  struct Parked {
    engine::Node* (*node)(Trial&);
    V at;
  };
  struct Row {
    int step;
    bool stops_effects;
    V icon_at;
    std::vector<Parked> parked;
    bool kept;
  };
  const Row rows[] = {
      {1,
       true,
       {150, 180},
       {{[](Trial& s) -> engine::Node* { return s.cover_in_hand; }, {150, -2000}},
        {[](Trial& s) -> engine::Node* { return s.cover_hit; }, {150, -1980}}},
       false},
      {2,
       false,
       {450, 200},
       {{[](Trial& s) -> engine::Node* { return s.slice_in_hand; }, {2000, 2000}}},
       true},
      {3,
       true,
       {768 + 300, 230},
       {{[](Trial& s) -> engine::Node* { return s.steamer_in_hand; }, {190, -2000}},
        {[](Trial& s) -> engine::Node* { return s.steam; }, {170, -2000}}},
       true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.step);
    TrialWorld w;
    w.reach(row.step);
    Trial& s = *w.s;
    ASSERT_EQ(s.tool_needto_use, row.step);
    engine::Sprite* icon = s.steps[row.step - 1].icon;
    engine::Sprite* in_hand = s.steps[row.step - 1].in_hand;
    w.pick();
    w.drive.move_frame(kIdle);
    w.events.clear();
    w.drive.up();
    if (row.stops_effects) {
      ASSERT_FALSE(w.events.lines.empty());
      EXPECT_EQ(w.events.lines.front(), "stop_effects");
    } else {
      EXPECT_FALSE(w.events.has("stop_effects"));
    }
    EXPECT_EQ(icon->position(), row.icon_at);
    for (const Parked& p : row.parked)
      EXPECT_EQ(p.node(s)->position(), p.at);
    EXPECT_EQ(s.tool_using, row.kept ? row.step : 500);
    EXPECT_EQ(s.tool_needto_use, row.step);
    w.down(600, 800);
    w.frames(1);
    w.drive.move_frame({610, 800});
    EXPECT_EQ(in_hand->position() == V(610, 800), row.kept);
  }
}

TEST(ToolSteps, APlacedStepStaysPlacedAndMovesOnOnlyThroughItsTimer) {
  TrialWorld w;
  w.reach(2);
  Trial& s = *w.s;
  w.pick();
  w.events.clear();
  w.place_slice();
  EXPECT_TRUE(s.slice_on_eye->is_visible());
  EXPECT_EQ(s.slice_in_hand->position(), (V{2000, 2000}));
  EXPECT_EQ(s.slice_icon->position(), (V{2000, 2000}));
  EXPECT_EQ(s.tool_using, 500);
  EXPECT_EQ(s.tool_needto_use, 2) << "until its timer";
  EXPECT_EQ(w.events.lines, (std::vector<std::string>{"dispatch off"}))
      << "no sound, no stop, no burst: only the lock";
  w.up(700, 900);  // during the lock: dropped
  w.seconds(1.05);
  ASSERT_TRUE(w.director->events().is_enabled());
  EXPECT_EQ(s.tool_needto_use, 2);
  // Neither a release nor a drag brings a placed slice back before its timer.
  w.events.clear();
  w.down(600, 800);
  w.frames(1);
  w.place_slice();
  w.drive.up();
  EXPECT_EQ(s.slice_icon->position(), (V{2000, 2000})) << "not back on its plate";
  EXPECT_EQ(s.slice_in_hand->position(), (V{2000, 2000}));
  EXPECT_TRUE(s.slice_on_eye->is_visible());
  EXPECT_FALSE(w.events.has("dispatch off")) << "placed once, completed once";
  w.seconds(0.3);
  EXPECT_EQ(s.tool_needto_use, 2);
  w.seconds(0.2);
  EXPECT_EQ(s.tool_needto_use, 3);
  w.seconds(1.1);
  EXPECT_EQ(s.tool_panel->position(), (V{-768, 10}));
}

TEST(ToolSteps, ATimedStepEndsItsDelayAfterItsFirstMoveHoweverLongItMoves) {
  TrialWorld w;
  w.reach(3);
  Trial& s = *w.s;
  w.pick();
  EXPECT_EQ(s.steam->position(), (V{665, -2000})) << "the emitter stays at pick-up";
  w.events.clear();
  const double first_move = w.clock;
  w.drive.move_frame({400, 500});
  EXPECT_EQ(s.steam->position(), (V{400, 530}));
  EXPECT_EQ(w.events.lines, (std::vector<std::string>{"effect steam_playing.mp3 loop"}))
      << "its loop joins what plays";
  // The kept steamer: its release stops the hum and re-arms it for the next drag.
  w.drive.up();
  EXPECT_EQ(s.tool_using, 3);
  w.events.clear();
  w.down(500, 600);
  w.frames(1);
  while (w.clock < first_move + 1.9) {
    w.drive.move_frame({500, 600});
    ASSERT_EQ(s.tool_needto_use, 3);
  }
  EXPECT_EQ(w.events.count("effect steam_playing.mp3 loop"), 1);
  w.seconds(0.2);
  EXPECT_EQ(s.tool_needto_use, 4);
  EXPECT_EQ(s.tool_using, 500);
  EXPECT_NEAR(w.events.time_of("effect ohwow.mp3") - first_move, 2.0, 1.5 / 60);
  EXPECT_FALSE(w.events.has("dispatch off")) << "no lock";
  EXPECT_FALSE(w.events.has("effect Particle_sound.mp3")) << "no burst";
  EXPECT_TRUE(trial_overlay->is_open);
  EXPECT_EQ(s.steamer_in_hand->position(), (V{190, -2000}));
  EXPECT_EQ(s.steamer_icon->position(), (V{768 + 300, 230}));
  // All done: nothing picks up, a release only logs.
  w.drive.up();
  w.pick(s.steamer_icon);
  EXPECT_EQ(s.tool_using, 500);
  w.events.clear();
  w.drive.up();
  EXPECT_EQ(w.events.lines,
            (std::vector<std::string>{"log TOOL USING =500", "log tool_needto_use =4",
                                      "log x= 700.000000  y = 900.000000"}));
}

// The completion presses the overlay's settings button: opened by the player before the
// end, the overlay closes.
TEST(ToolSteps, TheLastStepClosesTheOverlayIfThePlayerOpenedIt) {
  TrialWorld w;
  w.reach(3);
  Trial& s = *w.s;
  w.pick();
  w.drive.move_frame(kIdle);
  w.drive.up();
  w.tap(s.overlay->settings_item);
  ASSERT_TRUE(s.overlay->is_open);
  w.seconds(2);
  EXPECT_EQ(s.tool_needto_use, 4);
  EXPECT_FALSE(s.overlay->is_open);
}

TEST(ToolSteps, TheCompletionLockDropsTouchesKeysAndTheOverlayButAHeldFingerGoesOn) {
  TrialWorld w;
  Trial& s = *w.s;
  w.pick();
  w.cover(4);
  ASSERT_EQ(s.tool_needto_use, 2);
  w.back();
  EXPECT_EQ(w.scene_name(), "tool_step_trial");
  w.tap(s.overlay->settings_item);
  EXPECT_FALSE(s.overlay->is_open);
  w.pick(s.slice_icon);
  EXPECT_EQ(s.tool_using, 500);
  w.events.clear();
  w.seconds(1.0);
  EXPECT_EQ(w.events.lines, (std::vector<std::string>{"dispatch on"}));
  // The finger down since before the lock: its release arrives.
  w.drive.up();
  EXPECT_TRUE(w.events.has("log tool_needto_use =2"));
  w.back();
  EXPECT_EQ(w.scene_name(), "level_screen");
  EXPECT_EQ(trial_overlay, nullptr) << "the overlay's global does not outlive its screen";
}

// A row the screen cannot play is refused when the screen is built, with the rows after it:
// the log names the screen, the row and what is wrong; the rows before it play as ever and
// no touch reaches the refused ones.
TEST(ToolSteps, ABrokenRowIsRefusedAtStartNamingTheScreenAndTheRow) {
  struct Case {
    Trial::Fault fault;
    const char* line;
    size_t steps_left;
  };
  const Case cases[] = {
      {Trial::Fault::NoIcon,
       "log error: tool_step_trial step 2 (cucumber slice): its icon is missing; the steps from "
       "this one on are left out",
       1},
      {Trial::Fault::MissingPicture,
       "log error: tool_step_trial step 2 (cucumber slice): its icon's picture \"No Such "
       "Plate.png\" is not among the game's files; the steps from this one on are left out",
       1},
      {Trial::Fault::NoTarget,
       "log error: tool_step_trial step 1 (mask applier): a target of its effects is missing; "
       "the steps from this one on are left out",
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    TrialWorld w(c.fault);
    ASSERT_NE(w.s, nullptr) << "the screen is built";
    Trial& s = *w.s;
    EXPECT_EQ(w.events.count(c.line), 1);
    EXPECT_EQ(s.steps.size(), c.steps_left);
    if (c.steps_left > 0) w.reach(2);
    const int live = static_cast<int>(c.steps_left) + 1;
    EXPECT_EQ(s.tool_needto_use, live);
    // Touches where the refused tools lie do nothing, and nothing crashes.
    for (const engine::Sprite* icon : {s.cover_icon, s.slice_icon}) {
      w.pick(icon);
      w.place_slice();
      w.drive.move_frame(w.on_mask());
      w.drive.up();
    }
    EXPECT_EQ(s.tool_needto_use, live);
    EXPECT_TRUE(s.tool_using == 0 || s.tool_using == kNoTool) << s.tool_using;
    EXPECT_FALSE(s.slice_on_eye->is_visible());
  }
}

}  // namespace
}  // namespace salon::testing
