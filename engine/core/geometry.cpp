#include "engine/core/geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

Affine Affine::inverse() const {
  float det = determinant();
  if (det == 0.0f) return {0, 0, 0, 0, 0, 0};
  float inv = 1.0f / det;
  Affine r{d * inv, -b * inv, -c * inv, a * inv, 0, 0};
  r.tx = -(r.a * tx + r.c * ty);
  r.ty = -(r.b * tx + r.d * ty);
  return r;
}

Rect Affine::apply(const Rect& r) const {
  Vec2 p[4] = {apply(Vec2{r.min_x(), r.min_y()}), apply(Vec2{r.max_x(), r.min_y()}),
               apply(Vec2{r.min_x(), r.max_y()}), apply(Vec2{r.max_x(), r.max_y()})};
  float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
  for (const Vec2& q : p) {
    x0 = std::min(x0, q.x);
    x1 = std::max(x1, q.x);
    y0 = std::min(y0, q.y);
    y1 = std::max(y1, q.y);
  }
  return {{x0, y0}, {x1 - x0, y1 - y0}};
}

Affine Affine::rotation(float degrees) {
  // Exact values for the quarter turns, so a sprite turned by 180 keeps an exact box.
  double rad = degrees * std::numbers::pi / 180.0;
  float s = static_cast<float>(std::sin(rad));
  float c = static_cast<float>(std::cos(rad));
  double m = std::fmod(degrees, 90.0);
  if (m == 0.0) {
    long q = std::lround(degrees / 90.0) % 4;
    if (q < 0) q += 4;
    const float cs[4] = {1, 0, -1, 0};
    const float sn[4] = {0, 1, 0, -1};
    c = cs[q];
    s = sn[q];
  }
  // Clockwise in a y-up space: (x, y) -> (x c + y s, -x s + y c).
  return {c, -s, s, c, 0, 0};
}

}  // namespace engine
