// Ten items a category, told apart by their shape as much as by their colour. Hair, earrings and
// necklaces are drawn in the close-up head's units (the eye centre at the origin, eyes 102
// either side) and scaled by the rig; dresses and shoes in the full-length figure's design
// points. The hair stays inside the makeup sprite (x -290..312, y up to 318 around the eye) and
// the necklaces inside the strip of neck that the makeup screen's bottom panel leaves in view.
#include "items.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace salon_art {
namespace {

constexpr double kPi = 3.14159265358979323846;
const Colour kWhite{1, 1, 1, 1};
const Colour kInk = rgb(40, 30, 50);

int style_of(int n) {
  return ((n - 1) % 10 + 10) % 10 + 1;
}

// Drawing in a rig's units: every point and length goes through the rig.
struct Pen {
  Canvas& c;
  const Rig& r;
  Vec p(double x, double y) const { return r.P(x, y); }
  double l(double v) const { return v * r.k; }
  void ell(double x, double y, double rx, double ry, Colour col, Blend b = Blend::kOver) const {
    c.ellipse(p(x, y), l(rx), l(ry), col, b);
  }
  void circ(double x, double y, double rad, Colour col) const { ell(x, y, rad, rad, col); }
  void cap(double x0, double y0, double x1, double y1, double rad, Colour col,
           Blend b = Blend::kOver) const {
    c.capsule(p(x0, y0), p(x1, y1), l(rad), col, b);
  }
  void rect(double x, double y, double w, double h, double rad, Colour col,
            Blend b = Blend::kOver) const {
    c.round_rect(p(x, y), l(w), l(h), l(rad), col, b);
  }
  void poly(std::vector<Vec> pts, Colour col, Blend b = Blend::kOver) const {
    for (Vec& q : pts)
      q = p(q.x, q.y);
    c.polygon(pts, col, b);
  }
  void line(std::vector<Vec> pts, double rad, Colour col) const {
    for (Vec& q : pts)
      q = p(q.x, q.y);
    c.polyline(pts, l(rad), col);
  }
  void ring(double x, double y, double rx, double ry, double w, Colour col) const {
    c.ring(p(x, y), l(rx), l(ry), l(w), col);
  }
  void star(double x, double y, double outer, double inner, int n, Colour col) const {
    c.star(p(x, y), l(outer), l(inner), n, 0, col);
  }
  void heart(double x, double y, double size, Colour col) const { c.heart(p(x, y), l(size), col); }
};

// ---- hair ---------------------------------------------------------------------------------

// The face shows through every style; what stays on the forehead is each style's fringe.
void face_window(const Pen& h) {
  h.ell(0, -75, 212, 262, kWhite, Blend::kErase);
}

// Strokes that make the shape read as hair, kept inside the crown of every cut.
void strands(const Pen& h, Colour dark, double top, double spread) {
  for (int i = -3; i <= 3; ++i) {
    double drop = std::abs(i) * 26.0;
    h.line({{i * 34.0 * spread, top - 12 - drop},
            {i * 54.0 * spread, top - 100 - drop},
            {i * 68.0 * spread, top - 170 - drop}},
           4, dark);
  }
}

void side_fringe(const Pen& h, Colour col, double dir) {
  h.poly({{-215 * dir, 120},
          {-200 * dir, 215},
          {-80 * dir, 262},
          {90 * dir, 250},
          {205 * dir, 170},
          {200 * dir, 110},
          {120 * dir, 175},
          {-20 * dir, 205},
          {-150 * dir, 175}},
         col);
}

void draw_hair_style(const Pen& h, Colour col, int style) {
  const Colour dark = darker(col, 0.28), light = lighter(col, 0.35);
  switch (style) {
    case 1: {  // short and shaggy, ending at the jaw with flicked ends
      h.ell(0, 30, 268, 285, col);
      h.rect(0, -420, 700, 600, 0, kWhite, Blend::kErase);
      for (int s : {-1, 1}) {
        h.circ(248 * s, -100, 34, col);
        h.poly({{262.0 * s, -80}, {290.0 * s, -150}, {228.0 * s, -112}}, col);
      }
      strands(h, dark, 300, 1.1);
      face_window(h);
      side_fringe(h, col, 1);
      break;
    }
    case 2: {  // a blunt bob to the chin with straight bangs
      h.rect(0, 15, 540, 600, 190, col);
      h.rect(0, -250, 540, 70, 20, col);
      for (int i = -4; i <= 4; ++i)
        h.cap(i * 55.0, 250, i * 62.0, -200, 3, dark);
      face_window(h);
      h.rect(0, 195, 400, 90, 34, col);
      for (int i = -3; i <= 3; ++i)
        h.cap(i * 52.0, 235, i * 52.0, 160, 3, dark);
      break;
    }
    case 3: {  // long and straight, parted in the middle
      h.ell(0, 40, 250, 275, col);
      for (int s : {-1, 1})
        h.rect(200 * s, -250, 140, 580, 60, col);
      strands(h, dark, 300, 1);
      for (int s : {-1, 1})
        h.cap(205 * s, 0, 215 * s, -500, 4, dark);
      face_window(h);
      h.ell(-66, 200, 128, 40, col);
      h.ell(72, 196, 118, 36, col);
      h.cap(0, 240, 0, 300, 4, dark);
      break;
    }
    case 4: {  // a high ponytail, swinging to the right
      h.ell(0, 45, 242, 268, col);
      h.line({{225, 205}, {258, 60}, {252, -130}, {222, -330}}, 52, col);
      h.line({{240, 130}, {250, -60}, {232, -260}}, 5, dark);
      h.circ(222, 210, 32, light);
      h.circ(222, 210, 18, col);
      strands(h, dark, 300, 0.9);
      face_window(h);
      side_fringe(h, col, -1);
      break;
    }
    case 5: {  // two long braids in front of the shoulders
      h.ell(0, 42, 245, 270, col);
      strands(h, dark, 300, 0.9);
      face_window(h);
      for (int s : {-1, 1}) {
        for (int i = 0; i < 10; ++i) {
          double y = -30 - i * 52.0, x = 236 * s + ((i % 2) ? 8 : -8) * s;
          h.ell(x, y, 36 - i * 0.8, 30, dark);
          h.ell(x, y + 2, 32 - i * 0.8, 26, col);
        }
        h.rect(236 * s, -540, 52, 16, 6, light);
        h.poly({{218.0 * s, -548}, {254.0 * s, -548}, {262.0 * s, -600}, {210.0 * s, -600}}, col);
      }
      h.cap(0, 235, 0, 300, 4, dark);
      h.ell(-90, 205, 125, 34, col);
      h.ell(90, 205, 125, 34, col);
      break;
    }
    case 6: {  // a cloud of curls
      h.ell(0, 30, 240, 262, col);
      for (int i = 0; i < 18; ++i) {
        double a = kPi * (-0.25 + 1.5 * i / 17.0);
        h.circ(232 * std::cos(a), 30 + 228 * std::sin(a), 58, col);
      }
      for (int s : {-1, 1})
        for (int i = 0; i < 4; ++i)
          h.circ((236 + (i % 2) * 14) * s, -230 - i * 60.0, 50 - i * 4.0, col);
      for (int i = 0; i < 12; ++i) {
        double a = kPi * (-0.1 + 1.2 * i / 11.0);
        h.ring(200 * std::cos(a), 40 + 200 * std::sin(a), 22, 22, 5, dark);
      }
      face_window(h);
      for (int i = -2; i <= 2; ++i)
        h.circ(i * 70.0, 215 - std::abs(i) * 12.0, 42, col);
      break;
    }
    case 7: {  // sleek, gathered into a low bun at the side
      h.ell(0, 42, 240, 266, col);
      h.line({{-150, 40}, {-200, -90}, {-225, -160}}, 50, col);
      h.circ(-222, -165, 62, col);
      h.ring(-222, -165, 40, 40, 6, dark);
      h.ring(-222, -165, 18, 18, 5, dark);
      for (int i = 0; i < 5; ++i) {  // a flower pinned to the bun
        double a = i * 2 * kPi / 5;
        h.circ(-180 + 18 * std::cos(a), -120 + 18 * std::sin(a), 13, light);
      }
      h.circ(-180, -120, 9, kWhite);
      for (int i = -3; i <= 3; ++i)  // combed back towards the bun
        h.line({{i * 28.0, 296 - std::abs(i) * 16.0},
                {i * 46.0 - 24, 214 - std::abs(i) * 10.0},
                {i * 52.0 - 40, 120}},
               4, dark);
      face_window(h);
      h.poly({{-212, 110},
              {-150, 205},
              {0, 238},
              {150, 205},
              {212, 110},
              {150, 170},
              {0, 196},
              {-150, 170}},
             col);
      break;
    }
    case 8: {  // pigtails tied with bobbles
      h.ell(0, 42, 242, 268, col);
      for (int s : {-1, 1}) {
        h.line({{222.0 * s, 150}, {244.0 * s, -50}, {238.0 * s, -260}}, 44, col);
        h.line({{232.0 * s, 60}, {234.0 * s, -220}}, 4, dark);
        h.circ(225 * s, 150, 24, light);
        h.circ(225 * s, 150, 12, kWhite);
      }
      h.cap(0, 230, 0, 300, 4, dark);
      strands(h, dark, 300, 0.9);
      face_window(h);
      h.ell(-88, 206, 128, 34, col);
      h.ell(88, 206, 128, 34, col);
      break;
    }
    case 9: {  // long waves
      h.ell(0, 40, 255, 275, col);
      for (int s : {-1, 1})
        for (int i = 0; i < 11; ++i) {
          double y = 10 - i * 52.0;
          h.circ((214 + 20 * std::sin(i * 1.2)) * s, y, 58 - i * 1.5, col);
        }
      for (int s : {-1, 1})
        for (int i = 0; i < 9; ++i) {
          double y = -20 - i * 52.0;
          h.line({{(204 + 20 * std::sin(i * 1.2)) * s, y},
                  {(224 + 20 * std::sin(i * 1.2 + 0.6)) * s, y - 40}},
                 4, dark);
        }
      strands(h, dark, 300, 1);
      face_window(h);
      h.poly({{-212, 100},
              {-170, 200},
              {-40, 250},
              {0, 232},
              {40, 250},
              {170, 200},
              {212, 100},
              {150, 160},
              {40, 200},
              {-40, 200},
              {-150, 160}},
             col);
      break;
    }
    default: {  // a pixie crop, close to the head
      h.ell(0, 48, 238, 262, col);
      for (int s : {-1, 1})
        h.poly({{200.0 * s, -40}, {240.0 * s, 20}, {232.0 * s, -95}}, col);
      h.ell(0, -82, 214, 255, kWhite, Blend::kErase);
      h.poly({{-214, 60},
              {-205, 205},
              {-90, 262},
              {60, 258},
              {180, 215},
              {230, 120},
              {160, 150},
              {120, 120},
              {40, 150},
              {-40, 130},
              {-120, 150},
              {-170, 100}},
             col);
      for (int i = 0; i < 6; ++i)
        h.line({{-160.0 + i * 60, 250}, {-150.0 + i * 62, 170}}, 4, dark);
    }
  }
}

// ---- earrings -----------------------------------------------------------------------------

void draw_earring_style(const Pen& h, Colour col, int style, double s) {
  const Colour dark = darker(col, 0.3), light = lighter(col, 0.6);
  const double x = 228 * s, lobe = -100;
  auto hook = [&](double to) { h.cap(x, lobe, x, to, 3, dark); };
  switch (style) {
    case 1:  // round studs
      h.circ(x, lobe - 4, 14, dark);
      h.circ(x, lobe - 4, 11, col);
      h.circ(x - 4, lobe, 4, light);
      break;
    case 2:  // big hoops
      h.ring(x, lobe - 42, 23, 40, 6, col);
      h.circ(x, lobe, 5, dark);
      break;
    case 3:  // teardrops
      hook(-132);
      h.circ(x, -165, 18, col);
      h.poly({{x - 16, -158}, {x + 16, -158}, {x, -128}}, col);
      h.ell(x - 5, -160, 5, 8, light);
      break;
    case 4:  // stars
      hook(-130);
      h.star(x, -152, 24, 10, 5, col);
      h.circ(x, -152, 4, light);
      break;
    case 5:  // hearts
      hook(-126);
      h.heart(x, -156, 44, col);
      h.circ(x - 7, -148, 4, light);
      break;
    case 6:  // a long chain with a pearl
      hook(-200);
      h.circ(x, lobe - 2, 6, col);
      h.circ(x, -208, 15, col);
      h.circ(x - 4, -203, 5, light);
      break;
    case 7:  // chandeliers: a fan with three dangles
      hook(-118);
      h.poly({{x, -112}, {x - 24, -160}, {x + 24, -160}}, col);
      h.poly({{x, -126}, {x - 13, -152}, {x + 13, -152}}, kWhite, Blend::kErase);
      for (int i = -1; i <= 1; ++i) {
        h.cap(x + i * 15.0, -160, x + i * 15.0, -185 - (i == 0) * 14.0, 2, dark);
        h.circ(x + i * 15.0, -190 - (i == 0) * 14.0, 7, col);
      }
      break;
    case 8:  // crescent moons
      hook(-120);
      h.circ(x, -146, 24, col);
      h.ell(x + 11 * s, -140, 19, 19, kWhite, Blend::kErase);
      break;
    case 9:  // flower studs
      for (int i = 0; i < 5; ++i) {
        double a = kPi / 2 + i * 2 * kPi / 5;
        h.circ(x + 13 * std::cos(a), lobe - 6 + 13 * std::sin(a), 10, col);
      }
      h.circ(x, lobe - 6, 8, light);
      break;
    default:  // tassels
      hook(-122);
      h.rect(x, -128, 18, 16, 5, dark);
      h.poly({{x - 9, -134}, {x + 9, -134}, {x + 22, -212}, {x - 22, -212}}, col);
      for (int i = -2; i <= 2; ++i)
        h.cap(x + i * 3.0, -140, x + i * 8.0, -206, 1.5, dark);
  }
}

// ---- necklaces ----------------------------------------------------------------------------

// Points along a chain hanging from (-half, 0) to (half, 0), `depth` below at its middle.
std::vector<Vec> chain(double half, double depth, int n = 24) {
  std::vector<Vec> pts;
  for (int i = 0; i <= n; ++i) {
    double t = i / double(n), x = -half + 2 * half * t;
    pts.push_back({x, -depth * (1 - std::pow(2 * t - 1, 2))});
  }
  return pts;
}

void beads(const Pen& h, const std::vector<Vec>& pts, int step, double rad, Colour col,
           Colour shine) {
  for (size_t i = 0; i < pts.size(); i += step) {
    h.circ(pts[i].x, pts[i].y, rad, col);
    h.circ(pts[i].x - rad * 0.3, pts[i].y + rad * 0.3, rad * 0.35, shine);
  }
}

void draw_necklace_style(const Pen& h, Colour col, int style) {
  const Colour dark = darker(col, 0.3), light = lighter(col, 0.6);
  switch (style) {
    case 1:  // a pearl strand
      beads(h, chain(70, 14, 24), 2, 6, lighter(col, 0.4), kWhite);
      break;
    case 2:  // a heart pendant on a fine chain
      h.line(chain(70, 10), 1.6, dark);
      h.heart(0, -19, 24, col);
      h.circ(-4, -14, 2.5, light);
      break;
    case 3:  // a velvet choker with a gem
      h.line(chain(70, 5), 6, col);
      h.circ(0, -6, 7, dark);
      h.circ(0, -6, 5, light);
      break;
    case 4:  // two strands of beads
      h.line(chain(70, 6), 1.4, dark);
      h.line(chain(70, 20), 1.4, dark);
      beads(h, chain(70, 6, 16), 2, 3.5, col, light);
      beads(h, chain(70, 20, 16), 2, 3.5, col, light);
      break;
    case 5:  // a star pendant
      h.line(chain(70, 12), 1.6, dark);
      h.star(0, -22, 12, 5, 5, col);
      break;
    case 6: {  // a V of chain with a drop gem
      h.line({{-70, 0}, {0, -12}, {70, 0}}, 1.6, dark);
      h.circ(0, -24, 7, col);
      h.poly({{-6, -20}, {6, -20}, {0, -12}}, col);
      h.circ(-2, -22, 2, light);
      break;
    }
    case 7: {  // a collar of little flowers
      std::vector<Vec> pts = chain(70, 10, 6);
      for (const Vec& q : pts) {
        for (int i = 0; i < 5; ++i) {
          double a = i * 2 * kPi / 5;
          h.circ(q.x + 5 * std::cos(a), q.y + 5 * std::sin(a), 4, col);
        }
        h.circ(q.x, q.y, 3, light);
      }
      break;
    }
    case 8:  // chunky beads
      beads(h, chain(66, 12, 6), 1, 9, col, light);
      break;
    case 9:  // a round locket
      h.line(chain(70, 8), 2, dark);
      h.ring(0, -9, 4, 4, 2, dark);
      h.circ(0, -21, 10, dark);
      h.circ(0, -21, 8, col);
      h.heart(0, -21, 8, light);
      break;
    default:  // a ribbon with a bow
      h.line(chain(70, 4), 3, col);
      h.poly({{0, -4}, {-16, 6}, {-16, -14}}, col);
      h.poly({{0, -4}, {16, 6}, {16, -14}}, col);
      h.poly({{-3, -6}, {-10, -26}, {-2, -24}}, dark);
      h.poly({{3, -6}, {10, -26}, {2, -24}}, dark);
      h.circ(0, -4, 4, light);
  }
}

// ---- bracelets ----------------------------------------------------------------------------

void draw_bracelet_style(const Pen& h, Colour col, int style) {
  const Colour dark = darker(col, 0.3), light = lighter(col, 0.55);
  auto around = [&](int n, double rx, double ry, double rad, Colour cc, double phase = 0) {
    for (int i = 0; i < n; ++i) {
      double a = phase + i * 2 * kPi / n;
      h.circ(rx * std::cos(a), ry * std::sin(a), rad, cc);
    }
  };
  switch (style) {
    case 1:  // a thin bangle
      h.ring(0, 0, 21, 11, 3.5, col);
      break;
    case 2:  // round beads
      around(10, 19, 10, 4.8, col);
      around(10, 19, 10, 1.6, light);
      break;
    case 3:  // a wide cuff
      h.ring(0, 0, 20, 10, 10, col);
      h.ring(0, -1, 20, 10, 2, light);
      break;
    case 4:  // a chain with a heart charm
      h.ring(0, 3, 21, 10, 2, dark);
      h.cap(0, -7, 0, -10, 1, dark);
      h.heart(0, -12, 11, col);
      break;
    case 5:  // two stacked bangles
      h.ring(0, 5, 21, 9, 3, col);
      h.ring(0, -5, 21, 9, 3, dark);
      break;
    case 6:  // a ring of stars
      h.ring(0, 0, 20, 10, 1.5, dark);
      for (int i = 0; i < 6; ++i) {
        double a = i * 2 * kPi / 6 + 0.25;
        h.star(20 * std::cos(a), 10 * std::sin(a), 6, 2.5, 5, col);
      }
      break;
    case 7:  // seed pearls
      around(16, 22, 12, 2.6, lighter(col, 0.3));
      break;
    case 8:  // a watch
      h.ring(0, 2, 20, 10, 5, col);
      h.circ(0, -8, 9, dark);
      h.circ(0, -8, 7, kWhite);
      h.cap(0, -8, 0, -4, 0.8, kInk);
      h.cap(0, -8, 3, -8, 0.8, kInk);
      break;
    case 9:  // a bangle with a bow
      h.ring(0, 2, 21, 10, 3, col);
      h.poly({{0, -8}, {-10, -2}, {-10, -14}}, dark);
      h.poly({{0, -8}, {10, -2}, {10, -14}}, dark);
      h.circ(0, -8, 2.5, light);
      break;
    default: {  // a zigzag friendship band
      std::vector<Vec> zig;
      for (int i = 0; i <= 24; ++i) {
        double a = i * 2 * kPi / 24, rr = (i % 2) ? 1.18 : 0.86;
        zig.push_back({20 * rr * std::cos(a), 10 * rr * std::sin(a)});
      }
      h.line(zig, 2.2, col);
    }
  }
}

// ---- dresses and shoes (full-length figure, design points) -------------------------------

constexpr double kCx = 396;  // the figure's middle

// A bodice that covers the torso from the shoulders to the waist; every dress starts with it.
void bodice(Canvas& c, Colour col, double waist_y, bool straps) {
  if (straps) {
    for (int s : {-1, 1})
      c.capsule({kCx + s * 50.0, 780}, {kCx + s * 56.0, 800}, 6, col);
  }
  c.polygon({{kCx - 70, 786},
             {kCx - 36, 792},
             {kCx, 772},
             {kCx + 36, 792},
             {kCx + 70, 786},
             {kCx + 62, 660},
             {kCx + 54, waist_y},
             {kCx - 54, waist_y},
             {kCx - 62, 660}},
            col);
}

// A skirt from the waist (half width `top`) to the hem (half width `hem`), bowed outwards.
void skirt(Canvas& c, Colour col, double waist_y, double top, double hem_y, double hem,
           double bow = 0) {
  std::vector<Vec> pts;
  const int n = 16;
  for (int i = 0; i <= n; ++i) {
    double t = i / double(n);
    double w = top + (hem - top) * t + bow * std::sin(t * kPi);
    pts.push_back({kCx + w, waist_y + (hem_y - waist_y) * t});
  }
  for (int i = n; i >= 0; --i) {
    double t = i / double(n);
    double w = top + (hem - top) * t + bow * std::sin(t * kPi);
    pts.push_back({kCx - w, waist_y + (hem_y - waist_y) * t});
  }
  c.polygon(pts, col);
}

void folds(Canvas& c, Colour dark, double from_y, double to_y, double spread) {
  for (int i = -1; i <= 1; ++i)
    c.capsule({kCx + i * 24.0, from_y}, {kCx + i * spread, to_y + 10}, 2.5, dark);
}

void sleeve(Canvas& c, Colour col, int side, bool full) {
  // Along the figure's arms: the left one hangs, the right one is raised to wave.
  if (side < 0) {
    if (full)
      c.polyline({{334, 770}, {300, 640}, {290, 540}}, 21, col);
    else
      c.capsule({334, 772}, {318, 716}, 24, col);
  } else {
    if (full)
      c.polyline({{458, 772}, {548, 700}, {530, 740}}, 21, col);
    else
      c.capsule({458, 774}, {500, 738}, 24, col);
  }
}

}  // namespace

