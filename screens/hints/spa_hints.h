// The spa screens' hints, read straight from the tool-step machinery: the live step's row
// names its icon, its goal (whose first sprite not yet done is where the tool is to go), its
// tool's working box (the hit marker and its offset from the finger) and, for the steps whose
// goal names no spot, the row's `aim`. Nothing here is a table of its own: a new step, or a
// step moved, is hinted as its row says.
//
// tool_steps.h includes this file at its end; finish_spa_init() calls attach_spa_hints().
#pragma once

#include <algorithm>
#include <vector>

#include "screens/hints/hint_layer.h"
#include "screens/screen_common.h"
#include "screens/spa/tool_steps.h"

namespace salon {

namespace spa_hints {

// Where the finger must be for the tool's working box to lie on `target`: the hit marker
// follows the finger at its move offset, unless the effect works with the tool's own box.
template <class D>
engine::Vec2 finger_for(const ToolStep<D>& s, const engine::Sprite* target) {
  const engine::Vec2 spot = layer_box(target).center();
  bool by_marker = s.hit != nullptr;
  for (const Effect<D>& e : s.effects)
    if (std::find(e.targets.begin(), e.targets.end(), target) != e.targets.end()) {
      by_marker = s.hit && !e.own_box;
      break;
    }
  return by_marker && s.hit_move.moves ? spot - s.hit_move.by : spot;
}

// The spots after the icon: the goal's first sprite not yet done; else every spot of the row's
// aim in turn; else (the goal reached by an action still running) the goal's first sprite.
template <class D>
void add_spots(const ToolStep<D>& s, std::vector<engine::Vec2>& road) {
  for (const Condition& c : s.goal)
    for (const engine::Sprite* sprite : c.sprites)
      if (!reached(sprite, c)) {
        road.push_back(finger_for(s, sprite));
        return;
      }
  for (const engine::Sprite* sprite : s.aim)
    road.push_back(finger_for(s, sprite));
  if (s.aim.empty() && !s.goal.empty() && !s.goal.front().sprites.empty())
    road.push_back(finger_for(s, s.goal.front().sprites.front()));
}

template <class D>
void describe(const ToolStepScreen<D>& screen, HintScene& out) {
  const engine::Size win = screen.win_size;
  const int k = screen.tool_needto_use;
  const int steps = static_cast<int>(screen.steps.size());
  out.finished = k > steps;
  out.celebration_at = {win.width / 2, win.height * 0.58f};
  for (int j = 1; j < k && j <= steps; ++j) {
    const engine::Rect icon = layer_box(screen.steps[j - 1].icon);
    if (shows_on_screen(icon, win)) out.spent.push_back(icon);
  }
  if (k < 1 || k > steps) return;
  const ToolStep<D>& s = screen.steps[k - 1];
  // A step that moves on by its own timer (a slice laid on an eye) waits for it: not live.
  if (!s.done.advances && holds(s.goal)) return;
  const engine::Rect icon = layer_box(s.icon);
  if (!shows_on_screen(icon, win)) return;  // picked up, or still sliding in
  if (screen.tool_using != k) out.glow = icon;
  out.road.push_back(icon.center());
  add_spots(s, out.road);
  out.hand_held_back = screen.overlay && screen.overlay->is_open;
}

}  // namespace spa_hints

// The hint layer of a spa screen, just above its tool panel (the ticks cover spent icons),
// unless hints are off (--no-hints).
template <class D>
void attach_spa_hints(ToolStepScreen<D>& screen) {
  if (!screen.director().hints() || !screen.tool_panel) return;
  auto layer = HintLayer::create(screen.director(),
                                 [&screen](HintScene& out) { spa_hints::describe(screen, out); });
  screen.hints = screen.add_child(std::move(layer), screen.tool_panel->z_order() + 1);
}

}  // namespace salon
