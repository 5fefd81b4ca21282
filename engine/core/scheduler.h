// Frame-time bookkeeping for the director: the running actions of every node, one-shot
// timers and per-frame updates. Entries refer to their node by handle, so an entry whose
// node is gone does nothing and is dropped; a node that is not running (not in the running
// scene) is paused.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/action.h"
#include "engine/core/node.h"

namespace engine {

class ActionManager {
 public:
  Action* add(Node& node, std::unique_ptr<Action> action);
  void remove_all(const Node& node);
  void remove(const Node& node, Action* action);
  int count(const Node& node) const;
  // Steps every action whose node runs; actions added during the update wait a frame.
  void update(double dt);

 private:
  struct Entry {
    NodeHandle node;
    std::unique_ptr<Action> action;
    bool started = false;
    bool dead = false;
  };
  // Held by value, walked by index: an action's step may add another (the vector grows).
  std::vector<Entry> entries_;
  bool any_dead_ = false;
};

class Scheduler {
 public:
  // Timers are due at now() + delay. Arming a key already armed on the node does nothing.
  void schedule_once(Node& node, const std::string& key, double delay,
                     std::function<void(float)> fn);
  void unschedule(const Node& node, const std::string& key);
  bool is_scheduled(const Node& node, const std::string& key) const;
  void schedule_update(Node& node);
  void unschedule_update(Node& node);

  double now() const { return now_; }
  // Moves the clock to `now` and runs the timers that are due, in due order (ties in arming
  // order), then the per-frame updates.
  void update(double now, float dt);
  size_t timer_count() const { return timers_.size(); }

 private:
  struct Timer {
    NodeHandle node;
    std::string key;
    double due;
    uint64_t seq;
    std::function<void(float)> fn;
    double armed_at;
  };
  struct Due {
    double due;
    uint64_t seq;
  };
  std::vector<Timer> timers_;
  std::vector<Due> due_;  // kept between frames, so a frame allocates nothing
  // Nodes with per-frame updates; an unscheduled one leaves an empty handle until the walk
  // is over, so nothing is copied or shifted while the updates run.
  std::vector<NodeHandle> updates_;
  bool updates_have_gaps_ = false;
  double now_ = 0;
  uint64_t next_seq_ = 0;
};

}  // namespace engine