void draw_hair(Canvas& c, const Rig& r, Colour col, int style) {
  draw_hair_style(Pen{c, r}, col, style_of(style));
}

void draw_earrings(Canvas& c, const Rig& r, Colour col, int style) {
  for (int s : {-1, 1})
    draw_earring_style(Pen{c, r}, col, style_of(style), s);
}

void draw_necklace(Canvas& c, Vec collar, double k, Colour col, int style) {
  Rig r{collar, k, {}};
  draw_necklace_style(Pen{c, r}, col, style_of(style));
}

void draw_bracelet(Canvas& c, Vec centre, double k, Colour col, int style) {
  Rig r{centre, k, {}};
  draw_bracelet_style(Pen{c, r}, col, style_of(style));
}

void draw_dress(Canvas& c, Colour col, int style) {
  const Colour dark = darker(col, 0.22), light = lighter(col, 0.5);
  switch (style_of(style)) {
    case 1:  // an A-line to the knee
      bodice(c, col, 560, true);
      skirt(c, col, 566, 56, 300, 132);
      folds(c, dark, 540, 300, 80);
      c.round_rect({kCx, 562}, 112, 16, 7, dark);
      break;
    case 2:  // a ball gown to the floor
      bodice(c, col, 560, false);
      sleeve(c, col, -1, false);
      sleeve(c, col, 1, false);
      skirt(c, col, 566, 58, 122, 196, 26);
      for (int i = 0; i < 7; ++i)
        c.circle({kCx - 150 + i * 50.0, 150}, 9, light);
      c.round_rect({kCx, 562}, 116, 18, 8, dark);
      break;
    case 3:  // a mermaid gown: fitted, then flared at the calf
      bodice(c, col, 560, true);
      skirt(c, col, 566, 58, 300, 64);
      skirt(c, col, 302, 64, 126, 150, -20);
      c.capsule({kCx - 60, 300}, {kCx + 60, 300}, 4, dark);
      break;
    case 4:  // a short skater dress with a wide skirt
      bodice(c, col, 566, true);
      skirt(c, col, 570, 56, 408, 168, 6);
      for (int i = -3; i <= 3; ++i)
        c.capsule({kCx + i * 14.0, 560}, {kCx + i * 44.0, 416}, 2.5, dark);
      break;
    case 5:  // a straight sheath dress with a slit
      bodice(c, col, 560, false);
      skirt(c, col, 566, 58, 250, 70);
      c.capsule({kCx + 40, 250}, {kCx + 40, 330}, 2.5, dark);
      for (int i = 0; i < 4; ++i)
        c.circle({kCx, 740.0 - i * 40}, 5, light);
      break;
    case 6:  // three tiers of ruffles down to the ankle, each wider than the last
      bodice(c, col, 560, true);
      skirt(c, col, 566, 58, 440, 76);
      skirt(c, lighter(col, 0.15), 440, 104, 300, 122);
      skirt(c, col, 300, 150, 160, 168);
      for (double y : {440.0, 300.0, 160.0})
        for (int i = -5; i <= 5; ++i)
          c.circle({kCx + i * (y < 200 ? 31.0 : y < 350 ? 23.0 : 15.0), y}, 8, dark);
      break;
    case 7:  // a long empire dress, gathered under the bust
      bodice(c, col, 660, false);
      sleeve(c, col, -1, false);
      sleeve(c, col, 1, false);
      skirt(c, col, 666, 62, 136, 118, 8);
      c.round_rect({kCx, 664}, 130, 14, 7, light);
      folds(c, dark, 650, 140, 80);
      break;
    case 8:  // a shift dress with long sleeves
      bodice(c, col, 560, false);
      sleeve(c, col, -1, true);
      sleeve(c, col, 1, true);
      skirt(c, col, 566, 60, 370, 88);
      for (int s : {-1, 1})
        c.capsule({kCx + s * 40.0, 700}, {kCx + s * 40.0, 700}, 8, light);
      c.capsule({kCx - 80, 380}, {kCx + 80, 380}, 6, dark);
      break;
    case 9:  // a tutu: a stiff round skirt of tulle
      bodice(c, col, 566, true);
      c.ellipse({kCx, 512}, 178, 60, dark);
      c.ellipse({kCx, 518}, 170, 52, col);
      for (int i = 0; i < 9; ++i)
        c.circle({kCx - 150 + i * 37.5, 488 + (i % 2) * 8.0}, 12, light);
      break;
    default:  // a high-low hem: short in front on the left, long on the right
      bodice(c, col, 560, true);
      sleeve(c, col, 1, false);
      c.polygon({{kCx - 56, 566},
                 {kCx + 56, 566},
                 {kCx + 170, 170},
                 {kCx + 40, 260},
                 {kCx - 60, 350},
                 {kCx - 130, 420}},
                col);
      folds(c, dark, 540, 360, 70);
  }
}

