// The spa screens' hints, read straight from the tool-step machinery: the live step's row
// names its icon, its goal (whose first sprite not yet done is where the tool is to go), its
// tool's working box (the hit marker and its offset from the finger) and, for the steps whose
// goal is not where the tool works, the row's `aim`. Nothing here is a table of its own: a new
// step, or a step moved, is hinted as its row says.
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

// The spot after the icon: the first sprite of the row's aim (else of its goal) not yet as its
// condition asks; once all are (a goal reached by an action still running, a timed step), the
// last of them, where a step that counts only over its last target is counted.
template <class D>
void add_spot(const ToolStep<D>& s, std::vector<engine::Vec2>& road) {
  const Goal& aim = s.aim.empty() ? s.goal : s.aim;
  for (const Condition& c : aim)
    for (const engine::Sprite* sprite : c.sprites)
      if (!reached(sprite, c)) {
        road.push_back(finger_for(s, sprite));
        return;
      }
  if (!aim.empty() && !aim.back().sprites.empty())
    road.push_back(finger_for(s, aim.back().sprites.back()));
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
  const bool in_hand = screen.tool_using == k;
  if (shows_on_screen(icon, win)) {
    if (!in_hand) out.glow = icon;
    out.road.push_back(icon.center());
  } else if (const engine::Rect tool = layer_box(s.in_hand);
             in_hand && shows_on_screen(tool, win)) {
    // Still in hand with its icon away (a release lost to an input lock): a drag from
    // anywhere moves it, so the hand leads from where the tool is.
    out.road.push_back(tool.center());
  } else {
    return;  // still sliding in
  }
  add_spot(s, out.road);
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
