// Plain geometry of the design space: points (floats, origin bottom left, y up), sizes,
// axis-aligned rectangles, colours and 2D affine transforms. Angles are degrees, clockwise.
#pragma once

#include <cstdint>

namespace engine {

struct Vec2 {
  float x = 0;
  float y = 0;

  friend Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
  friend Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
  friend Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
  friend bool operator==(Vec2 a, Vec2 b) = default;
};

struct Size {
  float width = 0;
  float height = 0;
  friend bool operator==(Size a, Size b) = default;
};

// An axis-aligned rectangle. Intersection and containment include the edges, and a
// rectangle of size 0 is a point that still meets any rectangle containing it.
struct Rect {
  Vec2 origin;
  Size size;

  float min_x() const { return origin.x; }
  float max_x() const { return origin.x + size.width; }
  float min_y() const { return origin.y; }
  float max_y() const { return origin.y + size.height; }
  Vec2 center() const { return {origin.x + size.width / 2, origin.y + size.height / 2}; }

  bool contains(Vec2 p) const {
    return p.x >= min_x() && p.x <= max_x() && p.y >= min_y() && p.y <= max_y();
  }
  bool intersects(const Rect& o) const {
    return !(o.max_x() < min_x() || o.min_x() > max_x() || o.max_y() < min_y() ||
             o.min_y() > max_y());
  }
  friend bool operator==(const Rect& a, const Rect& b) = default;
};

struct Color3B {
  uint8_t r = 255, g = 255, b = 255;
  friend bool operator==(Color3B a, Color3B b) = default;
};

struct Color4B {
  uint8_t r = 255, g = 255, b = 255, a = 255;
  friend bool operator==(Color4B a, Color4B b) = default;
};

// x' = a*x + c*y + tx ; y' = b*x + d*y + ty
struct Affine {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  // this * o: first o, then this.
  Affine operator*(const Affine& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
  }
  float determinant() const { return a * d - b * c; }
  bool invertible() const { return determinant() != 0.0f; }
  Affine inverse() const;
  // The axis-aligned box enclosing the rectangle after this transform.
  Rect apply(const Rect& r) const;

  static Affine translation(float x, float y) { return {1, 0, 0, 1, x, y}; }
  static Affine scaling(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
  // Clockwise rotation by the given degrees.
  static Affine rotation(float degrees);
};

}  // namespace engine
