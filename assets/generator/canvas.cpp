/*
 * Rasterises antialiased shapes into a byte buffer of RGBA pixels with straight (not
 * premultiplied) alpha. Most shapes hand a signed distance function, negative inside, to fill_sdf,
 * which turns distance into coverage and passes each pixel to cover for clipping and blending.
 * Shape coordinates are in user units with y pointing up, mapped by the origin ox_, oy_ and the
 * scale s_, so the transform must be set before drawing; changing it later leaves painted pixels
 * where they are. Mask and canvas copies take pixel positions instead and ignore the transform.
 */
#include "canvas.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace salon_art {
namespace {

constexpr double kPi = 3.14159265358979323846;

double clamp01(double v) {
  return v < 0 ? 0 : (v > 1 ? 1 : v);
}

// Clamps first, so the cast cannot wrap, then rounds to nearest: 0.5 gives 128.
uint8_t to_byte(double v) {
  return static_cast<uint8_t>(clamp01(v) * 255.0 + 0.5);
}

// Projects p onto the line through a and b and clamps t to the segment, so points beyond an end
// measure to that end. When a equals b, t stays 0 and the result is the plain distance to a.
double seg_dist(Vec p, Vec a, Vec b) {
  double vx = b.x - a.x, vy = b.y - a.y;
  double wx = p.x - a.x, wy = p.y - a.y;
  double len2 = vx * vx + vy * vy;
  double t = len2 > 0 ? clamp01((wx * vx + wy * vy) / len2) : 0;
  double dx = wx - t * vx, dy = wy - t * vy;
  return std::sqrt(dx * dx + dy * dy);
}

// The axis-aligned box around a non-empty list of points: min x, min y, max x, max y.
std::array<double, 4> bounds(const std::vector<Vec>& pts) {
  std::array<double, 4> b = {pts[0].x, pts[0].y, pts[0].x, pts[0].y};
  for (const Vec& p : pts) {
    b[0] = std::min(b[0], p.x);
    b[1] = std::min(b[1], p.y);
    b[2] = std::max(b[2], p.x);
    b[3] = std::max(b[3], p.y);
  }
  return b;
}

}  // namespace

Colour rgb(int r, int g, int b, int a) {
  return Colour{r / 255.0, g / 255.0, b / 255.0, a / 255.0};
}

// Interpolates all four channels without clamping t; values outside 0 to 1 extrapolate and are
// only cut off in to_byte.
Colour mix(Colour a, Colour b, double t) {
  return Colour{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
                a.a + (b.a - a.a) * t};
}
// The white end carries c's own alpha, so only the colour moves and the transparency is kept.
Colour lighter(Colour c, double t) {
  return mix(c, Colour{1, 1, 1, c.a}, t);
}
Colour darker(Colour c, double t) {
  return mix(c, Colour{0, 0, 0, c.a}, t);
}
Colour with_alpha(Colour c, double a) {
  return Colour{c.r, c.g, c.b, a};
}

// Starts fully transparent, with the origin at the centre and one user unit per pixel.
Canvas::Canvas(int width, int height)
    : w_(width),
      h_(height),
      ox_(width / 2.0),
      oy_(height / 2.0),
      s_(1.0),
      px_(static_cast<size_t>(width) * height * 4, 0) {}

// Sets the transform so that user point (at_x, at_y) lands on the canvas centre. The y term is
// added because pixel rows grow downwards while user y grows upwards. The scale must not be zero,
// since fill_sdf divides by it.
void Canvas::place_at(double at_x, double at_y, double scale) {
  s_ = scale;
  ox_ = w_ / 2.0 - scale * at_x;
  oy_ = h_ / 2.0 + scale * at_y;
}

void Canvas::anchor(Vec pixel, Vec at, double scale) {
  s_ = scale;
  ox_ = pixel.x - scale * at.x;
  oy_ = pixel.y + scale * at.y;
}

// Returns a blank canvas of the same size and transform, so shapes drawn on it line up with this
// one; the pixels are not copied.
Canvas Canvas::layer() const {
  Canvas out(w_, h_);
  out.ox_ = ox_;
  out.oy_ = oy_;
  out.s_ = s_;
  return out;
}

void Canvas::centre_origin(double scale) {
  s_ = scale;
  ox_ = w_ / 2.0;
  oy_ = h_ / 2.0;
}

// Overwrites every pixel, alpha included, rather than blending.
void Canvas::clear(Colour c) {
  for (size_t i = 0; i < px_.size(); i += 4) {
    px_[i] = to_byte(c.r);
    px_[i + 1] = to_byte(c.g);
    px_[i + 2] = to_byte(c.b);
    px_[i + 3] = to_byte(c.a);
  }
}

