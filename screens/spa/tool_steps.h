// The tool-step machinery of the three spa screens (face, hair, nail).
//
// A spa screen is a fixed sequence of steps with one tool each. The tools' icons sit on a
// paged strip at the bottom (the tool panel); only the current step's icon can be picked up.
// Touch-down on it puts the tool in hand, every move drags it and applies its effect to the
// targets under it, and as soon as the step's goal holds the completion runs: the tool goes
// back, a sound (and most often a star burst) plays, input pauses for touch_lock_delay
// seconds and the next step's tool is live. Touch-up runs the current step's release branch.
//
// A screen derives from ToolStepScreen<Itself> and describes each step as one ToolStep row:
//
//   class spa_screen_playarea : public salon::ToolStepScreen<spa_screen_playarea> {
//    public:
//     static constexpr const char* kClassName = "spa_screen_playarea";
//     using ToolStepScreen::ToolStepScreen;
//     bool init();   // begin_spa_init(); layout; TOOL_PANEL(1); add_overlay(...);
//                    // steps = {...}; finish_spa_init();
//   };
//
// What only one step does is a hook: a member function of the screen named in the row
// (Effect::before_hit / after_hit / at_floor / run, Completion::first / last). A hook may call
// complete_step() itself (a goal reached in the middle of a move); the move then stops.
// Screen timers are armed through Completion::timers or ToolStep::every_move.
//
// Every spot is written the way the screens give it: (X x_scale, Y y_scale) plus an unscaled
// part, see Spot. Offsets that follow the in-hand sprite are plain points.
//
// The handlers, in short:
//  - touch-down: the touch in panel space against the current step's icon; on it: the tool in
//    hand (tool_using = step), "click.mp3", loop re-armed for the marked tools, the in-hand
//    sprite at the icon's panel-local position, hit marker and emitter at their pick-up
//    offsets, the hidden icon parked at (2000, 2000) in panel space. Always claims the touch.
//  - touch-move: with the current step's tool in hand only: the tool under the finger, hit
//    marker and emitter at their move offsets, the looping sound (once per arming), the
//    effects in row order, the every-move timer, then the goal test and the completion.
//  - touch-up: the current step's release branch whatever the touch began on, then the logs
//    "TOOL USING =%d", "tool_needto_use =%d" and "x= %f  y = %f".
//  - back key: to the hub at once.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/engine.h"
#include "engine/particles/particle_system.h"
#include "screens/hints/hint_layer.h"
#include "screens/hub/Setting_Playarea.h"
#include "screens/routes.h"
#include "screens/screen.h"

