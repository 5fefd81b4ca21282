// What the makeup and dress-up tests share: where thumbnails stand, what is sliding, and the
// walk every category row of a styling screen is put through (its parking at creation, its
// opening, its two pages, one item put on). A screen's test writes its rows out as a player
// sees them, in a table of CategoryLook, and its panel in a PanelLook; the walk plays each
// row on a fresh screen.
//
// The walk's world W derives from GameWorld, runs the screen and gives:
//   S* s;
//   void reach(const CategoryLook<S>&);        // bring the row's button within a finger's reach
//   engine::Vec2 reward_spot(const CategoryLook<S>&);  // where that row's reward effect goes
//   Leave leaving(const CategoryLook<S>& k, const CategoryLook<S>& opened);  // k's way out
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "engine/core/node.h"
#include "game_world.h"
#include "screens/hints/hint_layer.h"
#include "screens/styling/styling_screen.h"
#include "state/shared_state.h"

namespace salon::testing {

using Row5 = std::array<float, 5>;
using Row10 = std::array<float, 10>;

inline void expect_at(const engine::Node* n, float x, float y, const std::string& what) {
  EXPECT_NEAR(n->position().x, x, 0.01) << what;
  EXPECT_NEAR(n->position().y, y, 0.01) << what;
}
inline void expect_at(const engine::Node* n, engine::Vec2 p, const std::string& what) {
  expect_at(n, p.x, p.y, what);
}

// Items first..first+N-1 of a thumbnail array at X and rows.
template <size_t N>
void expect_row(const Thumbnails& t, int first, float x, const std::array<float, N>& ys,
                const std::string& what) {
  for (size_t i = 0; i < N; ++i)
    expect_at(t[first + i], x, ys[i], what + " item " + std::to_string(first + i));
}

// Every thumbnail of the array has `n` actions running.
inline void expect_slides(const Thumbnails& t, int n) {
  for (int i = 1; i < 11; ++i)
    EXPECT_EQ(t[i]->running_action_count(), n) << "item " << i;
}

// The screen's children that have an action running.
inline std::set<const engine::Node*> moving(const engine::Node& screen) {
  std::set<const engine::Node*> out;
  for (const auto& child : screen.children())
    if (child->running_action_count() > 0) out.insert(child.get());
  return out;
}

inline HintLayer* hints_of(const engine::Node& screen) {
  for (const auto& child : screen.children())
    if (auto* h = dynamic_cast<HintLayer*>(child.get())) return h;
  return nullptr;
}
// The thumbnail carries the hint's ring.
inline bool ringed(const engine::Node& screen, const engine::Sprite* thumbnail) {
  const HintLayer* h = hints_of(screen);
  if (!h) return false;
  const std::vector<engine::Rect>& worn = h->scene().worn;
  return std::find(worn.begin(), worn.end(), layer_box(thumbnail)) != worn.end();
}

// Every choice and change flag the styling screens may write.
inline std::vector<int*> every_styling_global() {
  return {&lence_count,     &change_lence,   &lash_count,   &change_lash,   &shadow_count,
          &change_shadow,   &lips_count,     &change_lips,  &blush_count,   &change_blush,
          &hair_count,      &change_hair,    &earing_count, &change_earing, &neckless_count,
          &change_neckless, &dress_count,    &change_dress, &shoes_count,   &change_shoes,
          &braclate_count,  &change_braclate};
}
inline std::vector<int> styling_globals_now() {
  std::vector<int> out;
  for (int* g : every_styling_global())
    out.push_back(*g);
  return out;
}

// One category row as the player meets it, written out in the test.
template <class S>
struct CategoryLook {
  const char* name;
  int S::*open;
  engine::Sprite* S::*button;
  Thumbnails S::*thumbs;
  engine::Sprite* S::*worn;
  const char* thumb_10;  // item 10's thumbnail image
  const char* worn_3;    // the worn image once item 3 is put on
  int worn_first;        // the item worn as the screen opens (its thumbnail is ringed)
  int* count;            // the choice and its flag an item tap writes; null: none
  int* change;
  float rest;          // the thumbnail scale
  float pulse_low;     // the item pulse's low point, times the mean of the scales
  float button_pulse;  // seconds per step of the button's pulse on opening; 0: none
  const char* open_sound;
  engine::Vec2 next_arrow;  // the item panel's next arrow on opening
  Row10 parking;            // at X 1500, from creation on
  Row5 column;              // items 1-5 at X 715 on opening
  Slide5 next_in, next_out, back_in, back_out;
  Row10 closing;  // at X 1500 when another category opens
  bool closes_at_once;
};

// The item panel's moves and the reward effect.
struct PanelLook {
  float open_lock;
  engine::Vec2 panel_open, back_on_open;  // item panel and back arrow on opening
  engine::Vec2 next_hides, back_shows;    // the arrows on the next arrow
  engine::Vec2 back_hides, next_shows;    // the arrows on the back arrow
  const char* back_sound;
  float reward_lock;
  int reward_z;
};

// How a category leaves the panel when another opens.
struct Leave {
  Row10 row;
  bool at_once;
};

inline constexpr double kFrame = 1.0 / 60;

// Seconds from the first "dispatch off" to the first "dispatch on" after it.
inline double lock_length(const EventLines& e) {
  const double off = e.time_of("dispatch off");
  const double on = e.time_of("dispatch on");
  return off < 0 || on < 0 ? -1 : on - off;
}

// Creation: every row's thumbnails parked at X 1500 at the row's scale, named by their item.
template <class W, class S>
void expect_parked(W& w, std::span<const CategoryLook<S>> looks) {
  for (const CategoryLook<S>& c : looks) {
    SCOPED_TRACE(c.name);
    const Thumbnails& t = w.s->*c.thumbs;
    EXPECT_EQ(t[0], nullptr);
    expect_row(t, 1, 1500, c.parking, "parked");
    for (int n = 1; n < 11; ++n) {
      EXPECT_FLOAT_EQ(t[n]->scale_x(), c.rest) << n;
      EXPECT_FLOAT_EQ(t[n]->scale_y(), c.rest) << n;
    }
    EXPECT_EQ(t[10]->file(), c.thumb_10);
  }
}

// Opening row c: its flag alone set, the lock, the sound, exactly the expected nodes moving,
// the button's pulse, the panel, its arrows, its column, its parked second half, every other
// row leaving by its way out, and the ring on the item worn from the start.
template <class W, class S>
void expect_opening(std::span<const CategoryLook<S>> looks, const PanelLook& panel) {
  for (const CategoryLook<S>& c : looks) {
    SCOPED_TRACE(c.name);
    W w;
    w.reach(c);
    w.events.clear();
    w.tap(w.s->*c.button);
    EXPECT_EQ(w.events.only({"effect", "dispatch"}),
              (std::vector<std::string>{"dispatch off", std::string("effect ") + c.open_sound}));
    for (const CategoryLook<S>& k : looks)
      EXPECT_EQ(w.s->*k.open, &k == &c ? 1 : 0) << k.name;
    std::set<const engine::Node*> slides = {w.s->item_panel, w.s->page_next_arrow,
                                            w.s->page_back_arrow};
    if (c.button_pulse > 0) slides.insert(w.s->*c.button);
    for (int i = 1; i <= 5; ++i)
      slides.insert((w.s->*c.thumbs)[i]);
    for (const CategoryLook<S>& k : looks)
      if (&k != &c && !w.leaving(k, c).at_once)
        for (int i = 1; i <= 10; ++i)
          slides.insert((w.s->*k.thumbs)[i]);
    EXPECT_EQ(moving(*w.s), slides);
    float low = 1;
    double low_at = 0;
    for (double t = kFrame; t < panel.open_lock + 0.2; t += kFrame) {
      w.frames(1);
      if ((w.s->*c.button)->scale_x() < low) {
        low = (w.s->*c.button)->scale_x();
        low_at = t;
      }
    }
    EXPECT_NEAR(lock_length(w.events), panel.open_lock, 1.5 * kFrame);
    EXPECT_NEAR(low, c.button_pulse > 0 ? 0.9f : 1.0f, 0.01) << "the button's pulse";
    if (c.button_pulse > 0) {
      EXPECT_NEAR(low_at, c.button_pulse, 1.5 * kFrame) << "the pulse's step";
    }
    EXPECT_FLOAT_EQ((w.s->*c.button)->scale_x(), 1.0f);
    EXPECT_FLOAT_EQ((w.s->*c.button)->scale_y(), 1.0f);
    w.seconds(1);
    expect_at(w.s->item_panel, panel.panel_open, "item panel");
    expect_at(w.s->page_next_arrow, c.next_arrow, "next arrow");
    expect_at(w.s->page_back_arrow, panel.back_on_open, "back arrow");
    const Thumbnails& mine = w.s->*c.thumbs;
    expect_row(mine, 1, 715, c.column, "own column");
    expect_row(mine, 6, 1500,
               Row5{c.parking[5], c.parking[6], c.parking[7], c.parking[8], c.parking[9]},
               "own items 6-10 stay parked");
    for (const CategoryLook<S>& k : looks)
      if (&k != &c)
        expect_row(w.s->*k.thumbs, 1, 1500, w.leaving(k, c).row, std::string(k.name) + " leaving");
    // Only the item worn from the start is ringed, and only while it is on the panel.
    if (c.worn_first <= 5) {
      EXPECT_TRUE(ringed(*w.s, mine[c.worn_first])) << "the item worn from the start";
    }
    ASSERT_NE(hints_of(*w.s), nullptr);
    EXPECT_EQ(hints_of(*w.s)->scene().worn.size(), c.worn_first <= 5 ? 1u : 0u);
  }
}

// The two pages of row c: the halves' slides, the arrows, their sounds, no lock.
template <class W, class S>
void expect_paging(std::span<const CategoryLook<S>> looks, const PanelLook& panel) {
  for (const CategoryLook<S>& c : looks) {
    SCOPED_TRACE(c.name);
    W w;
    w.reach(c);
    w.tap(w.s->*c.button);
    w.seconds(1.2);
    const Thumbnails& t = w.s->*c.thumbs;
    w.events.clear();
    w.tap(w.s->page_next_arrow);
    EXPECT_EQ(w.s->panel_page, 1);
    w.seconds(1);
    expect_row(t, 6, c.next_in.x, c.next_in.y, "next in");
    expect_row(t, 1, c.next_out.x, c.next_out.y, "next out");
    expect_at(w.s->page_next_arrow, panel.next_hides, "next arrow away");
    expect_at(w.s->page_back_arrow, panel.back_shows, "back arrow in");
    w.tap(w.s->page_back_arrow);
    EXPECT_EQ(w.s->panel_page, 0);
    w.seconds(1);
    expect_row(t, 1, c.back_in.x, c.back_in.y, "back in");
    expect_row(t, 6, c.back_out.x, c.back_out.y, "back out");
    expect_at(w.s->page_back_arrow, panel.back_hides, "back arrow away");
    expect_at(w.s->page_next_arrow, panel.next_shows, "next arrow in");
    EXPECT_EQ(
        w.events.only({"effect", "dispatch"}),
        (std::vector<std::string>{"effect click.mp3", std::string("effect ") + panel.back_sound}))
        << "next clicks, back plays the screen's sound, neither locks";
  }
}

// Item 3 of row c put on: its choice recorded and nothing else, the tap counted, the worn
// image, the sounds and lock, the pulse, the reward effect's spot and depth, the ring.
template <class W, class S>
void expect_put_on(std::span<const CategoryLook<S>> looks, const PanelLook& panel) {
  for (const CategoryLook<S>& c : looks) {
    SCOPED_TRACE(c.name);
    W w;
    w.reach(c);
    w.tap(w.s->*c.button);
    w.seconds(1.2);
    std::vector<int> expected = styling_globals_now();
    const std::vector<int*> globals = every_styling_global();
    for (size_t i = 0; i < globals.size(); ++i) {
      if (globals[i] == c.count) expected[i] = 3;
      if (globals[i] == c.change) expected[i] = 1;
    }
    w.events.clear();
    engine::Sprite* thumb = (w.s->*c.thumbs)[3];
    w.tap(thumb);
    EXPECT_EQ(styling_globals_now(), expected);
    EXPECT_EQ(FullScreen_ad, 1);
    EXPECT_EQ((w.s->*c.worn)->file(), c.worn_3);
    const std::vector<std::string> seen = w.events.only({"effect", "dispatch", "log case"});
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0], "effect texture_change.mp3");
    EXPECT_EQ(seen[1], "dispatch off");
    EXPECT_EQ(seen[2].rfind("log case", 0), 0u);
    EXPECT_EQ(seen[3].rfind("effect ", 0), 0u);
    ASSERT_NE(w.s->reward_particle, nullptr);
    expect_at(w.s->reward_particle, w.reward_spot(c), "reward effect");
    EXPECT_EQ(w.s->reward_particle->z_order(), panel.reward_z);
    const float mean = (w.s->x_scale + w.s->y_scale) / 2;
    float low = thumb->scale_x();
    for (double t = 0; t < std::max(0.5, panel.reward_lock + 0.2); t += kFrame) {
      w.frames(1);
      low = std::min(low, thumb->scale_x());
    }
    EXPECT_NEAR(low, c.pulse_low * mean, 0.03) << "the pulse's low point";
    EXPECT_FLOAT_EQ(thumb->scale_x(), c.rest * w.s->x_scale);
    EXPECT_FLOAT_EQ(thumb->scale_y(), c.rest * w.s->y_scale);
    EXPECT_NEAR(lock_length(w.events), panel.reward_lock, 1.5 * kFrame);
    EXPECT_TRUE(ringed(*w.s, thumb));
    if (c.worn_first != 3 && c.worn_first <= 5) {
      EXPECT_FALSE(ringed(*w.s, (w.s->*c.thumbs)[c.worn_first])) << "no more worn";
    }
    ASSERT_NE(hints_of(*w.s), nullptr);
    EXPECT_EQ(hints_of(*w.s)->scene().worn.size(), 1u);
  }
}

// The whole walk.
template <class W, class S>
void walk_rows(std::span<const CategoryLook<S>> looks, const PanelLook& panel) {
  {
    SCOPED_TRACE("creation");
    W w;
    expect_parked(w, looks);
  }
  expect_opening<W>(looks, panel);
  expect_paging<W>(looks, panel);
  expect_put_on<W>(looks, panel);
}

}  // namespace salon::testing
