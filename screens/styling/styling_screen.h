// What the makeup and dress-up screens share: item categories, each with a category button,
// ten thumbnails (items 1 to 10, five to a page of the item panel) and a worn sprite on the
// character whose image an item tap replaces. A screen derives from StylingScreen<Itself>,
// describes its categories in a table (in the order its touch-down tests them) and its panel
// in a PanelRules, and keeps only its own exceptions beside those rows.
//
// The screen provides:
//   static std::span<const Category<Self>> categories();
//   static const PanelRules& rules();
//   engine::Vec2 reward_spot() const;          // where the reward effect goes
// and may hide the defaults below (leaving(), note_worn(), tool_arrows()). Its init() builds
// its own layout first and then calls build_thumbnails(), which refuses broken rows.
#pragma once

#include <array>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "engine/particles/particle_system.h"
#include "host/AdmobHelper.h"
#include "screens/layout.h"
#include "screens/screen.h"
#include "state/shared_state.h"

namespace salon {

using Thumbnails = std::array<engine::Sprite*, 11>;  // indexed by item number; [0] unused
using Row5 = std::array<float, 5>;
using Row10 = std::array<float, 10>;

// Five thumbnails sliding to one X at five heights (design points).
struct Slide5 {
  float x;
  Row5 y;
};

// Thumbnails of a category leaving the panel when another category opens.
struct Leaving {
  const Row10* y;  // at X = 1500
  bool at_once;    // set there directly instead of sliding
};

template <class S>
struct Category {
  int S::*open;
  engine::Sprite* S::*button;
  Thumbnails S::*thumbnails;
  engine::Sprite* S::*worn;
  const char* thumbnail_pattern;  // %d: the item number
  const char* worn_pattern;
  int* count = nullptr;  // globals the tap writes (null: none)
  int* change = nullptr;
  float thumbnail_scale = 1;  // times x_scale, y_scale; also where the pulse ends
  float pulse_from = 0.5f;    // the pulse's first scale-to, times (x_scale + y_scale) / 2
  const char* open_sound = "tap_sound.mp3";
  engine::Vec2 next_arrow_on_open{};
  float button_pulse = 0;  // seconds per step of the button's 0.9/1.0 pulse; 0: none
  Row10 parking{};         // at X = 1500, from creation on
  Row5 column{};           // items 1-5 at X = 715 when the category opens
  Slide5 next_in{};        // items 6-10 on the next arrow
  Slide5 next_out{};       // items 1-5 on the next arrow
  Slide5 back_in{};        // items 1-5 on the back arrow
  Slide5 back_out{};       // items 6-10 on the back arrow
  const Row10* closing = nullptr;
  bool closes_at_once = false;
};

// The panel's moves and the reward effect, as each screen has them.
struct PanelRules {
  float open_lock;            // seconds of input lock on opening a category
  engine::Vec2 panel_open;    // item_panel on opening
  engine::Vec2 back_on_open;  // page_back_arrow on opening
  engine::Vec2 next_hides;    // page_next_arrow on the next arrow
  engine::Vec2 back_shows;    // page_back_arrow on the next arrow
  engine::Vec2 back_hides;    // page_back_arrow on the back arrow
  engine::Vec2 next_shows;    // page_next_arrow on the back arrow
  const char* back_sound;     // played by the back arrow
  float reward_lock;          // seconds of input lock of the reward effect
  int reward_z;
};

struct RewardEffect {
  const char* log_text;
  const char* sound;
  const char* particles;
};
// Picked by a random number modulo 3.
inline constexpr RewardEffect kRewardEffects[3] = {
    {"case1", "pretty.mp3", "like.plist"},
    {"case2", "ohwow.mp3", "ToolCompleteParticle.plist"},
    {"case3", "Perfect.mp3", "dress.plist"},
};

inline constexpr float kColumnX = 715;
inline constexpr float kParkedX = 1500;
inline constexpr double kArrowSlide = 0.5;
inline constexpr double kThumbnailSlide = 0.8;
inline constexpr double kPulseStep = 0.2;

// An asset name from a pattern with one %d.
inline std::string item_file(const char* pattern, int n) {
  char buf[128];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  std::snprintf(buf, sizeof buf, pattern, n);
#pragma GCC diagnostic pop
  return buf;
}

// An item file pattern: a name with exactly one %d and no other conversion.
inline bool is_item_pattern(const char* pattern) {
  if (!pattern) return false;
  int numbers = 0;
  for (const char* p = pattern; *p; ++p) {
    if (*p != '%') continue;
    if (p[1] == 'd')
      ++numbers;
    else if (p[1] != '%')
      return false;
    ++p;
  }
  return numbers == 1;
}

// Every counted item tap: the 31st from launch asks for an interstitial, then every 30th.
inline void count_item_tap(engine::Director& d) {
  if (FullScreen_ad == 30) {
    FullScreen_ad = 0;
    AdmobHelper::AppLovin_FullAd(d);
  }
  FullScreen_ad += 1;
}

template <class S>
class StylingScreen : public Screen<S> {
 public:
  using Base = Screen<S>;
  using Cat = Category<S>;
  using Base::Base;

