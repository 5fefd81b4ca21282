// Driving a spa screen with world-space touches: pick a tool up from its panel icon, move it
// so that its working box (hit marker or own box) lands on a target, release it.
#pragma once

#include <ostream>

#include "game_world.h"

namespace engine {
// Points in failure messages as numbers, not bytes.
inline void PrintTo(const Vec2& p, std::ostream* os) {
  *os << "(" << p.x << ", " << p.y << ")";
}
}  // namespace engine

namespace salon::testing {

struct SpaDriver {
  GameWorld& w;

  // The centre of a node as drawn, in world points.
  static engine::Vec2 centre(const engine::Node* node) {
    return node->convert_to_world_space(
        {node->content_size().width / 2, node->content_size().height / 2});
  }
  void down_on(const engine::Node* icon) {
    engine::Vec2 p = centre(icon);
    w.down(p.x, p.y);
  }
  void move(engine::Vec2 p) { w.director->events().touch_move(w.director->convert_to_ui(p)); }
  // One move with a frame after it, so that actions started by it advance.
  void move_frame(engine::Vec2 p) {
    move(p);
    w.frames(1);
  }
  // The finger spot that puts a box that follows the in-hand sprite at `offset` onto `target`.
  static engine::Vec2 finger_for(const engine::Node* target, engine::Vec2 offset = {}) {
    engine::Vec2 t = centre(target);
    return {t.x - offset.x, t.y - offset.y};
  }
  void up(engine::Vec2 p = {700, 900}) {
    w.up(p.x, p.y);
    w.frames(1);
  }
};

// A game world that runs one spa screen, `s`, and plays it with whole touches: each step of
// a touch is followed by one frame.
template <class S>
struct SpaWorld : GameWorld {
  using Screen = S;
  SpaWorld() {
    run<S>();
    frames(1);
    s = screen<S>();
  }
  S& screen_ref() { return *s; }
  // Touches down on the middle of a node where it is drawn now.
  engine::Vec2 press(const engine::Node* node) {
    engine::Vec2 p = SpaDriver::centre(node);
    down(p.x, p.y);
    frames(1);
    return p;
  }
  // Picks up the live step's tool.
  void pick() { press(s->steps[s->tool_needto_use - 1].icon); }
  void move(engine::Vec2 p) {
    director->events().touch_move(director->convert_to_ui(p));
    frames(1);
  }
  void release(engine::Vec2 p) {
    up(p.x, p.y);
    frames(1);
  }

  S* s = nullptr;
};

}  // namespace salon::testing