void Canvas::vertical_gradient(Colour top, Colour bottom) {
  for (int y = 0; y < h_; ++y) {
    // Dividing by h_ - 1 makes the last row exactly the bottom colour; a one-row canvas takes the
    // top colour instead of dividing by zero.
    Colour c = mix(top, bottom, h_ > 1 ? y / double(h_ - 1) : 0);
    const uint8_t px[4] = {to_byte(c.r), to_byte(c.g), to_byte(c.b), to_byte(c.a)};
    uint8_t* row = &px_[static_cast<size_t>(y) * w_ * 4];
    for (int x = 0; x < w_; ++x)
      std::copy(px, px + 4, row + x * 4);
  }
}

// Blends one pixel, ignoring positions off the canvas, so callers need not clip.
void Canvas::cover(int x, int y, double coverage, Colour col, Blend blend) {
  if (x < 0 || y < 0 || x >= w_ || y >= h_ || coverage <= 0) return;
  uint8_t* p = &px_[(static_cast<size_t>(y) * w_ + x) * 4];
  if (coverage >= 1.0 && col.a >= 1.0 && blend == Blend::kOver) {
    p[0] = to_byte(col.r);
    p[1] = to_byte(col.g);
    p[2] = to_byte(col.b);
    p[3] = 255;
    return;
  }
  double da = p[3] / 255.0;
  // Erasing scales down the alpha already there and leaves the colour bytes alone: half coverage
  // with an opaque colour takes alpha 255 to 128.
  if (blend == Blend::kErase) {
    p[3] = to_byte(da * (1 - clamp01(coverage) * col.a));
    return;
  }
  double sa = clamp01(coverage) * col.a;
  double oa = sa + da * (1 - sa);
  if (oa <= 0) return;
  // Source-over for straight alpha: each colour is weighted by its alpha, then divided by the
  // combined alpha. Over an empty pixel this returns the source colour undarkened, and the check
  // above keeps oa from being a zero divisor.
  auto ch = [&](double s, uint8_t d) { return (s * sa + d / 255.0 * da * (1 - sa)) / oa; };
  p[0] = to_byte(ch(col.r, p[0]));
  p[1] = to_byte(ch(col.g, p[1]));
  p[2] = to_byte(ch(col.b, p[2]));
  p[3] = to_byte(oa);
}

// The distance function works in user units and must be negative inside. Its bounds must enclose
// the shape, because pixels outside the padded box are never tested.
template <typename Dist>
void Canvas::fill_sdf(double minx, double miny, double maxx, double maxy, Dist dist, Colour col,
                      Blend blend) {
  // Bounds arrive in user units; convert to a pixel box (y flips).
  Vec a = to_pixel({minx, maxy}), b = to_pixel({maxx, miny});
  // The two-pixel margin leaves room for the soft edge, which reaches half a pixel past the
  // outline; clamping to the canvas keeps the loops short for shapes partly outside.
  int x0 = std::max(0, static_cast<int>(std::floor(std::min(a.x, b.x))) - 2);
  int x1 = std::min(w_ - 1, static_cast<int>(std::ceil(std::max(a.x, b.x))) + 2);
  int y0 = std::max(0, static_cast<int>(std::floor(std::min(a.y, b.y))) - 2);
  int y1 = std::min(h_ - 1, static_cast<int>(std::ceil(std::max(a.y, b.y))) + 2);
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      // Pixel centre back in user units; distances scale to pixels by s_.
      Vec u{(x + 0.5 - ox_) / s_, (oy_ - (y + 0.5)) / s_};
      double d = dist(u) * s_;
      // Gives a one-pixel ramp across the edge: d = -0.5 is full coverage, 0 is half, 0.5 is none.
      cover(x, y, clamp01(0.5 - d), col, blend);
    }
  }
}

void Canvas::ellipse(Vec c, double rx, double ry, Colour col, Blend blend) {
  fill_sdf(
      c.x - rx, c.y - ry, c.x + rx, c.y + ry,
      [&](Vec p) {
        double x = p.x - c.x, y = p.y - c.y;
        // Dividing the implicit equation by its gradient length approximates the distance,
        // accurate near the outline where the ramp needs it. For a circle of radius 10, a point 11
        // from the centre gives 21/22, about 0.95 instead of 1. The gradient vanishes at the
        // centre, hence the fallback.
        double f = (x * x) / (rx * rx) + (y * y) / (ry * ry) - 1;
        double gx = 2 * x / (rx * rx), gy = 2 * y / (ry * ry);
        double g = std::sqrt(gx * gx + gy * gy);
        return g > 1e-9 ? f / g : -std::min(rx, ry);
      },
      col, blend);
}