  // Target of the lock timers: input back on.
  void set_touch_enable(float) { this->director().events().set_enabled(true); }

  // The reward effect after every item put on: a lock, then one of three effects at random.
  void finel_particle(float) {
    engine::Director& d = this->director();
    this->lock_input(S::rules().reward_lock, &S::set_touch_enable);
    const RewardEffect& e = kRewardEffects[d.random().next() % 3];
    d.log().print("%s", e.log_text);
    play_sound(d, e.sound);
    auto effect = engine::ParticleSystem::create(d, e.particles);
    reward_particle = effect.get();
    if (!effect) return;  // the sound has played all the same
    effect->set_position(self().reward_spot());
    effect->set_scale(this->x_scale, this->y_scale);
    this->add_child(std::move(effect), S::rules().reward_z);
  }

  // The open category, or null before the first opening.
  const Cat* open_category() const {
    for (const Cat& c : S::categories())
      if (self().*c.open == 1) return &c;
    return nullptr;
  }

  // What is wrong with the category rows, one line each naming the screen and the row; empty
  // when every row is whole. Run once the screen's own layout is built: a row's button and
  // worn sprite must be there, since the first touch or item tap uses them.
  std::vector<std::string> row_faults() const {
    std::vector<std::string> out;
    int row = 0;
    for (const Cat& c : S::categories()) {
      ++row;
      const std::string name =
          std::string(S::kClassName) + ": category row " + std::to_string(row) + " (" +
          (c.thumbnail_pattern ? c.thumbnail_pattern : "no thumbnails") + "): ";
      auto fault = [&](const char* what) { out.push_back(name + what); };
      if (!c.open) fault("names no open flag");
      if (!c.thumbnails) fault("names no thumbnail array");
      if (!is_item_pattern(c.thumbnail_pattern))
        fault("its thumbnail file is no pattern with one %d");
      if (!is_item_pattern(c.worn_pattern)) fault("its worn file is no pattern with one %d");
      if (!c.open_sound || !*c.open_sound) fault("names no sound for opening");
      if ((c.count == nullptr) != (c.change == nullptr))
        fault("records a choice without its change flag, or the flag without the choice");
      if (!c.button)
        fault("names no button");
      else if (!(self().*c.button))
        fault("its button is not built");
      if (!c.worn)
        fault("names no worn sprite");
      else if (!(self().*c.worn))
        fault("its worn sprite is not built");
      if (!c.closing) fault("names no row to leave the panel by");
    }
    return out;
  }

  int item_index = 0;
  int panel_page = 0;
  engine::Sprite* item_panel = nullptr;
  engine::Sprite* page_next_arrow = nullptr;
  engine::Sprite* page_back_arrow = nullptr;
  engine::Sprite* video_button = nullptr;
  engine::ParticleSystem* reward_particle = nullptr;

 protected:
  // Defaults a screen may hide.
  static Leaving leaving(const Cat& c, const Cat& /*opened*/) {
    return {c.closing, c.closes_at_once};
  }
  void note_worn(const Cat&) {}
  void tool_arrows(engine::Vec2) {}

  engine::Vec2 at(engine::Vec2 design) const {
    return {design.x * this->x_scale, design.y * this->y_scale};
  }
  engine::Vec2 at(float x, float y) const { return at(engine::Vec2{x, y}); }

  // Checks the rows (each fault one warning) and, when they are whole, builds the sixty or
  // eighty thumbnails, category by category, items 1 to 10, in their parking rows. A screen
  // whose rows are broken stops its initialisation here, before any touch could reach them.
  bool build_thumbnails() {
    const std::vector<std::string> faults = row_faults();
    for (const std::string& f : faults)
      this->director().log().warn("%s", f.c_str());
    if (!faults.empty()) return false;
    std::vector<std::string> files;
    std::vector<LayoutRow> rows;
    for (const Cat& c : S::categories())
      for (int n = 1; n < 11; ++n)
        files.push_back(item_file(c.thumbnail_pattern, n));
    size_t f = 0;
    for (const Cat& c : S::categories()) {
      Thumbnails& t = self().*c.thumbnails;
      for (int n = 1; n < 11; ++n)
        rows.push_back({.field = &t[n],
                        .file = files[f++].c_str(),
                        .at = {kParkedX, c.parking[n - 1]},
                        .scale = {c.thumbnail_scale, c.thumbnail_scale},
                        .parked_first = true});
    }
    build_layout(*this, rows, this->x_scale, this->y_scale);
    return true;
  }

