// The node tree. A node has a position (points, in its parent's space), an anchor point
// (fraction of its content size), x/y scale, rotation (degrees, clockwise), opacity 0-255,
// visibility, a z-order among its siblings, a tag and a name, and owns its children.
// Children draw in z order, equal z in the order they were added. Pointers that screens keep
// to nodes are non-owning; a NodeHandle knows when its node is gone.
//
// Removing a node never destroys it inside the handler that removed it: it is detached at
// once and destroyed at the end of the frame.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/geometry.h"

namespace engine {

class Action;
class Director;
class RenderDevice;
class Scene;
struct Touch;

class Node;

// A weak reference to a node: get() is null once the node is destroyed.
class NodeHandle {
 public:
  NodeHandle() = default;
  Node* get() const { return cell_ ? cell_->node : nullptr; }
  explicit operator bool() const { return get() != nullptr; }
  bool same_as(const NodeHandle& o) const { return cell_ == o.cell_; }

 private:
  friend class Node;
  struct Cell {
    Node* node;
  };
  explicit NodeHandle(std::shared_ptr<Cell> c) : cell_(std::move(c)) {}
  std::shared_ptr<Cell> cell_;
};

// A one-touch-at-a-time listener. began returns whether the node takes the touch; the node
// that takes it alone receives its moves and its end.
struct TouchListener {
  std::function<bool(const Touch&)> began;
  std::function<void(const Touch&)> moved;
  std::function<void(const Touch&)> ended;
  std::function<void(const Touch&)> cancelled;
};

class Node {
 public:
  explicit Node(Director& director);
  virtual ~Node();
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  static std::unique_ptr<Node> create(Director& director) {
    return std::make_unique<Node>(director);
  }

  Director& director() const { return *director_; }
  NodeHandle handle() const { return NodeHandle(cell_); }

  // --- tree ---------------------------------------------------------------------------
  Node* add_child(std::unique_ptr<Node> child, int z_order = 0);
  template <class T>
  T* add_child(std::unique_ptr<T> child, int z_order = 0) {
    T* raw = child.get();
    add_child(std::unique_ptr<Node>(std::move(child)), z_order);
    return raw;
  }
  // Detaches the node now; it is destroyed at the end of the frame.
  void remove_from_parent();
  void remove_child(Node* child);
  void remove_all_children();
  Node* parent() const { return parent_; }
  // In draw order (z, then order of adding).
  const std::vector<std::unique_ptr<Node>>& children() const;
  Node* child_by_tag(int tag) const;
  // The scene at the root of this node's tree, or null.
  Scene* scene() const;
  // Whether the node is in the director's running scene (and that scene is not being
  // replaced). Only running nodes get actions, timers, updates and events. A flag kept on
  // attach and detach and when scenes change, so asking costs nothing.
  bool is_running() const { return running_; }

  // --- properties ---------------------------------------------------------------------
  Vec2 position() const { return position_; }
  void set_position(Vec2 p) { position_ = p; }
  void set_position(float x, float y) { position_ = {x, y}; }
  Vec2 anchor_point() const { return anchor_; }
  void set_anchor_point(Vec2 a) { anchor_ = a; }
  Size content_size() const { return content_size_; }
  void set_content_size(Size s) { content_size_ = s; }
  // When set, the position is that of the node's bottom-left corner, while scale and
  // rotation still turn about the anchor (layers, scenes).
  bool ignores_anchor_for_position() const { return ignore_anchor_; }
  void set_ignore_anchor_for_position(bool on) { ignore_anchor_ = on; }

  float scale_x() const { return scale_x_; }
  float scale_y() const { return scale_y_; }
  float scale() const { return scale_x_; }
  void set_scale(float s) { scale_x_ = scale_y_ = s; }
  void set_scale(float sx, float sy) { scale_x_ = sx, scale_y_ = sy; }
  void set_scale_x(float s) { scale_x_ = s; }
  void set_scale_y(float s) { scale_y_ = s; }
  float rotation() const { return rotation_; }
  void set_rotation(float degrees) { rotation_ = degrees; }

  uint8_t opacity() const { return opacity_; }
  void set_opacity(uint8_t o) { opacity_ = o; }
  Color3B color() const { return color_; }
  void set_color(Color3B c) { color_ = c; }
  bool is_visible() const { return visible_; }
  void set_visible(bool v) { visible_ = v; }

  int z_order() const { return z_order_; }
  void set_z_order(int z);
  int tag() const { return tag_; }
  void set_tag(int t) { tag_ = t; }
  const std::string& name() const { return name_; }
  void set_name(std::string n) { name_ = std::move(n); }