void draw_shoes(Canvas& c, Colour col, int style) {
  const Colour dark = darker(col, 0.3), light = lighter(col, 0.6);
  for (double fx : {366.0, 426.0}) {
    const double d = fx < kCx ? -1 : 1;  // the toes point outwards
    const Vec toe{fx + d * 14, 134};
    auto foot = [&](double top, double sole) {
      c.round_rect({fx + d * 6, 134 + (top - 24) / 2}, 60, top, 12, col);
      if (sole > 0) c.round_rect({fx + d * 6, 120 - sole / 2}, 62, sole + 4, 4, dark);
    };
    switch (style_of(style)) {
      case 1:  // ballet flats with a little bow
        foot(22, 0);
        c.circle({toe.x + d * 6, 140}, 5, light);
        break;
      case 2:  // high heels
        c.polygon({{fx - d * 24, 150},
                   {fx + d * 34, 146},
                   {fx + d * 36, 122},
                   {fx - d * 10, 124},
                   {fx - d * 22, 134}},
                  col);
        c.capsule({fx - d * 20, 128}, {fx - d * 22, 96}, 3.5, dark);
        break;
      case 3:  // ankle boots
        foot(24, 4);
        c.round_rect({fx, 158}, 46, 44, 10, col);
        c.capsule({fx - 18, 176}, {fx + 18, 176}, 3, dark);
        break;
      case 4:  // trainers with laces and a thick sole
        foot(28, 10);
        for (int i = 0; i < 3; ++i)
          c.capsule({fx - 8 + d * i * 8.0, 150}, {fx + 4 + d * i * 8.0, 142}, 2, kWhite);
        c.capsule({fx - 26, 116}, {fx + 30, 116}, 2, kWhite);
        break;
      case 5:  // strappy sandals
        c.round_rect({fx + d * 6, 118}, 64, 10, 5, dark);
        for (int i = 0; i < 3; ++i)
          c.capsule({fx + d * (i * 16.0 - 10), 122}, {fx + d * (i * 16.0 - 20), 142}, 4.5, col);
        c.capsule({fx - 22, 152}, {fx + 22, 152}, 4.5, col);
        c.circle({fx + d * 20, 152}, 5, light);
        break;
      case 6:  // Mary Janes: a strap and a button
        foot(22, 3);
        c.capsule({fx - 18, 150}, {fx + 18, 150}, 4, dark);
        c.circle({fx + d * 14, 150}, 4, light);
        break;
      case 7:  // platforms
        foot(22, 26);
        c.capsule({fx - 30, 106}, {fx + 36, 106}, 2, light);
        break;
      case 8:  // wedges
        c.round_rect({fx + d * 6, 140}, 58, 18, 8, col);
        c.polygon({{fx - d * 26, 132}, {fx - d * 26, 98}, {fx - d * 8, 98}, {fx + d * 34, 128}},
                  dark);
        break;
      case 9:  // roller skates
        foot(24, 6);
        c.round_rect({fx, 160}, 44, 50, 12, col);
        c.capsule({fx - 18, 182}, {fx + 18, 182}, 3, light);
        for (double wx : {-18.0, 22.0})
          c.circle({fx + d * 4 + wx, 101}, 10, dark);
        break;
      default:  // fluffy slippers with a pompom
        foot(30, 0);
        c.circle({toe.x, 156}, 16, light);
        c.circle({toe.x, 156}, 11, lighter(col, 0.8));
    }
  }
}