namespace salon {

// "no tool in hand" as the steps write it (501 after a shampoo step means the same).
inline constexpr int kNoTool = 500;

// A spot: at times (x_scale, y_scale), plus an unscaled part (for "768 x_scale + 154" or the
// unscaled point (2000, 2000)).
struct Spot {
  engine::Vec2 at;
  engine::Vec2 offset{};
  engine::Vec2 in(float x_scale, float y_scale) const {
    return {at.x * x_scale + offset.x, at.y * y_scale + offset.y};
  }
};
// The unscaled point (2000, 2000): where objects done with wait.
inline constexpr Spot kFarSpot{{0, 0}, {2000, 2000}};

// How a hit marker or an emitter follows the in-hand sprite at pick-up and on each move.
struct Follow {
  bool moves = true;  // false: "not moved", it stays where it is
  engine::Vec2 by{};  // points from the in-hand sprite; (0, 0) is "on it"
};
inline constexpr Follow kStays{false, {}};
inline constexpr Follow kOnIt{true, {}};
inline constexpr Follow by(float dx, float dy) {
  return {true, {dx, dy}};
}

// Where a release or a completion puts a tool's object. Applied in the order in-hand sprite,
// hit marker, emitter, so "onto the in-hand sprite" means onto where it was just parked.
struct Put {
  enum class Mode { Stays, At, FromInHand, FromNode };
  Mode mode = Mode::Stays;
  Spot spot{};                         // At
  engine::Vec2 by{};                   // FromInHand, FromNode: points from that node
  const engine::Node* node = nullptr;  // FromNode
};
inline Put park_at(Spot s) {
  return {Put::Mode::At, s, {}, nullptr};
}
inline Put park_at(float x, float y) {
  return park_at(Spot{{x, y}});
}
inline Put from_in_hand(float dx = 0, float dy = 0) {
  return {Put::Mode::FromInHand, {}, {dx, dy}, nullptr};
}
inline Put onto(const engine::Node* node, float dx = 0, float dy = 0) {
  return {Put::Mode::FromNode, {}, {dx, dy}, node};
}

// A goal: every condition holds, each over all its sprites, with exact values. An empty goal
// never holds (a step without one moves on through a timer; a release without a check plays
// no sound).
enum class Property { Opacity, Scale, PositionX, Visible };
struct Condition {
  std::vector<engine::Sprite*> sprites;
  Property property;
  float value;  // Visible: 1 shown, 0 hidden
};
using Goal = std::vector<Condition>;
bool holds(const Goal& goal);
// Whether one of the condition's sprites is as it asks.
bool reached(const engine::Sprite* sprite, const Condition& c);

// The effect kinds. Every target test is a box test (edges included) between the tool's box
// (its hit marker's, or the in-hand sprite's own) and the target's, in layer space.
enum class EffectKind {
  FadeIn,     // opacity + by up to 255 (above 239 straight to 255, stop all effects)
  FadeOut,    // opacity - by down to 0 (below floor straight to 0, stop all effects)
  Grow,       // a scale-to of `seconds` towards (x_scale + y_scale) / 2, on every hit move
  Shrink,     // a scale-to of `seconds` towards 0, on every hit move
  RemoveNow,  // scale 0 at once
  ParkFar,    // moved to the unscaled point (2000, 2000) at once
  Place,      // the target (the copy on the character) shown, the carried tool parked far
  Custom,     // the whole effect is the `run` hook
};
// Every target met on a move, or only the first one met in the row's order (one per move).
enum class Pick { Every, First };

template <class D>
struct Effect {
  using Hook = void (D::*)(int index);
  EffectKind kind;
  std::vector<engine::Sprite*> targets{};
  int first_index = 1;  // the array index of targets[0], handed to the hooks
  Pick pick = Pick::Every;
  int by = 3;                              // fades: the opacity step
  int floor = 0;                           // fade out: a result below it goes straight to 0
  float seconds = 0;                       // grow, shrink
  bool own_box = false;                    // the in-hand sprite's box even when there is a marker
  bool stops_effects_on_hit = false;       // stop all effects before the target changes
  const char* hit_log = "intersects....";  // fades: logged on a hit that changes the opacity
  bool hides_at_floor = false;             // fade out: the target is also hidden at the floor
  // Hitting targets[j] also grows leaves[j] over `seconds` towards (x_scale + y_scale) / 2,
  // after the target changes (a rinsed foam patch leaves a drop).
  std::vector<engine::Sprite*> leaves{};
  Hook before_hit = nullptr;        // on each hit, before the target changes
  Hook after_hit = nullptr;         // on each hit, after it
  void (D::*at_floor)() = nullptr;  // fade out: the step's extra actions at the floor
  void (D::*run)() = nullptr;       // Custom
};

// The held tool's looping sound. It starts on a move while loop_sound_state is 1 (which it
// then sets to 2): before effect number `at` in the row's order (effects.size(): after all of
// them), or, with inside_hit, on the first target hit of effect `at`.
struct LoopSound {
  const char* file = nullptr;  // none: the tool has no loop
  bool stops_others = true;    // stop all effects before starting it
  size_t at = 0;
  bool inside_hit = false;
};

template <class D>
struct Completion {
  using Timer = void (D::*)(float);
  void (D::*first)() = nullptr;  // before anything else
  const char* log = nullptr;     // logged first
  Put in_hand{}, hit{}, emitter{};
  std::optional<Spot> icon_back{};  // the hidden icon's spot; none: left where it is
  bool stops_effects = true;
  const char* sound = nullptr;  // "ohwow.mp3", "cool.mp3" or none
  int tool_using = kNoTool;     // 501 after a shampoo step
  bool advances = true;         // tool_needto_use = step + 1
  bool star_burst = false;      // complition_particle
  bool page_advance = false;
  bool locks_input = true;                        // for touch_lock_delay seconds
  std::vector<std::pair<Timer, float>> timers{};  // armed last, with their delays
  bool opens_overlay = false;                     // the overlay's panel_clicked(settings_item)
  void (D::*last)() = nullptr;                    // after everything else
};

struct Release {
  bool stops_effects = true;
  std::optional<Spot> icon_back{};  // the hidden icon's page spot
  Put in_hand{}, hit{}, emitter{};
  Goal check{};  // when it holds, `sound` plays
  const char* sound = nullptr;
  bool keeps_tool = false;   // tool_using is not cleared: the next drag anywhere moves it
  bool rearms_loop = false;  // loop_sound_state = 1: a kept tool's next drag sounds again
};

template <class D>
struct ToolStep {
  using Timer = void (D::*)(float);
  const char* tool;  // what the player holds, for readers and test messages
  // Picking up.
  engine::Sprite* icon;                   // the pick-up icon on the panel
  engine::Sprite* hidden_icon = nullptr;  // the icon parked at pick-up (none: `icon`)
  bool stops_icon_actions = false;        // the icon's running actions end at pick-up
  bool arms_loop = false;                 // pick-up sets loop_sound_state to 1
  engine::Sprite* in_hand;
  engine::Sprite* hit = nullptr;  // none: the in-hand sprite's own box works
  Follow hit_pickup{}, hit_move{};
  engine::ParticleSystem* emitter = nullptr;
  Follow emitter_pickup{}, emitter_move{};
  LoopSound loop{};
  // Applying.
  std::vector<Effect<D>> effects{};
  Timer every_move = nullptr;  // armed on every move (first arming wins)
  float every_move_delay = 0;
  Goal goal{};
  // Where the guiding hint leads the tool when the goal's sprites are not where it works (or
  // it has none): as for the goal, the first sprite not yet as its condition asks (all of
  // them are: the last).
  Goal aim{};
  Completion<D> done{};
  Release release{};

