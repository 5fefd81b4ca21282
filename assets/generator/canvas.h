// A small anti-aliased software canvas for the placeholder art.
//
// Pixels are RGBA, 8 bits a channel, not premultiplied. Drawing coordinates are "user" units,
// y up, mapped to pixels by  px = ox + s * x,  py = oy - s * y. By default the origin is the
// image centre and s = 1, so a shape at (0, 0) is centred in the image. Recipes for parts of the
// character switch to the game's design space (points, origin bottom left) with place_at(), so
// that an eye drawn at its design position lands where the game draws the eye.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "manifest.h"

namespace salon_art {

struct Vec {
  double x = 0, y = 0;
};

enum class Blend { kOver, kErase };

class Canvas {
 public:
  Canvas(int width, int height);

  int width() const { return w_; }
  int height() const { return h_; }
  const std::vector<uint8_t>& rgba() const { return px_; }
  std::vector<uint8_t>& rgba() { return px_; }

  // Design-space mapping: the image centre is the design point (at_x, at_y) and one design
  // point is `scale` pixels.
  void place_at(double at_x, double at_y, double scale = 1.0);
  // Maps user units so that the point `at` lands on the pixel `pixel`, `scale` pixels a unit.
  void anchor(Vec pixel, Vec at, double scale);
  // Maps user units so that (0, 0) is the image centre, `scale` pixels a unit.
  void centre_origin(double scale = 1.0);
  double scale() const { return s_; }
  // An empty canvas of the same size and the same mapping, to draw a part on a layer of its own.
  Canvas layer() const;
  Vec to_pixel(Vec p) const { return {ox_ + s_ * p.x, oy_ - s_ * p.y}; }

  void clear(Colour c);
  void vertical_gradient(Colour top, Colour bottom);

  void ellipse(Vec c, double rx, double ry, Colour col, Blend blend = Blend::kOver);
  void circle(Vec c, double r, Colour col) { ellipse(c, r, r, col); }
  void ring(Vec c, double rx, double ry, double width, Colour col);
  void round_rect(Vec c, double w, double h, double radius, Colour col, Blend blend = Blend::kOver);
  void round_rect_outline(Vec c, double w, double h, double radius, double width, Colour col);
  void capsule(Vec a, Vec b, double radius, Colour col, Blend blend = Blend::kOver);
  void polyline(const std::vector<Vec>& pts, double radius, Colour col);
  void polygon(const std::vector<Vec>& pts, Colour col, Blend blend = Blend::kOver);
  void star(Vec c, double outer, double inner, int points, double rot_deg, Colour col);
  void heart(Vec c, double size, Colour col);
  // A soft radial dot: alpha falls from the centre to zero at radius r.
  void soft_dot(Vec c, double r, Colour col, double hardness = 0.0);

  // Composites an 8-bit coverage mask (w x h, top-left at pixel x0,y0) in colour col.
  void blit_mask(const std::vector<uint8_t>& mask, int mw, int mh, int x0, int y0, Colour col);
  // Composites another canvas scaled into the pixel rectangle (x, y, w, h) (box filter).
  void draw_scaled(const Canvas& src, int x, int y, int w, int h);

 private:
  void cover(int x, int y, double coverage, Colour col, Blend blend);
  template <typename Dist>
  void fill_sdf(double minx, double miny, double maxx, double maxy, Dist dist, Colour col,
                Blend blend);

  int w_, h_;
  double ox_, oy_, s_;
  std::vector<uint8_t> px_;
};

Colour rgb(int r, int g, int b, int a = 255);
Colour mix(Colour a, Colour b, double t);
Colour lighter(Colour c, double t);  // towards white
Colour darker(Colour c, double t);   // towards black
Colour with_alpha(Colour c, double a);

}  // namespace salon_art