// ---- face makeup ----------------------------------------------------------------------

void draw_lenses(Canvas& c, Vec eye, double k, Colour col, int style) {
  Rig r{eye, k, {}};
  const Pen h{c, r};
  const Colour dark = darker(col, 0.45), light = lighter(col, 0.5);
  const int st = style_of(style);
  for (int s : {-1, 1}) {
    const double x = 102 * s;
    h.circ(x, 0, 23, dark);
    h.circ(x, 0, 21, col);
    switch (st) {
      case 1:
        break;
      case 2:  // a light ring round the pupil
        h.circ(x, 0, 15, light);
        h.circ(x, 0, 12, col);
        break;
      case 3:  // sun rays
        for (int i = 0; i < 12; ++i) {
          double a = i * kPi / 6;
          h.cap(x + 10 * std::cos(a), 10 * std::sin(a), x + 19 * std::cos(a), 19 * std::sin(a), 1.4,
                light);
        }
        break;
      case 4:  // a flower
        for (int i = 0; i < 6; ++i) {
          double a = i * kPi / 3;
          h.circ(x + 12 * std::cos(a), 12 * std::sin(a), 6, light);
        }
        break;
      case 5:  // two tones, dark at the rim
        h.ring(x, 0, 18, 18, 5, dark);
        break;
      case 6:  // sparkles
        for (int i = 0; i < 5; ++i) {
          double a = i * 2 * kPi / 5 + 0.3;
          h.star(x + 14 * std::cos(a), 14 * std::sin(a), 5, 2, 4, kWhite);
        }
        break;
      case 7:  // a spiral
        for (int i = 0; i < 16; ++i) {
          double a = i * 0.7, rr = 9 + i * 0.7;
          h.circ(x + rr * std::cos(a), rr * std::sin(a), 1.8, light);
        }
        break;
      case 8:  // dots round the rim
        for (int i = 0; i < 10; ++i) {
          double a = i * kPi / 5;
          h.circ(x + 17 * std::cos(a), 17 * std::sin(a), 2.4, light);
        }
        break;
      case 9:  // a top half lighter than the bottom
        h.poly({{x - 20, 0}, {x + 20, 0}, {x + 14, 14}, {x, 20}, {x - 14, 14}}, light);
        break;
      default:  // a checked pattern
        for (int i = -1; i <= 1; ++i)
          h.cap(x + i * 10.0, -17, x + i * 10.0, 17, 1.5, light);
        for (int i = -1; i <= 1; ++i)
          h.cap(x - 17, i * 10.0, x + 17, i * 10.0, 1.5, light);
    }
    // The pupil: a heart or a star for two of the patterns.
    if (st == 4)
      h.heart(x, -1, 20, kInk);
    else if (st == 6)
      h.star(x, 0, 10, 4.5, 5, kInk);
    else
      h.circ(x, 0, 9, kInk);
    h.circ(x - 6, 6, 4, kWhite);
  }
}