  // Every test runs in order and acts when it hits; none stops the later ones. Moves made at
  // once are seen by the later tests, slides are not.
  bool on_touch_began(const engine::Touch& touch) override {
    const engine::Vec2 p = this->gl_point(touch);
    if (hits(video_button, p)) tap_video();
    self().tool_arrows(p);
    if (hits(page_next_arrow, p)) page_next();
    if (hits(page_back_arrow, p)) page_back();
    for (const Cat& c : S::categories())
      if (self().*c.open == 0 && hits(self().*c.button, p)) open(c);
    for (const Cat& c : S::categories()) {
      Thumbnails& t = self().*c.thumbnails;
      for (item_index = 1; item_index < 11; ++item_index)
        if (hits(t[item_index], p)) put_on(c, item_index);
    }
    return true;
  }

 private:
  S& self() { return static_cast<S&>(*this); }
  const S& self() const { return static_cast<const S&>(*this); }

  void slide(engine::Sprite* s, double seconds, engine::Vec2 design) {
    s->run_action(engine::move_to(seconds, at(design)));
  }
  // Thumbnails first..first+4 to a five-row slide.
  void slide5(Thumbnails& t, int first, const Slide5& to) {
    for (int i = 0; i < 5; ++i)
      slide(t[first + i], kThumbnailSlide, {to.x, to.y[i]});
  }

  void tap_video() {
    engine::Director& d = this->director();
    play_sound(d, "click.mp3");
    AdmobHelper::showVideo(d);
    this->lock_input(0.8f, &S::set_touch_enable);
  }

  void open(const Cat& c) {
    engine::Director& d = this->director();
    for (const Cat& k : S::categories())
      self().*k.open = &k == &c ? 1 : 0;
    panel_page = 0;
    this->lock_input(S::rules().open_lock, &S::set_touch_enable);
    play_sound(d, c.open_sound);
    if (c.button_pulse > 0)
      (self().*c.button)
          ->run_action(engine::sequence(engine::scale_to(c.button_pulse, 0.9f),
                                        engine::scale_to(c.button_pulse, 1.0f)));
    slide(item_panel, kArrowSlide, S::rules().panel_open);
    slide(page_next_arrow, kArrowSlide, c.next_arrow_on_open);
    slide(page_back_arrow, kArrowSlide, S::rules().back_on_open);
    Thumbnails& mine = self().*c.thumbnails;
    for (int i = 0; i < 5; ++i)
      slide(mine[i + 1], kThumbnailSlide, {kColumnX, c.column[i]});
    for (const Cat& k : S::categories()) {
      if (&k == &c) continue;
      const Leaving how = S::leaving(k, c);
      Thumbnails& t = self().*k.thumbnails;
      for (int n = 1; n < 11; ++n) {
        const engine::Vec2 to{kParkedX, (*how.y)[n - 1]};
        if (how.at_once) {
          // A slide still running would carry the thumbnail back onto the panel.
          t[n]->stop_all_actions();
          t[n]->set_position(at(to));
        } else {
          slide(t[n], kThumbnailSlide, to);
        }
      }
    }
  }

  // The page stays 0 or 1: a tap on an arrow already at its end (a quick second tap while
  // it slides away) only clicks, so the next single tap turns the page again.
  void page_next() {
    const PanelRules& r = S::rules();
    if (panel_page >= 1) {
      play_sound(this->director(), "click.mp3");
      return;
    }
    slide(page_next_arrow, kArrowSlide, r.next_hides);
    slide(page_back_arrow, kArrowSlide, r.back_shows);
    panel_page += 1;
    play_sound(this->director(), "click.mp3");
    const Cat* c = open_category();
    if (!c || panel_page != 1) return;
    Thumbnails& t = self().*c->thumbnails;
    slide5(t, 6, c->next_in);
    slide5(t, 1, c->next_out);
  }
  void page_back() {
    const PanelRules& r = S::rules();
    if (panel_page <= 0) {
      play_sound(this->director(), r.back_sound);
      return;
    }
    slide(page_back_arrow, kArrowSlide, r.back_hides);
    slide(page_next_arrow, kArrowSlide, r.next_shows);
    panel_page -= 1;
    play_sound(this->director(), r.back_sound);
    const Cat* c = open_category();
    if (!c || panel_page != 0) return;
    Thumbnails& t = self().*c->thumbnails;
    slide5(t, 1, c->back_in);
    slide5(t, 6, c->back_out);
  }

  void put_on(const Cat& c, int n) {
    engine::Director& d = this->director();
    if (c.count) {
      *c.count = n;
      *c.change = 1;
    }
    self().note_worn(c);
    count_item_tap(d);
    const float s = (this->x_scale + this->y_scale) / 2;
    engine::Sprite* thumb = (self().*c.thumbnails)[n];
    thumb->run_action(engine::sequence(engine::scale_to(kPulseStep, c.pulse_from * s),
                                       engine::scale_to(kPulseStep, c.thumbnail_scale * s)));
    play_sound(d, "texture_change.mp3");
    (self().*c.worn)->set_texture(item_file(c.worn_pattern, n));
    finel_particle(0.1f);
  }
};

}  // namespace salon