  // --- geometry -----------------------------------------------------------------------
  Affine node_to_parent_transform() const;
  Affine node_to_world_transform() const;
  Vec2 convert_to_node_space(Vec2 world) const;
  Vec2 convert_to_world_space(Vec2 local) const;
  // The axis-aligned box of the content rectangle after anchor, scale and rotation, in the
  // parent's space. Scaled to 0, it is a point at the node's position.
  Rect bounding_box() const;
  // The same box taken through every ancestor up to `ancestor` (exclusive): the box in that
  // ancestor's own space. Null, or a node that is not an ancestor, means world space. Boxes of
  // nodes under different parents are compared in one common space this way.
  Rect bounding_box_in(const Node* ancestor) const;
  Rect world_bounding_box() const { return bounding_box_in(nullptr); }
  // This node's transform into `ancestor`'s space (world space when it is null or not one).
  Affine node_to_ancestor_transform(const Node* ancestor) const;

  // --- actions ------------------------------------------------------------------------
  // The action starts on the next frame update, never inside the call.
  Action* run_action(std::unique_ptr<Action> action);
  void stop_all_actions();
  // Stops the actions of this node and of every descendant: a subtree put away for good.
  void stop_all_actions_in_tree();
  void stop_action(Action* action);
  int running_action_count() const;

  // --- timers -------------------------------------------------------------------------
  // A one-shot timer: fn(dt) runs once, `delay` seconds from now. Arming a key that is
  // already armed and has not run yet changes nothing.
  void schedule_once(const std::string& key, float delay, std::function<void(float)> fn);
  void unschedule(const std::string& key);
  bool is_scheduled(const std::string& key) const;
  // A one-shot timer that calls a member function of this node's class; the method itself is
  // the key, so arming it again before it ran changes nothing:
  //   schedule_once(&level_screen::particle, 0.1f);
  template <class T>
  void schedule_once(void (T::*method)(float), float delay) {
    T* self = dynamic_cast<T*>(this);
    if (!self) return;
    schedule_once(method_key(method), delay, [self, method](float dt) { (self->*method)(dt); });
  }
  template <class T>
  void unschedule(void (T::*method)(float)) {
    unschedule(method_key(method));
  }
  template <class T>
  bool is_scheduled(void (T::*method)(float)) const {
    return is_scheduled(method_key(method));
  }
  // update(dt) every frame while the node runs.
  void schedule_update();
  void unschedule_update();
  virtual void update(float /*dt*/) {}

  // --- input --------------------------------------------------------------------------
  void set_touch_listener(TouchListener listener);
  void clear_touch_listener();
  const TouchListener* touch_listener() const { return touch_listener_.get(); }
  // Shared, so that dispatch can hold on to it while a handler replaces it.
  const std::shared_ptr<const TouchListener>& shared_touch_listener() const {
    return touch_listener_;
  }
  // Key handling: while on, key events reach on_key_released / on_key_pressed.
  void set_keyboard_enabled(bool on);
  bool keyboard_enabled() const { return keyboard_enabled_; }
  virtual void on_key_pressed(int /*key_code*/) {}
  virtual void on_key_released(int /*key_code*/) {}

  // --- drawing ------------------------------------------------------------------------
  virtual void visit(RenderDevice& device, const Affine& parent_world);
  virtual void draw(RenderDevice& /*device*/, const Affine& /*world*/) {}

  // Calls fn for this node and every descendant, in draw order.
  void walk_in_draw_order(const std::function<void(Node&)>& fn);
  // Where the node comes in drawing order among the nodes of its tree: true when `a` is drawn
  // before `b`. Walks up from both nodes only (nothing else of the tree).
  static bool draws_before(const Node& a, const Node& b);

 private:
  friend class Director;
  friend class Scheduler;
  friend class EventDispatcher;
  void sort_children() const;
  // Marks the node and its subtree as running or not (attach, detach, scene changes).
  void set_running_tree(bool on);
  // The bytes of a member-function pointer make a key no string key can collide with
  // (string keys are text; these start with a NUL).
  template <class M>
  static std::string method_key(M method) {
    std::string key(1, '\0');
    key.append(reinterpret_cast<const char*>(&method), sizeof method);
    return key;
  }

  Director* director_;
  std::shared_ptr<NodeHandle::Cell> cell_;
  Node* parent_ = nullptr;
  mutable std::vector<std::unique_ptr<Node>> children_;
  mutable bool children_dirty_ = false;
  unsigned arrival_ = 0;
  unsigned next_arrival_ = 0;

  Vec2 position_;
  Vec2 anchor_{0, 0};
  Size content_size_;
  bool ignore_anchor_ = false;
  float scale_x_ = 1, scale_y_ = 1;
  float rotation_ = 0;
  uint8_t opacity_ = 255;
  Color3B color_;
  bool visible_ = true;
  int z_order_ = 0;
  int tag_ = -1;
  std::string name_;

  std::shared_ptr<const TouchListener> touch_listener_;
  bool keyboard_enabled_ = false;
  bool running_ = false;
  bool update_scheduled_ = false;  // kept by the scheduler: its update list holds the node
  bool in_dispatch_list_ = false;  // kept by the event dispatcher
};

}  // namespace engine
