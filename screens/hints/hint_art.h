// The pictures of the guiding hints, drawn from plain coloured triangles (no image files, so
// no asset can go missing and no texture is loaded on the game's behalf): a soft glow round a
// tool's icon, a pointing hand, a tick, a ring round a thumbnail, and the celebration's
// confetti and "well done" badge. Everything is in points of the screen layer's space
// (origin bottom left, y up); a Mesh collects the triangles of one frame.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/core/render_device.h"

namespace salon::hint_art {

class Mesh {
 public:
  void clear() { vertices_.clear(); }
  bool empty() const { return vertices_.empty(); }
  const std::vector<engine::Vertex>& vertices() const { return vertices_; }
  // Maps every point through `m` (from the layer's space to the world's).
  void transform(const engine::Affine& m) {
    for (engine::Vertex& v : vertices_)
      v.position = m.apply(v.position);
  }

  void triangle(engine::Vec2 a, engine::Vec2 b, engine::Vec2 c, engine::Color4B ca,
                engine::Color4B cb, engine::Color4B cc);
  // A four-cornered shape, corners in order round it.
  void quad(engine::Vec2 a, engine::Vec2 b, engine::Vec2 c, engine::Vec2 d, engine::Color4B col);
  // An ellipse of radii (rx, ry), `inner` at its centre shading to `outer` at its edge.
  void disc(engine::Vec2 centre, float rx, float ry, engine::Color4B inner, engine::Color4B outer);
  // The band between two ellipses, each edge its own colour.
  void band(engine::Vec2 centre, engine::Vec2 r_in, engine::Vec2 r_out, engine::Color4B c_in,
            engine::Color4B c_out);
  // A stroke from a to b, `radius` thick on each side, with round ends.
  void capsule(engine::Vec2 a, engine::Vec2 b, float radius, engine::Color4B col);
  // A star of `points` points between the radii, turned by `turn` degrees.
  void star(engine::Vec2 centre, int points, float r_out, float r_in, float turn,
            engine::Color4B col);

 private:
  std::vector<engine::Vertex> vertices_;
};

// A colour with its opacity multiplied by `fade` (0..1).
engine::Color4B faded(engine::Color4B c, float fade);

// The glow round a live tool's icon box; `pulse` 0..1 is how bright it is now.
void glow(Mesh& mesh, const engine::Rect& icon, float pulse);
// A pointing hand whose fingertip is at `tip`, at opacity `fade`; `press` 0..1 rings the spot
// under the finger as if it tapped there.
void hand(Mesh& mesh, engine::Vec2 tip, float fade, float press);
// A small green disc with a white tick, centred on `at`.
void tick(Mesh& mesh, engine::Vec2 at, float size);
// A golden ring round a box (the worn item's thumbnail).
void ring(Mesh& mesh, const engine::Rect& box);
// The celebration `t` seconds in (0..kCelebrationSeconds) round `centre`: confetti thrown up
// and falling, and a rosette with a tick that pops up in the middle.
inline constexpr float kCelebrationSeconds = 1.5f;
void celebration(Mesh& mesh, engine::Vec2 centre, float t);

}  // namespace salon::hint_art