void Canvas::ring(Vec c, double rx, double ry, double width, Colour col) {
  double hw = width / 2;
  fill_sdf(
      c.x - rx - hw, c.y - ry - hw, c.x + rx + hw, c.y + ry + hw,
      [&](Vec p) {
        double x = p.x - c.x, y = p.y - c.y;
        double f = (x * x) / (rx * rx) + (y * y) / (ry * ry) - 1;
        double gx = 2 * x / (rx * rx), gy = 2 * y / (ry * ry);
        double g = std::sqrt(gx * gx + gy * gy);
        double d = g > 1e-9 ? f / g : -std::min(rx, ry);
        // Folding the distance around the outline makes a band, so rx and ry describe the middle
        // of the stroke.
        return std::fabs(d) - hw;
      },
      col, Blend::kOver);
}

void Canvas::round_rect(Vec c, double w, double h, double radius, Colour col, Blend blend) {
  double hx = w / 2, hy = h / 2;
  // Capping at half the shorter side turns an oversized radius into a pill shape.
  radius = std::min(radius, std::min(hx, hy));
  fill_sdf(
      c.x - hx, c.y - hy, c.x + hx, c.y + hy,
      [&](Vec p) {
        double qx = std::fabs(p.x - c.x) - (hx - radius);
        double qy = std::fabs(p.y - c.y) - (hy - radius);
        double ox = std::max(qx, 0.0), oy = std::max(qy, 0.0);
        // The first term handles points beyond the inner corner box, the second points within it.
        // With w 10, h 6 and radius 2, the middle of the right side gives 2 + 0 - 2 = 0, and the
        // centre gives 0 - 1 - 2 = -3.
        return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0) - radius;
      },
      col, blend);
}

void Canvas::round_rect_outline(Vec c, double w, double h, double radius, double width,
                                Colour col) {
  double hx = w / 2, hy = h / 2, hw = width / 2;
  radius = std::min(radius, std::min(hx, hy));
  fill_sdf(
      c.x - hx - hw, c.y - hy - hw, c.x + hx + hw, c.y + hy + hw,
      [&](Vec p) {
        double qx = std::fabs(p.x - c.x) - (hx - radius);
        double qy = std::fabs(p.y - c.y) - (hy - radius);
        double ox = std::max(qx, 0.0), oy = std::max(qy, 0.0);
        double d = std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0) - radius;
        return std::fabs(d) - hw;
      },
      col, Blend::kOver);
}

void Canvas::capsule(Vec a, Vec b, double radius, Colour col, Blend blend) {
  fill_sdf(
      std::min(a.x, b.x) - radius, std::min(a.y, b.y) - radius, std::max(a.x, b.x) + radius,
      std::max(a.y, b.y) + radius, [&](Vec p) { return seg_dist(p, a, b) - radius; }, col, blend);
}

// Takes the nearest segment in a single fill, so a translucent colour does not darken where
// segments meet.
void Canvas::polyline(const std::vector<Vec>& pts, double radius, Colour col) {
  if (pts.size() < 2) return;
  auto [minx, miny, maxx, maxy] = bounds(pts);
  fill_sdf(
      minx - radius, miny - radius, maxx + radius, maxy + radius,
      [&](Vec p) {
        double d = 1e9;
        for (size_t i = 0; i + 1 < pts.size(); ++i)
          d = std::min(d, seg_dist(p, pts[i], pts[i + 1]));
        return d - radius;
      },
      col, Blend::kOver);
}

void Canvas::polygon(const std::vector<Vec>& pts, Colour col, Blend blend) {
  if (pts.size() < 3) return;
  auto [minx, miny, maxx, maxy] = bounds(pts);
  fill_sdf(
      minx, miny, maxx, maxy,
      [&](Vec p) {
        double d = 1e9;
        bool inside = false;
        for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
          const Vec& a = pts[i];
          const Vec& b = pts[j];
          d = std::min(d, seg_dist(p, a, b));
          // Even-odd test: each edge crossed to the right of p flips the state, so doubly enclosed
          // areas become holes. The first condition also skips horizontal edges, which keeps b.y -
          // a.y from being zero.
          if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
        }
        return inside ? -d : d;
      },
      col, blend);
}