void draw_lashes(Canvas& c, Vec eye, double k, Colour col, int style) {
  Rig r{eye, k, {}};
  const Pen h{c, r};
  const int st = style_of(style);
  // Length, count and curl of the upper lashes; some styles add lower lashes or a wing.
  const double len[10] = {14, 22, 18, 12, 26, 16, 20, 24, 14, 18};
  const int count[10] = {7, 7, 11, 13, 9, 5, 7, 9, 15, 7};
  const double curl[10] = {0.6, 0.7, 1.1, 0.4, 0.9, 0.5, 1.3, 0.8, 0.5, 1.0};
  const double L = len[st - 1], C = curl[st - 1];
  const int N = count[st - 1];
  for (int s : {-1, 1}) {
    const Vec e{102.0 * s + 3, -2};
    std::vector<Vec> lid;
    for (int i = 0; i <= 16; ++i) {
      double a = kPi * i / 16.0;
      lid.push_back({e.x + 50 * std::cos(a), e.y + 28 * std::sin(a)});
    }
    h.line(lid, st == 8 ? 6 : 4, col);
    for (int i = 1; i <= N; ++i) {
      double a = kPi * i / (N + 1.0);
      Vec b{e.x + 50 * std::cos(a), e.y + 28 * std::sin(a)};
      // The outer lashes (away from the nose) longer for the winged styles.
      double outer = (std::cos(a) * s > 0) ? std::cos(a) * s : 0;
      double l = L * (0.7 + 0.4 * std::sin(a)) + (st == 6 || st == 8 ? 18 * outer : 0);
      Vec tip{b.x + std::cos(a) * l * 0.8 + s * C * 4, b.y + l};
      if (st == 9 && i % 3 != 1) tip = {b.x + std::cos(a) * l * 0.5, b.y + l * 0.7};
      h.line({b, {(b.x + tip.x) / 2 + s * C * 3, (b.y + tip.y) / 2}, tip}, 2.2, col);
    }
    if (st == 8)  // a wing of liner
      h.poly({{e.x + 44.0 * s, e.y + 6}, {e.x + 66.0 * s, e.y + 22}, {e.x + 50.0 * s, e.y + 16}},
             col);
    if (st == 5 || st == 7 || st == 10)  // lower lashes
      for (int i = 1; i <= 5; ++i) {
        double a = -kPi * i / 6.0;
        Vec b{e.x + 46 * std::cos(a), e.y + 24 * std::sin(a)};
        h.cap(b.x, b.y, b.x + std::cos(a) * 4, b.y - 8, 1.6, col);
      }
  }
}