  engine::Sprite* parked_icon() const { return hidden_icon ? hidden_icon : icon; }
};

// The parts that do not depend on the screen class (tool_steps.cpp).
namespace spa {
// Puts `node` where `put` says (`in_hand` is the tool's in-hand sprite, already placed).
void put(engine::Node* node, const Put& put, const engine::Node* in_hand, float x_scale,
         float y_scale);
// Moves a follower to its offset from the in-hand sprite, unless it stays.
void follow(engine::Node* node, const Follow& f, const engine::Node* in_hand);
// One hit of a fade: true when it reached its cap or floor this time (the caller then runs
// the floor's extras and stops all effects).
bool fade_in(engine::Director& d, engine::Node* target, int by, const char* hit_log);
bool fade_out(engine::Director& d, engine::Node* target, int by, int floor, const char* hit_log);
// What is wrong with a sprite a step row names as `what` ("its icon"): "" when it is there
// and shows its picture (or its picture's file is there: a picture refused for memory is
// still the right picture).
std::string sprite_fault(engine::Director& d, const engine::Sprite* sprite, const char* what);
// The transparent container of the tool panel, at (0, 10).
std::unique_ptr<engine::ColorLayer> make_tool_panel(engine::Director& d);
// The page advance: one eased move of (-768, 0) points over 1 s (unscaled on purpose).
void advance_page(engine::Node* panel);
}  // namespace spa

template <class D>
class ToolStepScreen;
// The screen's hint layer (screens/hints/spa_hints.h, included at the end of this file).
template <class D>
void attach_spa_hints(ToolStepScreen<D>& screen);

template <class D>
class ToolStepScreen : public Screen<D> {
 public:
  using Timer = void (D::*)(float);
  using Screen<D>::Screen;

  ~ToolStepScreen() override {
    // The global overlay pointer must not outlive this screen's tree.
    if (overlay_global_ && *overlay_global_ == overlay) *overlay_global_ = nullptr;
    // However the spa is left (back key mid-drag, the overlay's hub button), a tool's loop
    // must not go on sounding through the hub.
    if (loop_playing_) this->director().audio().stop_all_effects();
  }

  // Every effect off, the held tool's loop with them.
  void stop_effects() {
    this->director().audio().stop_all_effects();
    loop_playing_ = false;
  }

  // One-shot timer: input back on (ends every lock).
  void settouchenable_true(float) { this->director().events().set_enabled(true); }

