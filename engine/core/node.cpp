/*
 * Keeps the node tree: ownership, draw order, transforms and drawing. Children live in one vector
 * that is sorted only when its order is needed and a dirty flag is set. Attaching or detaching a
 * subtree updates its running flags and notifies the director, which also takes over removed
 * nodes. Transforms are composed up the parent chain on request and are not cached. Actions,
 * timers and input registration are passed on to the director's services together with this node.
 */
#include "engine/core/node.h"

#include <algorithm>

#include "engine/core/director.h"

namespace engine {

Node::Node(Director& director)
    : director_(&director), cell_(std::make_shared<NodeHandle::Cell>(NodeHandle::Cell{this})) {}

Node::~Node() {
  // Every handle to this node shares the cell, so this one write makes them all read null.
  cell_->node = nullptr;
  // Children go first, while this node is still whole.
  children_.clear();
}

Node* Node::add_child(std::unique_ptr<Node> child, int z_order) {
  if (!child) return nullptr;
  Node* raw = child.get();
  raw->parent_ = this;
  raw->z_order_ = z_order;
  // Numbers are handed out per parent and rank siblings of equal z; a node that is removed and
  // added again gets a new one and goes behind its equals.
  raw->arrival_ = next_arrival_++;
  children_.push_back(std::move(child));
  children_dirty_ = true;
  // A subtree built while detached gets its flags here, when its top joins a running parent.
  if (running_) raw->set_running_tree(true);
  director_->tree_changed();
  return raw;
}

void Node::remove_from_parent() {
  // A root or detached node has no parent, so the call does nothing.
  if (parent_) parent_->remove_child(this);
}

void Node::remove_child(Node* child) {
  auto it = std::find_if(children_.begin(), children_.end(),
                         [child](const std::unique_ptr<Node>& c) { return c.get() == child; });
  if (it == children_.end()) return;
  // Ownership leaves the vector before the slot is erased; erasing a slot that still owned the
  // child would destroy it on the spot.
  std::unique_ptr<Node> owned = std::move(*it);
  children_.erase(it);
  // Without this, a detached node awaiting destruction would still climb into its old tree for its
  // scene and world transform.
  owned->parent_ = nullptr;
  owned->set_running_tree(false);
  director_->tree_changed();
  director_->retire(std::move(owned));
}

void Node::remove_all_children() {
  // The whole list is taken out first, so this node already has no children while they are being
  // detached and retired.
  std::vector<std::unique_ptr<Node>> gone = std::move(children_);
  children_.clear();
  for (auto& c : gone) {
    c->parent_ = nullptr;
    c->set_running_tree(false);
    director_->retire(std::move(c));
  }
  director_->tree_changed();
}

void Node::set_running_tree(bool on) {
  running_ = on;
  for (auto& c : children_)
    c->set_running_tree(on);
}

void Node::sort_children() const {
  if (!children_dirty_) return;
  std::stable_sort(children_.begin(), children_.end(),
                   [](const std::unique_ptr<Node>& a, const std::unique_ptr<Node>& b) {
                     // Children added with z 1, 0, 1 end up as the second, the first, the third.
                     if (a->z_order_ != b->z_order_) return a->z_order_ < b->z_order_;
                     return a->arrival_ < b->arrival_;
                   });
  children_dirty_ = false;
}

const std::vector<std::unique_ptr<Node>>& Node::children() const {
  sort_children();
  return children_;
}

Node* Node::child_by_tag(int tag) const {
  // Looks at direct children only and does not sort first, so among duplicate tags the winner
  // depends on the vector's current order.
  for (const auto& c : children_)
    if (c->tag_ == tag) return c.get();
  return nullptr;
}

void Node::set_z_order(int z) {
  if (z == z_order_) return;
  z_order_ = z;
  if (parent_) {
    // The arrival number is kept, so a node moved to z 2 and back to 0 regains its old place among
    // its equals.
    parent_->children_dirty_ = true;
    director_->tree_changed();
  }
}

Scene* Node::scene() const {
  const Node* n = this;
  while (n->parent_)
    n = n->parent_;
  // Null when the topmost node is not a Scene, as in a subtree not yet attached to one.
  return dynamic_cast<Scene*>(const_cast<Node*>(n));
}

// Lifts the deeper node to the other's depth, then climbs with both until they are siblings; the
// order of those two siblings decides for a and b.
bool Node::draws_before(const Node& a, const Node& b) {
  if (&a == &b) return false;
  auto depth = [](const Node* n) {
    int d = 0;
    for (; n->parent_; n = n->parent_)
      ++d;
    return d;
  };
  int da = depth(&a), db = depth(&b);
  const Node* x = &a;
  const Node* y = &b;
  const Node* below_x = nullptr;  // the child of x on the way to a
  const Node* below_y = nullptr;
  // With a at depth 3 and b at depth 1, x climbs two steps, and below_x ends as the child of the
  // node at b's depth.
  for (; da > db; --da)
    below_x = x, x = x->parent_;
  for (; db > da; --db)
    below_y = y, y = y->parent_;
  if (x == y) {
    // One is an ancestor of the other: a parent draws after its children of negative z and
    // before the others.
    if (below_y) return below_y->z_order_ >= 0;  // a is b's ancestor
    return below_x->z_order_ < 0;                // b is a's ancestor
  }
  // Equal depths make both sides reach their roots together, so for separate trees the loop stops
  // with both parents null.
  while (x->parent_ != y->parent_)
    x = x->parent_, y = y->parent_;
  if (!x->parent_) return x < y;  // two trees: any fixed order
  if (x->z_order_ != y->z_order_) return x->z_order_ < y->z_order_;
  return x->arrival_ < y->arrival_;
}

Affine Node::node_to_parent_transform() const {
  float ax = anchor_.x * content_size_.width;
  float ay = anchor_.y * content_size_.height;
  float px = position_.x, py = position_.y;
  // Moves the anchor's target by the anchor offset, so that an unscaled, unrotated node has its
  // corner exactly at its position.
  if (ignore_anchor_) {
    px += ax;
    py += ay;
  }
  // translate(p) * rotate * scale * translate(-anchor)
  Affine r = Affine::rotation(rotation_);
  Affine m{r.a * scale_x_, r.b * scale_x_, r.c * scale_y_, r.d * scale_y_, 0, 0};
  // Picks the translation that lands the anchor on (px, py). A 100 by 50 node anchored at its
  // centre, at (200, 100) with scale 2, gets tx = 200 - 2 * 50 = 100 and ty = 100 - 2 * 25 = 50,
  // so it spans 100 to 300 and 50 to 150.
  m.tx = px - (m.a * ax + m.c * ay);
  m.ty = py - (m.b * ax + m.d * ay);
  return m;
}

Affine Node::node_to_world_transform() const {
  Affine m = node_to_parent_transform();
  // Each ancestor multiplies from the left, because the right-hand transform is applied first.
  for (const Node* p = parent_; p; p = p->parent_)
    m = p->node_to_parent_transform() * m;
  return m;
}

Vec2 Node::convert_to_node_space(Vec2 world) const {
  // If a zero scale makes the transform non-invertible, inverse() returns all zeros and every
  // point maps to (0, 0).
  return node_to_world_transform().inverse().apply(world);
}

Vec2 Node::convert_to_world_space(Vec2 local) const {
  return node_to_world_transform().apply(local);
}

Rect Node::bounding_box() const {
  return node_to_parent_transform().apply(Rect{{0, 0}, content_size_});
}

Affine Node::node_to_ancestor_transform(const Node* ancestor) const {
  Affine m = node_to_parent_transform();
  for (const Node* p = parent_; p && p != ancestor; p = p->parent_)
    m = p->node_to_parent_transform() * m;
  return m;
}

Rect Node::bounding_box_in(const Node* ancestor) const {
  return node_to_ancestor_transform(ancestor).apply(Rect{{0, 0}, content_size_});
}

Action* Node::run_action(std::unique_ptr<Action> action) {
  return director_->actions().add(*this, std::move(action));
}

void Node::stop_all_actions() {
  director_->actions().remove_all(*this);
}

void Node::stop_all_actions_in_tree() {
  stop_all_actions();
  for (auto& c : children_)
    c->stop_all_actions_in_tree();
}

void Node::stop_action(Action* action) {
  director_->actions().remove(*this, action);
}

int Node::running_action_count() const {
  return director_->actions().count(*this);
}

void Node::schedule_once(const std::string& key, float delay, std::function<void(float)> fn) {
  director_->scheduler().schedule_once(*this, key, delay, std::move(fn));
}

void Node::unschedule(const std::string& key) {
  director_->scheduler().unschedule(*this, key);
}

bool Node::is_scheduled(const std::string& key) const {
  return director_->scheduler().is_scheduled(*this, key);
}

void Node::schedule_update() {
  director_->scheduler().schedule_update(*this);
}

void Node::unschedule_update() {
  director_->scheduler().unschedule_update(*this);
}

void Node::set_touch_listener(TouchListener listener) {
  touch_listener_ = std::make_shared<const TouchListener>(std::move(listener));
  director_->events().watch(*this);
}

void Node::clear_touch_listener() {
  touch_listener_.reset();
  director_->tree_changed();
}

void Node::set_keyboard_enabled(bool on) {
  // Repeating the current value reaches neither the dispatcher nor the director.
  if (on == keyboard_enabled_) return;
  keyboard_enabled_ = on;
  if (on)
    director_->events().watch(*this);
  else
    director_->tree_changed();
}

void Node::visit(RenderDevice& device, const Affine& parent_world) {
  // Returning here hides the descendants too, whatever their own visibility.
  if (!visible_) return;
  Affine world = parent_world * node_to_parent_transform();
  sort_children();
  size_t i = 0;
  // Index loop: a child may be added while drawing (never removed: removal is deferred).
  for (; i < children_.size() && children_[i]->z_order_ < 0; ++i)
    children_[i]->visit(device, world);
  // Sorting put negative z first, so children at -1, 0 and 2 draw as -1, this node, 0, 2.
  draw(device, world);
  for (; i < children_.size(); ++i)
    children_[i]->visit(device, world);
}

// Unlike visit, this ignores visibility, so hidden nodes and their subtrees are reported too.
void Node::walk_in_draw_order(const std::function<void(Node&)>& fn) {
  sort_children();
  size_t i = 0;
  for (; i < children_.size() && children_[i]->z_order_ < 0; ++i)
    children_[i]->walk_in_draw_order(fn);
  fn(*this);
  for (; i < children_.size(); ++i)
    children_[i]->walk_in_draw_order(fn);
}

}  // namespace engine
