#include "engine/core/events.h"

#include <vector>

#include "engine/core/director.h"

namespace engine {

void EventDispatcher::set_enabled(bool on) {
  if (on == enabled_) return;
  enabled_ = on;
  if (Recorder* r = director_.recorder()) r->dispatch(on);
}

Touch EventDispatcher::make_touch(Vec2 view, bool begin) {
  Touch t;
  t.id = 0;
  t.view_location = view;
  t.location = director_.convert_to_gl(view);
  t.start_location = begin ? t.location : current_.start_location;
  t.previous_location = begin ? t.location : current_.location;
  current_ = t;
  return t;
}

namespace {
// Nodes with a touch listener (or key handling) in the running scene, topmost first.
std::vector<NodeHandle> topmost_first(Director& director, bool keys) {
  std::vector<NodeHandle> found;
  Scene* scene = director.running_scene();
  if (!scene || !director.is_live_scene(scene)) return found;
  scene->walk_in_draw_order([&](Node& n) {
    if (keys ? n.keyboard_enabled() : n.touch_listener() != nullptr) found.push_back(n.handle());
  });
  return {found.rbegin(), found.rend()};
}
}  // namespace

void EventDispatcher::touch_down(Vec2 view) {
  if (!enabled_) return;
  // An earlier touch whose end never arrived ends here, without an end event.
  owner_ = NodeHandle();
  Touch touch = make_touch(view, true);
  for (const NodeHandle& h : topmost_first(director_, false)) {
    Node* n = h.get();
    if (!n || !n->is_running()) continue;
    const TouchListener* l = n->touch_listener();
    if (!l || !l->began) continue;
    // Copy: the handler may replace the node's own listener.
    auto began = l->began;
    if (began(touch)) {
      owner_ = h;
      return;
    }
  }
}

void EventDispatcher::touch_move(Vec2 view) {
  if (!enabled_) return;
  Node* n = owner_.get();
  if (!n || !n->is_running()) return;
  Touch touch = make_touch(view, false);
  if (const TouchListener* l = n->touch_listener(); l && l->moved) {
    auto moved = l->moved;
    moved(touch);
  }
}

void EventDispatcher::touch_up(Vec2 view) {
  if (!enabled_) return;
  Node* n = owner_.get();
  owner_ = NodeHandle();
  if (!n || !n->is_running()) return;
  Touch touch = make_touch(view, false);
  if (const TouchListener* l = n->touch_listener(); l && l->ended) {
    auto ended = l->ended;
    ended(touch);
  }
}

void EventDispatcher::touch_cancel() {
  if (!enabled_) return;
  Node* n = owner_.get();
  owner_ = NodeHandle();
  if (!n || !n->is_running()) return;
  if (const TouchListener* l = n->touch_listener(); l && l->cancelled) {
    auto cancelled = l->cancelled;
    cancelled(current_);
  }
}

void EventDispatcher::key_pressed(int key_code) {
  if (!enabled_) return;
  for (const NodeHandle& h : topmost_first(director_, true)) {
    Node* n = h.get();
    if (n && n->is_running() && n->keyboard_enabled()) n->on_key_pressed(key_code);
  }
}

void EventDispatcher::key_released(int key_code) {
  if (!enabled_) return;
  for (const NodeHandle& h : topmost_first(director_, true)) {
    Node* n = h.get();
    if (n && n->is_running() && n->keyboard_enabled()) n->on_key_released(key_code);
  }
}

}  // namespace engine