  // The star burst of a completion: "Particle_sound.mp3" and "attrection_star.plist" at the
  // window's centre.
  void complition_particle() {
    engine::Director& d = this->director();
    play_sound(d, "Particle_sound.mp3");
    if (auto p = engine::ParticleSystem::create(d, "attrection_star.plist")) {
      p->set_position(this->win_size.width / 2, this->win_size.height / 2);
      p->set_scale(this->x_scale, this->y_scale);
      completion_effect = this->add_child(std::move(p));
    }
  }

  void page_advance() { spa::advance_page(tool_panel); }

  // Input off for `seconds`, back on through settouchenable_true.
  void lock_for(float seconds) { this->lock_input(seconds, &ToolStepScreen::settouchenable_true); }

  // The current step's completion sequence, in its fixed order. Called by the move handler
  // when the goal holds, by hooks that reach the goal mid-move and by the timed last tool.
  void complete_step() {
    const int k = tool_needto_use;
    if (k < 1 || k > static_cast<int>(steps.size())) return;
    D& self = static_cast<D&>(*this);
    const ToolStep<D>& s = steps[k - 1];
    const Completion<D>& c = s.done;
    engine::Director& d = this->director();
    if (c.first) (self.*c.first)();
    if (c.log) d.log().print("%s", c.log);
    place_tool_objects(s, c.in_hand, c.hit, c.emitter);
    if (c.icon_back) s.parked_icon()->set_position(c.icon_back->in(this->x_scale, this->y_scale));
    if (c.stops_effects) stop_effects();
    if (c.sound) play_sound(d, c.sound);
    tool_using = c.tool_using;
    if (c.advances) advance_step();
    if (c.star_burst) complition_particle();
    if (c.page_advance) page_advance();
    if (c.locks_input) lock_for(touch_lock_delay);
    for (const auto& [timer, delay] : c.timers)
      this->after(delay, timer);
    if (c.opens_overlay && overlay) overlay->panel_clicked(overlay->settings_item);
    if (c.last) (self.*c.last)();
  }

  // The next step's tool goes live. The completion does it, and so do the timers of the steps
  // that move on only through them; the last step's advance leaves N + 1 (all done).
  void advance_step() {
    if (tool_needto_use >= 1 && tool_needto_use <= static_cast<int>(steps.size()))
      ++tool_needto_use;
  }

  // The fields every spa screen shares.
  int tool_needto_use = 0;   // the current step 1..N; N+1 once all are done
  int tool_using = 0;        // the step whose tool is in hand; anything else: none
  int loop_sound_state = 1;  // 1: the held tool's loop has not started yet; 2: it has
  float touch_lock_delay = 0;
  engine::ColorLayer* tool_panel = nullptr;
  engine::ParticleSystem* completion_effect = nullptr;
  class Setting_Playarea* overlay = nullptr;  // also in the screen's own global
  std::vector<ToolStep<D>> steps;             // steps[0] is step 1
  HintLayer* hints = nullptr;                 // none with --no-hints

 protected:
  // Initialisation, first part: input and keys on, the lock delay, step 1, the scales.
  void begin_spa_init() {
    this->begin_init();
    touch_lock_delay = 1.0f;
    tool_needto_use = 1;
  }
  // The tool panel's container, added at its z-order; the screen adds its icons.
  void add_tool_panel(int z) {
    tool_panel = this->add_child(spa::make_tool_panel(this->director()), z);
  }
  // The settings overlay at z-order 5, kept in the screen's own global.
  void add_overlay(class Setting_Playarea*& global) {
    if (auto o = Setting_Playarea::create(this->director()))
      overlay = this->add_child(std::move(o), 5);
    global = overlay;
    overlay_global_ = &global;
  }
  // Initialisation, last part: the listener, then key handling once more.
  void finish_spa_init() {
    check_steps();
    this->listen_to_touches();
    this->set_keyboard_enabled(true);
    attach_spa_hints(*this);
  }

  // Every row's sprites are checked once, when the screen is built: a row that names no icon,
  // no tool or no target, or one whose picture is not among the game's files, would fail on
  // the first touch. Such a row is refused with the steps after it (the spa ends before it,
  // the steps before it play as ever), and the log says which screen and row, and why.
  void check_steps() {
    for (size_t i = 0; i < steps.size(); ++i) {
      const std::string fault = row_fault(steps[i]);
      if (fault.empty()) continue;
      this->director().log().print(
          "error: %s step %zu (%s): %s; the steps from this one on are left out", D::kClassName,
          i + 1, steps[i].tool ? steps[i].tool : "unnamed tool", fault.c_str());
      steps.resize(i);
      return;
    }
  }