void draw_shadow(Canvas& c, Vec eye, double k, Colour col, int style) {
  Rig r{eye, k, {}};
  const Pen h{c, r};
  const Colour soft = with_alpha(col, 0.62), light = with_alpha(lighter(col, 0.5), 0.7);
  for (int s : {-1, 1}) {
    const double x = 102 * s;
    switch (style_of(style)) {
      case 1:  // the whole lid
        h.ell(x, 2, 64, 36, soft);
        break;
      case 2:  // a thin crescent in the crease
        h.ell(x, 8, 60, 34, soft);
        h.ell(x, 0, 58, 30, kWhite, Blend::kErase);
        break;
      case 3:  // a cat-eye wing
        h.ell(x, 2, 56, 30, soft);
        h.poly({{x + 30.0 * s, 12}, {x + 78.0 * s, 40}, {x + 52.0 * s, 2}}, soft);
        break;
      case 4:  // smoky, soft and wide
        c.soft_dot(h.p(x, 4), h.l(70), with_alpha(col, 0.7), 0.45);
        break;
      case 5:  // dark outside, light inside
        h.ell(x, 2, 64, 36, soft);
        h.ell(x - 24 * s, 2, 36, 30, light);
        break;
      case 6:  // glitter dots
        for (int i = 0; i < 14; ++i) {
          double a = kPi * (0.1 + 0.8 * i / 13.0);
          h.circ(x + 56 * std::cos(a), 4 + 30 * std::sin(a) * (i % 2 ? 1.0 : 0.75), 5, soft);
        }
        break;
      case 7:  // only the outer corner
        h.ell(x + 34 * s, 6, 32, 30, soft);
        break;
      case 8:  // high up to the brow
        h.ell(x, 14, 62, 44, soft);
        break;
      case 9:  // a rainbow of three stripes
        h.ell(x, 4, 64, 36, soft);
        h.ell(x, 4, 52, 28, with_alpha(lighter(col, 0.4), 0.7));
        h.ell(x, 4, 40, 20, with_alpha(lighter(col, 0.75), 0.7));
        break;
      default:  // under the eye too
        h.ell(x, 2, 60, 34, soft);
        h.ell(x, -12, 52, 18, kWhite, Blend::kErase);
        h.ell(x, -22, 44, 8, soft);
    }
    h.ell(x, -12, 50, 29, kWhite, Blend::kErase);  // the eye shows through
  }
}

