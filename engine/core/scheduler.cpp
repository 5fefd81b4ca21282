#include "engine/core/scheduler.h"

#include <algorithm>

namespace engine {

namespace {
constexpr double kTimeEpsilon = 1e-6;
}

Action* ActionManager::add(Node& node, std::unique_ptr<Action> action) {
  if (!action) return nullptr;
  Action* raw = action.get();
  entries_.push_back(Entry{node.handle(), std::move(action)});
  return raw;
}

void ActionManager::remove_all(const Node& node) {
  NodeHandle h = node.handle();
  for (auto& e : entries_)
    if (e.node.same_as(h)) e.dead = any_dead_ = true;
}

void ActionManager::remove(const Node& node, Action* action) {
  NodeHandle h = node.handle();
  for (auto& e : entries_)
    if (e.node.same_as(h) && e.action.get() == action) e.dead = any_dead_ = true;
}

int ActionManager::count(const Node& node) const {
  NodeHandle h = node.handle();
  int n = 0;
  for (const auto& e : entries_)
    if (!e.dead && e.node.same_as(h) && !e.action->is_done()) ++n;
  return n;
}

void ActionManager::update(double dt) {
  // Only the entries that exist now; an action started during this update waits a frame.
  size_t count = entries_.size();
  for (size_t i = 0; i < count; ++i) {
    if (entries_[i].dead) continue;
    Node* node = entries_[i].node.get();
    if (!node) {
      entries_[i].dead = any_dead_ = true;
      continue;
    }
    if (!node->is_running()) continue;
    // The action itself stays put while the vector may grow under it.
    Action* action = entries_[i].action.get();
    if (!entries_[i].started) {
      entries_[i].started = true;
      action->start(*node);
    }
    action->step(dt);
    if (action->is_done()) entries_[i].dead = any_dead_ = true;
  }
  if (any_dead_) {
    std::erase_if(entries_, [](const Entry& e) { return e.dead; });
    any_dead_ = false;
  }
}

void Scheduler::schedule_once(Node& node, const std::string& key, double delay,
                              std::function<void(float)> fn) {
  if (is_scheduled(node, key)) return;
  timers_.push_back(Timer{node.handle(), key, now_ + delay, next_seq_++, std::move(fn), now_});
}

void Scheduler::unschedule(const Node& node, const std::string& key) {
  NodeHandle h = node.handle();
  std::erase_if(timers_, [&](const Timer& t) { return t.node.same_as(h) && t.key == key; });
}

bool Scheduler::is_scheduled(const Node& node, const std::string& key) const {
  NodeHandle h = node.handle();
  return std::any_of(timers_.begin(), timers_.end(),
                     [&](const Timer& t) { return t.node.same_as(h) && t.key == key; });
}

void Scheduler::schedule_update(Node& node) {
  if (node.update_scheduled_) return;
  node.update_scheduled_ = true;
  updates_.push_back(node.handle());
}

void Scheduler::unschedule_update(Node& node) {
  if (!node.update_scheduled_) return;
  node.update_scheduled_ = false;
  NodeHandle h = node.handle();
  for (auto& u : updates_)
    if (u.same_as(h)) {
      u = NodeHandle();
      updates_have_gaps_ = true;
      break;
    }
}

void Scheduler::update(double now, float dt) {
  now_ = now;
  std::erase_if(timers_, [](const Timer& t) { return !t.node; });

  // The timers due now, in due order, ties in arming order. Timers armed while these run
  // are due a frame later at the earliest.
  due_.clear();
  for (const Timer& t : timers_) {
    Node* n = t.node.get();
    if (n && n->is_running() && t.due <= now_ + kTimeEpsilon) due_.push_back({t.due, t.seq});
  }
  if (!due_.empty()) {
    std::sort(due_.begin(), due_.end(), [](const Due& a, const Due& b) {
      if (a.due != b.due) return a.due < b.due;
      return a.seq < b.seq;
    });
    for (const Due& d : due_) {
      // Skip a timer that an earlier one in this batch cancelled, or whose scene went away.
      auto it = std::find_if(timers_.begin(), timers_.end(),
                             [&](const Timer& x) { return x.seq == d.seq; });
      if (it == timers_.end()) continue;
      Timer t = std::move(*it);
      timers_.erase(it);
      Node* n = t.node.get();
      if (!n || !n->is_running()) continue;
      t.fn(static_cast<float>(now_ - t.armed_at));
    }
  }

  // Nodes that ask for updates during the walk start on the next frame.
  for (size_t i = 0, count = updates_.size(); i < count; ++i) {
    Node* n = updates_[i].get();
    if (n && n->is_running()) n->update(dt);
  }
  if (updates_have_gaps_ ||
      std::any_of(updates_.begin(), updates_.end(), [](const NodeHandle& u) { return !u; })) {
    std::erase_if(updates_, [](const NodeHandle& u) { return !u; });
    updates_have_gaps_ = false;
  }
}

}  // namespace engine