  const ToolStep<D>* current_step() const {
    if (tool_needto_use < 1 || tool_needto_use > static_cast<int>(steps.size())) return nullptr;
    return &steps[tool_needto_use - 1];
  }

  bool on_touch_began(const engine::Touch& touch) override {
    if (hints) hints->touched();
    const ToolStep<D>* s = current_step();
    if (!s || !tool_panel) return true;
    engine::Vec2 p = tool_panel->convert_to_node_space(this->gl_point(touch));
    if (!s->icon->bounding_box().contains(p)) return true;
    if (s->stops_icon_actions) s->icon->stop_all_actions();
    tool_using = tool_needto_use;
    play_sound(this->director(), "click.mp3");
    if (s->arms_loop) loop_sound_state = 1;
    // Panel-local coordinates used as layer coordinates: on a later page the tool shows away
    // from the finger until the first move.
    s->in_hand->set_position(s->icon->position());
    spa::follow(s->hit, s->hit_pickup, s->in_hand);
    spa::follow(s->emitter, s->emitter_pickup, s->in_hand);
    s->parked_icon()->set_position(kFarSpot.offset);
    return true;
  }

  void on_touch_moved(const engine::Touch& touch) override {
    if (hints) hints->touched();
    const ToolStep<D>* s = current_step();
    if (!s || tool_using != tool_needto_use) return;
    if (placed(*s)) return;
    const int k = tool_needto_use;
    s->in_hand->set_position(this->gl_point(touch));
    spa::follow(s->hit, s->hit_move, s->in_hand);
    spa::follow(s->emitter, s->emitter_move, s->in_hand);
    for (size_t i = 0; i < s->effects.size(); ++i) {
      if (s->loop.at == i && !s->loop.inside_hit) start_loop(*s);
      apply(*s, s->effects[i], s->loop.at == i && s->loop.inside_hit);
      if (tool_needto_use != k) return;  // a hook completed the step
    }
    if (s->loop.at >= s->effects.size()) start_loop(*s);
    if (s->every_move) this->after(s->every_move_delay, s->every_move);
    if (holds(s->goal)) complete_step();
  }

  void on_touch_ended(const engine::Touch& touch) override {
    if (hints) hints->touched();
    engine::Director& d = this->director();
    const ToolStep<D>* s = current_step();
    if (s && !placed(*s)) {  // a placed slice stays placed, off its plate
      const Release& r = s->release;
      if (r.stops_effects) stop_effects();
      if (r.icon_back)
        s->parked_icon()->set_position(r.icon_back->in(this->x_scale, this->y_scale));
      place_tool_objects(*s, r.in_hand, r.hit, r.emitter);
      if (r.sound && holds(r.check)) play_sound(d, r.sound);
      if (!r.keeps_tool) tool_using = kNoTool;
      if (r.rearms_loop) loop_sound_state = 1;
    }
    d.log().print("TOOL USING =%d", tool_using);
    d.log().print("tool_needto_use =%d", tool_needto_use);
    log_touch(d, touch);
  }

  // The back key: the hub at once.
  void on_back() override { salon::go_to(this->director(), salon::ScreenId::hub); }

 private:
  std::string row_fault(const ToolStep<D>& s) {
    engine::Director& d = this->director();
    std::string fault;
    auto need = [&](const engine::Sprite* sprite, const char* what) {
      if (fault.empty()) fault = spa::sprite_fault(d, sprite, what);
    };
    auto need_all = [&](const std::vector<engine::Sprite*>& sprites, const char* what) {
      for (const engine::Sprite* sprite : sprites)
        need(sprite, what);
    };
    auto need_goal = [&](const Goal& goal, const char* what) {
      for (const Condition& c : goal)
        need_all(c.sprites, what);
    };
    auto need_put = [&](const Put& put, const char* what) {
      if (put.mode == Put::Mode::FromNode && !put.node && fault.empty())
        fault = std::string(what) + " is put onto no sprite";
    };
    need(s.icon, "its icon");
    if (s.hidden_icon) need(s.hidden_icon, "its hidden icon");
    need(s.in_hand, "its tool in hand");
    if (s.hit) need(s.hit, "its hit marker");
    for (const Effect<D>& e : s.effects) {
      need_all(e.targets, "a target of its effects");
      need_all(e.leaves, "a sprite its effects leave");
      if (e.kind == EffectKind::Custom && !e.run && fault.empty())
        fault = "a custom effect without its hook";
    }
    need_goal(s.goal, "a sprite of its goal");
    need_goal(s.aim, "a sprite of its aim");
    need_goal(s.release.check, "a sprite of its release check");
    for (const Put* p : {&s.done.in_hand, &s.done.hit, &s.done.emitter})
      need_put(*p, "a completion's tool object");
    for (const Put* p : {&s.release.in_hand, &s.release.hit, &s.release.emitter})
      need_put(*p, "a release's tool object");
    return fault;
  }