void draw_blush(Canvas& c, Vec centre, double k, Colour col, int style) {
  Rig r{centre, k, {}};
  const Pen h{c, r};
  const Colour soft = with_alpha(col, 0.55);
  for (int s : {-1, 1}) {
    const double x = 125 * s;
    switch (style_of(style)) {
      case 1:  // round and soft
        c.soft_dot(h.p(x, 0), h.l(46), soft, 0.2);
        break;
      case 2:  // a wide oval
        h.ell(x, 0, 52, 22, with_alpha(col, 0.4));
        break;
      case 3:  // hearts
        h.heart(x, 0, 60, with_alpha(col, 0.45));
        break;
      case 4:  // stars
        h.star(x, 0, 34, 15, 5, with_alpha(col, 0.5));
        break;
      case 5:  // freckles
        for (int i = 0; i < 9; ++i)
          h.circ(x + ((i * 37) % 60 - 30) * 1.0, ((i * 23) % 40 - 20) * 1.0, 4,
                 with_alpha(col, 0.6));
        break;
      case 6:  // a sweep up to the temple
        h.poly({{x - 30.0 * s, -24}, {x + 55.0 * s, 30}, {x + 40.0 * s, 40}, {x - 40.0 * s, -6}},
               with_alpha(col, 0.45));
        break;
      case 7:  // three stripes
        for (int i = -1; i <= 1; ++i)
          h.cap(x - 24, i * 14.0, x + 24, i * 14.0 + 6, 4, with_alpha(col, 0.5));
        break;
      case 8:  // two small apples
        h.circ(x - 14 * s, -4, 16, with_alpha(col, 0.45));
        h.circ(x + 18 * s, 10, 12, with_alpha(col, 0.45));
        break;
      case 9:  // a flower
        for (int i = 0; i < 5; ++i) {
          double a = i * 2 * kPi / 5 + kPi / 2;
          h.circ(x + 18 * std::cos(a), 18 * std::sin(a), 13, with_alpha(col, 0.4));
        }
        break;
      default:  // a big soft glow
        c.soft_dot(h.p(x, 0), h.l(58), with_alpha(col, 0.4), 0.5);
    }
  }
}

