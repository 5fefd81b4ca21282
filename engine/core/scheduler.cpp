#include "engine/core/scheduler.h"

#include <algorithm>

namespace engine {

namespace {
constexpr double kTimeEpsilon = 1e-6;
}

Action* ActionManager::add(Node& node, std::unique_ptr<Action> action) {
  if (!action) return nullptr;
  Action* raw = action.get();
  auto e = std::make_unique<Entry>();
  e->node = node.handle();
  e->action = std::move(action);
  entries_.push_back(std::move(e));
  return raw;
}

void ActionManager::remove_all(const Node& node) {
  NodeHandle h = node.handle();
  for (auto& e : entries_)
    if (e->node.same_as(h)) e->dead = true;
}

void ActionManager::remove(const Node& node, Action* action) {
  NodeHandle h = node.handle();
  for (auto& e : entries_)
    if (e->node.same_as(h) && e->action.get() == action) e->dead = true;
}

int ActionManager::count(const Node& node) const {
  NodeHandle h = node.handle();
  int n = 0;
  for (const auto& e : entries_)
    if (!e->dead && e->node.same_as(h) && !e->action->is_done()) ++n;
  return n;
}

void ActionManager::update(double dt) {
  // Only the entries that exist now; an action started during this update waits a frame.
  size_t count = entries_.size();
  for (size_t i = 0; i < count; ++i) {
    Entry* e = entries_[i].get();
    if (e->dead) continue;
    Node* node = e->node.get();
    if (!node) {
      e->dead = true;
      continue;
    }
    if (!node->is_running()) continue;
    if (!e->started) {
      e->started = true;
      e->action->start(*node);
    }
    e->action->step(dt);
    if (e->action->is_done()) e->dead = true;
  }
  std::erase_if(entries_, [](const std::unique_ptr<Entry>& e) { return e->dead; });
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
  NodeHandle h = node.handle();
  for (const auto& u : updates_)
    if (u.same_as(h)) return;
  updates_.push_back(h);
}

void Scheduler::unschedule_update(const Node& node) {
  NodeHandle h = node.handle();
  std::erase_if(updates_, [&](const NodeHandle& u) { return u.same_as(h); });
}

void Scheduler::update(double now, float dt) {
  now_ = now;
  std::erase_if(timers_, [](const Timer& t) { return !t.node; });

  // The timers due now, in due order, ties in arming order. Timers armed while these run
  // are due a frame later at the earliest.
  std::vector<Timer> due;
  for (const Timer& t : timers_) {
    Node* n = t.node.get();
    if (n && n->is_running() && t.due <= now_ + kTimeEpsilon) due.push_back(t);
  }
  std::sort(due.begin(), due.end(), [](const Timer& a, const Timer& b) {
    if (a.due != b.due) return a.due < b.due;
    return a.seq < b.seq;
  });
  for (Timer& t : due) {
    // Skip a timer that an earlier one in this batch cancelled, or whose scene went away.
    auto it = std::find_if(timers_.begin(), timers_.end(),
                           [&](const Timer& x) { return x.seq == t.seq; });
    if (it == timers_.end()) continue;
    timers_.erase(it);
    Node* n = t.node.get();
    if (!n || !n->is_running()) continue;
    t.fn(static_cast<float>(now_ - t.armed_at));
  }

  std::erase_if(updates_, [](const NodeHandle& u) { return !u; });
  std::vector<NodeHandle> updates = updates_;
  for (const NodeHandle& u : updates) {
    Node* n = u.get();
    if (n && n->is_running()) n->update(dt);
  }
}

}  // namespace engine
