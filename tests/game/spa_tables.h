// Each spa screen's own step rows, checked by one loop each: a screen's test gives the table
// (what its rows say), the loop here plays it. The rules themselves are tested once, on the
// trial screen of tool_step_mechanism_test.cpp.
//
// A world W for these loops is a GameWorld over one spa screen with:
//   W::Screen     the screen class;        W::kIdle  a finger spot where no tool meets anything
//   screen_ref()  the screen;              reach(k)  every step before k played to its end
//   pick()        a press on the live step's icon (then a frame)
//   move(p)       one move to p, then a frame;   release(p)  the finger up at p, then a frame
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "screens/hub/Setting_Playarea.h"
#include "spa_world.h"

namespace salon::testing {

// A node of the screen and where a row puts it.
template <class S>
struct Parked {
  std::function<engine::Node*(S&)> node;
  engine::Vec2 at;
};
template <class S, class N>
std::function<engine::Node*(S&)> node_of(N* S::*field) {
  return [field](S& s) -> engine::Node* { return s.*field; };
}

// A step's release: effects stopped or not, the icon (the one parked at pick-up) put back,
// the tool's objects parked, the tool kept in hand or cleared.
template <class S>
struct ReleaseRow {
  int step;
  bool stops_effects;
  engine::Sprite* S::*icon;
  engine::Vec2 icon_at;
  std::vector<Parked<S>> parked;
  bool kept;
};

// Each row on a fresh screen: the tool picked up, moved over nothing and released there. No
// check holds, so no sound plays; a kept tool then moves with a drag from anywhere, a cleared
// one does not.
template <class W>
void expect_releases(const std::vector<ReleaseRow<typename W::Screen>>& rows) {
  for (const auto& row : rows) {
    SCOPED_TRACE(::testing::Message() << "release of step " << row.step);
    W w;
    w.reach(row.step);
    if (::testing::Test::HasFatalFailure()) return;
    auto& s = w.screen_ref();
    ASSERT_EQ(s.tool_needto_use, row.step);
    w.pick();
    EXPECT_EQ((s.*row.icon)->position(), (engine::Vec2{2000, 2000})) << "hidden at pick-up";
    w.move(W::kIdle);
    w.events.clear();
    w.release(W::kIdle);
    if (row.stops_effects) {
      ASSERT_FALSE(w.events.lines.empty());
      EXPECT_EQ(w.events.lines.front(), "stop_effects");
    } else {
      EXPECT_FALSE(w.events.has("stop_effects"));
    }
    EXPECT_EQ((s.*row.icon)->position(), row.icon_at);
    for (const auto& p : row.parked)
      EXPECT_EQ(p.node(s)->position(), p.at);
    EXPECT_EQ(s.tool_using, row.kept ? row.step : kNoTool);
    EXPECT_EQ(s.tool_needto_use, row.step);
    EXPECT_EQ(w.events.only({"effect"}), std::vector<std::string>{}) << "no check held";
    engine::Sprite* in_hand = s.steps[row.step - 1].in_hand;
    w.down(700, 700);
    w.frames(1);
    w.move({710, 700});
    EXPECT_EQ(in_hand->position() == engine::Vec2(710, 700), row.kept);
  }
}

// A finger spot, and the time waited after the move to it.
struct Move {
  engine::Vec2 at;
  double then_wait = 0;
};
inline std::vector<Move> moves_to(int n, engine::Vec2 at) {
  return std::vector<Move>(n, Move{at});
}
inline void add_moves(std::vector<Move>& to, const std::vector<Move>& more) {
  to.insert(to.end(), more.begin(), more.end());
}

// A step's goal as its rule gives it: the last of the row's moves completes the step, and no
// move before it does.
template <class W>
struct CompletionRow {
  int step;
  const char* rule;
  std::function<std::vector<Move>(W&)> moves;
  bool unlocked_before_last = true;  // false: an input lock of the step's own ends just then
};

// Each row on a fresh screen, from the pick-up of the step's tool with the finger down
// throughout: the step completes on the row's last move, clears the tool and locks input.
template <class W>
void expect_completions(const std::vector<CompletionRow<W>>& rows) {
  for (const auto& row : rows) {
    SCOPED_TRACE(::testing::Message() << "step " << row.step << ": " << row.rule);
    W w;
    w.reach(row.step);
    if (::testing::Test::HasFatalFailure()) return;
    auto& s = w.screen_ref();
    ASSERT_EQ(s.tool_needto_use, row.step);
    w.pick();
    const std::vector<Move> m = row.moves(w);
    ASSERT_FALSE(m.empty());
    for (size_t i = 0; i + 1 < m.size(); ++i) {
      w.move(m[i].at);
      w.seconds(m[i].then_wait);
      ASSERT_EQ(s.tool_needto_use, row.step) << "completed on move " << i + 1 << " of " << m.size();
    }
    if (row.unlocked_before_last) {
      EXPECT_TRUE(w.director->events().is_enabled());
    }
    w.move(m.back().at);
    EXPECT_EQ(s.tool_needto_use, row.step + 1);
    EXPECT_EQ(s.tool_using, kNoTool);
    EXPECT_FALSE(w.director->events().is_enabled()) << "the completion locks input";
  }
}

// A step's release check: once `goal` has brought it about after the last move, the release
// plays the row's sound without completing; the next drag's first move completes.
template <class W>
struct ReleaseSoundRow {
  int step;
  std::function<void(W&)> goal;  // with the tool in hand
  const char* sound;
};

template <class W>
void expect_release_sounds(const std::vector<ReleaseSoundRow<W>>& rows) {
  for (const auto& row : rows) {
    SCOPED_TRACE(::testing::Message() << "release sound of step " << row.step);
    W w;
    w.reach(row.step);
    if (::testing::Test::HasFatalFailure()) return;
    auto& s = w.screen_ref();
    w.pick();
    row.goal(w);
    ASSERT_EQ(s.tool_needto_use, row.step);
    w.events.clear();
    w.release(W::kIdle);
    EXPECT_EQ(w.events.only({"effect", "stop_effects"}),
              (std::vector<std::string>{"stop_effects", std::string("effect ") + row.sound}));
    EXPECT_EQ(s.tool_needto_use, row.step);
    EXPECT_EQ(s.tool_using, kNoTool);
    w.pick();
    EXPECT_EQ(s.tool_needto_use, row.step) << "picking up is not a move";
    w.move(W::kIdle);
    EXPECT_EQ(s.tool_needto_use, row.step + 1);
  }
}

// Left with the back key mid-drag, the spa leads to the hub and its overlay's global (the
// screen's own) does not outlive it; the next visit starts at step 1 with input on (even if a
// lock was pending) and the global on its new overlay. `fresh` checks what else the screen
// starts anew.
template <class W>
void expect_fresh_visits(class Setting_Playarea* const& global,
                         std::function<void(typename W::Screen&)> fresh = {}) {
  W w;
  w.reach(2);
  if (::testing::Test::HasFatalFailure()) return;
  w.pick();
  w.move(W::kIdle);
  w.back();
  EXPECT_EQ(w.scene_name(), "level_screen");
  EXPECT_TRUE(w.events.has("log You pressed back button"));
  w.frames(1);
  EXPECT_EQ(global, nullptr) << "the global does not outlive its screen";
  w.director->events().set_enabled(false);
  w.director->replace_scene(W::Screen::scene(*w.director));
  w.frames(1);
  auto* again = w.template screen<typename W::Screen>();
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(w.director->events().is_enabled());
  EXPECT_EQ(again->tool_needto_use, 1);
  EXPECT_EQ(global, again->overlay);
  ASSERT_NE(global, nullptr);
  EXPECT_EQ(global->parent(), again);
  if (fresh) fresh(*again);
}

}  // namespace salon::testing
