// Actions change a node's properties over time. They advance only in the frame update (never
// inside the handler that started them); the "to" actions and move-by take their start value
// the first time they run, and every action ends exactly on its target value, so a goal test
// can compare exact values. Several actions may drive one property at once.
//
// Durations are seconds; angles degrees, clockwise; positions points in the parent's space.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/geometry.h"

namespace engine {

class Node;

class Action {
 public:
  virtual ~Action() = default;
  // Actions are small and short-lived (a tool's every move may start a few): they come from
  // free lists by size rather than the general heap, so that a touch allocates nothing once
  // the game has warmed up.
  static void* operator new(std::size_t size);
  static void operator delete(void* p, std::size_t size) noexcept;
  // Called once, on the first frame the action runs; captures start values.
  virtual void start(Node& target) { target_ = &target; }
  // Advances by dt seconds and returns the part of dt left over after the action ended
  // (0 while it still runs), so that a sequence can hand it to its next part.
  virtual double step(double dt) = 0;
  virtual bool is_done() const = 0;
  virtual double duration() const { return 0; }
  // A fresh copy that has not run yet.
  virtual std::unique_ptr<Action> clone() const = 0;
  Node* target() const { return target_; }

 protected:
  Node* target_ = nullptr;
};

// An action spread over a duration; update(t) is told the progress t in 0..1.
class IntervalAction : public Action {
 public:
  explicit IntervalAction(double duration) : duration_(duration < 0 ? 0 : duration) {}
  void start(Node& target) override;
  double step(double dt) override;
  bool is_done() const override { return done_; }
  double duration() const override { return duration_; }
  virtual void update(float t) = 0;

 private:
  double duration_;
  double elapsed_ = 0;
  bool done_ = false;
};

// The actions the game uses. Each returns a new, unstarted action.
std::unique_ptr<IntervalAction> move_to(double duration, Vec2 target);
std::unique_ptr<IntervalAction> move_by(double duration, Vec2 delta);
std::unique_ptr<IntervalAction> scale_to(double duration, float scale);
std::unique_ptr<IntervalAction> scale_to(double duration, float scale_x, float scale_y);
// Turns the short way round to the target angle.
std::unique_ptr<IntervalAction> rotate_to(double duration, float degrees);
std::unique_ptr<IntervalAction> rotate_by(double duration, float degrees);
std::unique_ptr<IntervalAction> fade_to(double duration, uint8_t opacity);
std::unique_ptr<IntervalAction> delay_time(double duration);
std::unique_ptr<Action> show();
std::unique_ptr<Action> hide();
std::unique_ptr<Action> call_func(std::function<void()> fn);
// Parts one after another; a part of length 0 finishes on the frame it starts.
std::unique_ptr<Action> sequence(std::vector<std::unique_ptr<Action>> parts);
template <class... A>
std::unique_ptr<Action> sequence(std::unique_ptr<A>... parts) {
  std::vector<std::unique_ptr<Action>> v;
  (v.push_back(std::move(parts)), ...);
  return sequence(std::move(v));
}
std::unique_ptr<Action> repeat_forever(std::unique_ptr<Action> action);
// Overshoot easing: f(t) = u^2((s+1)u + s) + 1, u = t - 1, s = 1.70158.
std::unique_ptr<IntervalAction> ease_back_out(std::unique_ptr<IntervalAction> inner);
// Back easing on both halves with s = 1.70158 x 1.525.
std::unique_ptr<IntervalAction> ease_back_in_out(std::unique_ptr<IntervalAction> inner);
// Shows each image for `delay` seconds on a sprite; the last one stays. With `deltas` (the
// name of a deltas file beside the images, engine/core/frame_deltas.h) only the first image is
// decoded and each later one is rebuilt from it by the pixels that change; a deltas file that
// is missing or does not fit the images is passed over with one warning, and the images are
// decoded one by one as without it.
std::unique_ptr<IntervalAction> animate(std::vector<std::string> frames, double delay,
                                        std::string deltas = "");

// The easing curves themselves, for tests and for anyone easing by hand.
float ease_back_out_curve(float t);
float ease_back_in_out_curve(float t);

}  // namespace engine