void Canvas::star(Vec c, double outer, double inner, int points, double rot_deg, Colour col) {
  std::vector<Vec> pts;
  for (int i = 0; i < points * 2; ++i) {
    double r = (i % 2 == 0) ? outer : inner;
    // Starts straight up and alternates outer and inner corners; five points give ten corners 36
    // degrees apart.
    double ang = (90.0 + rot_deg) * kPi / 180.0 + i * kPi / points;
    pts.push_back({c.x + r * std::cos(ang), c.y + r * std::sin(ang)});
  }
  polygon(pts, col);
}

void Canvas::heart(Vec c, double size, Colour col) {
  // Two lobes and a point, built from the classic parametric heart outline.
  std::vector<Vec> pts;
  for (int i = 0; i < 96; ++i) {
    double t = i * 2 * kPi / 96;
    double x = 16 * std::pow(std::sin(t), 3);
    double y = 13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t);
    // The raw outline spans x from -16 to 16 and reaches down to y = -17, so the +2 roughly
    // centres it vertically. A size of 34 gives a width of 32.
    pts.push_back({c.x + x * size / 34.0, c.y + (y + 2) * size / 34.0});
  }
  polygon(pts, col);
}

void Canvas::soft_dot(Vec c, double r, Colour col, double hardness) {
  Vec a = to_pixel({c.x - r, c.y + r}), b = to_pixel({c.x + r, c.y - r});
  int x0 = std::max(0, static_cast<int>(std::floor(a.x)));
  int x1 = std::min(w_ - 1, static_cast<int>(std::ceil(b.x)));
  int y0 = std::max(0, static_cast<int>(std::floor(a.y)));
  int y1 = std::min(h_ - 1, static_cast<int>(std::ceil(b.y)));
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      Vec u{(x + 0.5 - ox_) / s_, (oy_ - (y + 0.5)) / s_};
      double d = std::hypot(u.x - c.x, u.y - c.y) / r;
      if (d >= 1) continue;
      // Fades from 1 at the hardness radius to 0 at the rim, then the cubic smooths both ends: k =
      // 0.25 becomes about 0.16. With hardness 1 the first branch always wins, avoiding a zero
      // divisor.
      double k = d <= hardness ? 1.0 : 1.0 - (d - hardness) / (1.0 - hardness);
      cover(x, y, k * k * (3 - 2 * k), col, Blend::kOver);
    }
}

// Uses mask bytes as coverage, with x0, y0 as the top-left pixel; the mask must hold at least mw *
// mh bytes.
void Canvas::blit_mask(const std::vector<uint8_t>& mask, int mw, int mh, int x0, int y0,
                       Colour col) {
  for (int y = 0; y < mh; ++y)
    for (int x = 0; x < mw; ++x) {
      uint8_t m = mask[static_cast<size_t>(y) * mw + x];
      if (m) cover(x0 + x, y0 + y, m / 255.0, col, Blend::kOver);
    }
}

void Canvas::draw_scaled(const Canvas& src, int x, int y, int w, int h) {
  if (w <= 0 || h <= 0) return;
  const double fx = src.w_ / double(w), fy = src.h_ / double(h);
  for (int ty = 0; ty < h; ++ty) {
    // Each target pixel averages a block of source pixels, at least one wide, so enlarging repeats
    // pixels. Shrinking 100 to 40 gives blocks 0-1, 2-4 and so on.
    int sy0 = static_cast<int>(ty * fy), sy1 = std::max(sy0 + 1, static_cast<int>((ty + 1) * fy));
    for (int tx = 0; tx < w; ++tx) {
      int sx0 = static_cast<int>(tx * fx), sx1 = std::max(sx0 + 1, static_cast<int>((tx + 1) * fx));
      double r = 0, g = 0, b = 0, a = 0;
      int n = 0;
      for (int sy = sy0; sy < sy1 && sy < src.h_; ++sy)
        for (int sx = sx0; sx < sx1 && sx < src.w_; ++sx) {
          const uint8_t* p = &src.px_[(static_cast<size_t>(sy) * src.w_ + sx) * 4];
          double pa = p[3] / 255.0;
          // Weighting by alpha keeps transparent pixels from tinting the average: one opaque red
          // and one empty pixel yield pure red at half alpha.
          r += p[0] / 255.0 * pa;
          g += p[1] / 255.0 * pa;
          b += p[2] / 255.0 * pa;
          a += pa;
          ++n;
        }
      if (n == 0 || a <= 0) continue;
      cover(x + tx, y + ty, 1.0, Colour{r / a, g / a, b / a, a / n}, Blend::kOver);
    }
  }
}

}  // namespace salon_art
