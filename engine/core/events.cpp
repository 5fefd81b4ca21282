/*
 * Turns view positions into touches and passes touches and keys to the nodes registered through
 * watch. A touch-down walks the ordered listeners until one accepts and keeps that node's handle;
 * moves, end and cancel then go straight to it without a search. Handlers may change the tree in
 * the middle of a walk, so nodes are reached through handles and checked again before each call.
 * The orders are cached against the director's tree version, so whatever alters them has to reach
 * tree_changed.
 */
#include "engine/core/events.h"

#include <algorithm>
#include <vector>

#include "engine/core/director.h"

namespace engine {

void EventDispatcher::set_enabled(bool on) {
  // Setting the same value again returns here, so the recorder gets real switches only.
  if (on == enabled_) return;
  enabled_ = on;
  if (Recorder* r = director_.recorder()) r->dispatch(on);
}

Touch EventDispatcher::make_touch(Vec2 view, bool begin) {
  Touch t;
  t.id = 0;
  t.view_location = view;
  t.location = director_.convert_to_gl(view);
  // With a touch down at x 10 and moves to 14 and then 20, the last move carries start 10 and
  // previous 14. On a begin both equal the location, so nothing leaks in from the touch before.
  t.start_location = begin ? t.location : current_.start_location;
  t.previous_location = begin ? t.location : current_.location;
  current_ = t;
  return t;
}

void EventDispatcher::watch(Node& node) {
  if (!node.in_dispatch_list_) {
    node.in_dispatch_list_ = true;
    watched_.push_back(node.handle());
  }
  // Needed for a node already listed too: the cached orders may date from when it had no listener
  // or its keys were off.
  director_.tree_changed();
}

void EventDispatcher::build_order(bool keys, std::vector<NodeHandle>& out) {
  out.clear();
  // Must come before the loop, which uses each handle's node without a null check.
  std::erase_if(watched_, [](const NodeHandle& h) { return !h; });
  for (const NodeHandle& h : watched_) {
    Node* n = h.get();
    if (n->is_running() && (keys ? n->keyboard_enabled() : n->touch_listener() != nullptr))
      out.push_back(h);
  }
  // The swapped arguments reverse the drawing order, putting the node drawn last first.
  std::sort(out.begin(), out.end(), [](const NodeHandle& a, const NodeHandle& b) {
    return Node::draws_before(*b.get(), *a.get());
  });
}

const std::vector<NodeHandle>& EventDispatcher::topmost_first(bool keys,
                                                              std::vector<NodeHandle>& nested) {
  if (depth_ > 0) {
    // The outer dispatch is walking the kept list: leave it as it is.
    build_order(keys, nested);
    return nested;
  }
  Order& order = keys ? key_order_ : touch_order_;
  if (order.version != director_.tree_version()) {
    build_order(keys, order.nodes);
    order.version = director_.tree_version();
  }
  return order.nodes;
}

void EventDispatcher::touch_down(Vec2 view) {
  if (!enabled_) return;
  // An earlier touch whose end never arrived ends here, without an end event.
  owner_ = NodeHandle();
  Touch touch = make_touch(view, true);
  // The order as it stands now: listeners added by the handlers wait for the next touch.
  std::vector<NodeHandle> nested;
  const std::vector<NodeHandle>& order = topmost_first(false, nested);
  ++depth_;
  for (size_t i = 0, count = order.size(); i < count; ++i) {
    Node* n = order[i].get();
    if (!n || !n->is_running()) continue;
    // Held: the handler may replace the node's own listener.
    std::shared_ptr<const TouchListener> l = n->shared_touch_listener();
    if (!l || !l->began) continue;
    if (l->began(touch)) {
      owner_ = n->handle();
      break;
    }
  }
  --depth_;
}

void EventDispatcher::touch_move(Vec2 view) {
  if (!enabled_) return;
  Node* n = owner_.get();
  if (!n || !n->is_running()) return;
  Touch touch = make_touch(view, false);
  if (std::shared_ptr<const TouchListener> l = n->shared_touch_listener(); l && l->moved) {
    l->moved(touch);
  }
}

void EventDispatcher::touch_up(Vec2 view) {
  if (!enabled_) return;
  Node* n = owner_.get();
  // Cleared before the handler runs, so a touch begun inside it keeps its own owner.
  owner_ = NodeHandle();
  if (!n || !n->is_running()) return;
  Touch touch = make_touch(view, false);
  if (std::shared_ptr<const TouchListener> l = n->shared_touch_listener(); l && l->ended) {
    l->ended(touch);
  }
}

void EventDispatcher::touch_cancel() {
  if (!enabled_) return;
  Node* n = owner_.get();
  owner_ = NodeHandle();
  if (!n || !n->is_running()) return;
  if (std::shared_ptr<const TouchListener> l = n->shared_touch_listener(); l && l->cancelled) {
    l->cancelled(current_);
  }
}

void EventDispatcher::key_pressed(int key_code) {
  if (!enabled_) return;
  std::vector<NodeHandle> nested;
  const std::vector<NodeHandle>& order = topmost_first(true, nested);
  ++depth_;
  for (size_t i = 0, count = order.size(); i < count; ++i) {
    Node* n = order[i].get();
    // No handler can stop a key from reaching the rest, but an earlier one may switch off a later
    // node's keys.
    if (n && n->is_running() && n->keyboard_enabled()) n->on_key_pressed(key_code);
  }
  --depth_;
}

void EventDispatcher::key_released(int key_code) {
  if (!enabled_) return;
  std::vector<NodeHandle> nested;
  const std::vector<NodeHandle>& order = topmost_first(true, nested);
  ++depth_;
  for (size_t i = 0, count = order.size(); i < count; ++i) {
    Node* n = order[i].get();
    if (n && n->is_running() && n->keyboard_enabled()) n->on_key_released(key_code);
  }
  --depth_;
}

}  // namespace engine