  // A step that moves on through its timer only, once its goal holds (a cucumber slice on
  // the eye): its tool is done, and neither a drag nor a release may bring it back.
  static bool placed(const ToolStep<D>& s) { return !s.done.advances && holds(s.goal); }

  void start_loop(const ToolStep<D>& s) {
    if (!s.loop.file || loop_sound_state != 1) return;
    engine::Director& d = this->director();
    loop_sound_state = 2;
    if (s.loop.stops_others) stop_effects();
    d.audio().play_effect(s.loop.file, true, 1.0f, 0.0f, 1.0f);
    loop_playing_ = true;
  }

  void place_tool_objects(const ToolStep<D>& s, const Put& in_hand, const Put& hit,
                          const Put& emitter) {
    spa::put(s.in_hand, in_hand, s.in_hand, this->x_scale, this->y_scale);
    spa::put(s.hit, hit, s.in_hand, this->x_scale, this->y_scale);
    spa::put(s.emitter, emitter, s.in_hand, this->x_scale, this->y_scale);
  }

  void apply(const ToolStep<D>& s, const Effect<D>& e, bool loop_inside) {
    D& self = static_cast<D&>(*this);
    const int k = tool_needto_use;
    if (e.kind == EffectKind::Custom) {
      if (e.run) (self.*e.run)();
      return;
    }
    const engine::Node* tool = (e.own_box || !s.hit) ? s.in_hand : s.hit;
    for (size_t j = 0; j < e.targets.size(); ++j) {
      engine::Sprite* t = e.targets[j];
      if (!meets(tool, t)) continue;
      const int index = e.first_index + static_cast<int>(j);
      if (loop_inside) start_loop(s);
      if (e.stops_effects_on_hit) stop_effects();
      if (e.before_hit) (self.*e.before_hit)(index);
      change(s, e, t);
      if (j < e.leaves.size())
        e.leaves[j]->run_action(engine::scale_to(e.seconds, (this->x_scale + this->y_scale) / 2));
      if (e.after_hit) (self.*e.after_hit)(index);
      if (e.pick == Pick::First || tool_needto_use != k) break;
    }
  }

  void change(const ToolStep<D>& s, const Effect<D>& e, engine::Sprite* t) {
    D& self = static_cast<D&>(*this);
    engine::Director& d = this->director();
    switch (e.kind) {
      case EffectKind::FadeIn:
        if (spa::fade_in(d, t, e.by, e.hit_log)) stop_effects();
        break;
      case EffectKind::FadeOut:
        if (spa::fade_out(d, t, e.by, e.floor, e.hit_log)) {
          if (e.hides_at_floor) t->set_visible(false);
          if (e.at_floor) (self.*e.at_floor)();
          stop_effects();
        }
        break;
      case EffectKind::Grow:
        t->run_action(engine::scale_to(e.seconds, (this->x_scale + this->y_scale) / 2));
        break;
      case EffectKind::Shrink:
        t->run_action(engine::scale_to(e.seconds, 0.0f));
        break;
      case EffectKind::RemoveNow:
        t->set_scale(0);
        break;
      case EffectKind::ParkFar:
        t->set_position(kFarSpot.offset);
        break;
      case EffectKind::Place:
        t->set_visible(true);
        s.in_hand->set_position(kFarSpot.offset);
        break;
      case EffectKind::Custom:
        break;
    }
  }

  class Setting_Playarea** overlay_global_ = nullptr;
  bool loop_playing_ = false;  // a loop started and no stop since
};

}  // namespace salon

#include "screens/hints/spa_hints.h"