void draw_lips(Canvas& c, Vec centre, double k, Colour col, int style) {
  Rig r{centre, k, {}};
  const Pen h{c, r};
  const Colour dark = darker(col, 0.3), shine = lighter(col, 0.45);
  switch (style_of(style)) {
    case 1:  // full
      h.ell(-18, 8, 32, 16, col);
      h.ell(18, 8, 32, 16, col);
      h.ell(0, -10, 46, 20, col);
      break;
    case 2:  // thin and neat
      h.ell(0, 4, 42, 8, col);
      h.ell(0, -6, 40, 10, col);
      break;
    case 3:  // a heart
      h.heart(0, -2, 70, col);
      break;
    case 4:  // a round pout
      h.ell(0, 0, 26, 24, col);
      h.ell(0, 0, 8, 5, dark);
      break;
    case 5:  // a wide smile
      h.poly({{-62, 10}, {-30, 14}, {0, 10}, {30, 14}, {62, 10}, {40, -14}, {0, -24}, {-40, -14}},
             col);
      break;
    case 6:  // glossy, with a big shine
      h.ell(-18, 8, 30, 15, col);
      h.ell(18, 8, 30, 15, col);
      h.ell(0, -10, 44, 19, col);
      h.ell(-10, -12, 16, 6, with_alpha(kWhite, 0.8));
      h.ell(14, 10, 8, 4, with_alpha(kWhite, 0.8));
      break;
    case 7:  // a sharp cupid's bow
      h.poly({{-48, 0}, {-16, 18}, {0, 10}, {16, 18}, {48, 0}, {24, -18}, {-24, -18}}, col);
      break;
    case 8:  // two tones, darker at the edges
      h.ell(0, 0, 48, 22, dark);
      h.ell(0, 0, 30, 14, shine);
      break;
    case 9:  // a small bud
      h.ell(-8, 4, 12, 8, col);
      h.ell(8, 4, 12, 8, col);
      h.ell(0, -6, 16, 9, col);
      break;
    default:  // sparkly
      h.ell(-18, 8, 32, 16, col);
      h.ell(18, 8, 32, 16, col);
      h.ell(0, -10, 46, 20, col);
      for (int i = 0; i < 6; ++i)
        h.star(-30 + i * 12.0, (i % 2) ? 8 : -10, 5, 2, 4, kWhite);
  }
  // The line between the lips, as wide as each shape's mouth.
  const double mouth[10] = {30, 32, 22, 12, 44, 30, 32, 34, 10, 30};
  const double m = mouth[style_of(style) - 1];
  h.cap(-m, 1, m, 1, 1.6, dark);
  h.ell(-m * 0.27, -14 * std::min(1.0, m / 24), m * 0.4, 4, with_alpha(shine, 0.8));
}

}  // namespace salon_art
