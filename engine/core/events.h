// Input dispatch: one touch at a time, and key events. Touch listeners at scene-graph
// priority are tried topmost first (the reverse of drawing order); the first whose began
// returns true owns the touch and alone receives its moves and its end. Key events go to
// every node with key handling on, topmost first.
//
// One switch turns all dispatch off and on. While it is off, events are dropped, not queued;
// a touch owned before it went off goes on receiving moves and its end once it is back on.
// A touch-down while an earlier touch is still owned ends the earlier one without an end.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/core/node.h"

namespace engine {

class Director;

// The device back key.
inline constexpr int kKeyBack = 6;

struct Touch {
  int id = 0;
  Vec2 location;           // world points
  Vec2 start_location;     // world points, where the touch began
  Vec2 previous_location;  // world points
  Vec2 view_location;      // view pixels, origin top left

  Vec2 get_location() const { return location; }
  Vec2 get_location_in_view() const { return view_location; }
};

class EventDispatcher {
 public:
  explicit EventDispatcher(Director& director) : director_(director) {}

  void set_enabled(bool on);
  bool is_enabled() const { return enabled_; }

  // Positions are view pixels (origin top left), as a window delivers them.
  void touch_down(Vec2 view);
  void touch_move(Vec2 view);
  void touch_up(Vec2 view);
  void touch_cancel();
  void key_pressed(int key_code);
  void key_released(int key_code);

  Node* touch_owner() const { return owner_.get(); }

  // Nodes tell the dispatcher when they get a touch listener or key handling, so that
  // finding who hears an event never walks the tree.
  void watch(Node& node);

 private:
  // The running nodes that hear touches (or keys), topmost first. Kept until the tree
  // changes; an ordered list is rebuilt from the watched nodes alone.
  struct Order {
    std::vector<NodeHandle> nodes;
    uint64_t version = ~uint64_t{0};
  };
  void build_order(bool keys, std::vector<NodeHandle>& out);
  const std::vector<NodeHandle>& topmost_first(bool keys, std::vector<NodeHandle>& nested);
  Touch make_touch(Vec2 view, bool begin);

  Director& director_;
  bool enabled_ = true;
  NodeHandle owner_;
  Touch current_;
  std::vector<NodeHandle> watched_;
  Order touch_order_;
  Order key_order_;
  // Handlers may start a nested dispatch (a key handler that sends a key): the inner one
  // orders into its own list instead of the one being walked.
  int depth_ = 0;
};

}  // namespace engine
