// The placeholder look of Pearlbox Salon.
//
// Three characters share one set of proportions: the close-up face of the spa and makeup
// screens, and the full-length figure of the dress-up screen and photo view, whose head is the
// close-up at a quarter of the size (the game draws the makeup lashes and lips there at 0.25).
// Parts that the game places as separate sprites (eye whites under eye holes, lenses, masks,
// hair, earrings...) are drawn in design space from the sprite's own position (at=X,Y), so
// they land on the character wherever the screen puts them.
#include "art.h"

#include "items.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

namespace salon_art {
namespace {

constexpr double kPi = 3.14159265358979323846;

const Colour kWhite{1, 1, 1, 1};
const Colour kInk = rgb(40, 30, 50);
const Colour kSkin = rgb(246, 201, 168);
const Colour kHairBrown = rgb(107, 62, 38);

// A small deterministic random source (the art must be the same bytes on every build).
class Rng {
 public:
  explicit Rng(uint32_t seed) : s_(seed * 2654435761u + 12345u) {}
  double next() {
    s_ = s_ * 1664525u + 1013904223u;
    return (s_ >> 8) / double(1u << 24);
  }
  double range(double a, double b) { return a + (b - a) * next(); }

 private:
  uint32_t s_;
};

uint32_t hash_name(const std::string& s) {
  uint32_t h = 2166136261u;
  for (unsigned char c : s)
    h = (h ^ c) * 16777619u;
  return h;
}

// ---- characters -------------------------------------------------------------------------

const Rig kSpaRig{{383.0, 642.79}, 1.0, {386.0, 479.05}};
const Rig kMakeupRig{{375.0, 676.73}, 1.0, {375.01, 524.98}};
const Rig kDressRig{{395.98, 919.33}, 0.25, {395.98, 878.40}};
// The nail spa's two hands (design points): palm centres and the ten nail spots.
const Vec kPalmL{215, 560}, kPalmR{555, 560};
const Vec kNails[10] = {{347.06, 817.50}, {231.25, 853.44}, {132.41, 829.48}, {63.53, 746.61},
                        {424.93, 622.82}, {422.94, 817.50}, {538.75, 855.44}, {637.58, 829.48},
                        {706.47, 748.61}, {342.07, 624.81}};

bool rig_by_name(const std::string& name, Rig& out) {
  if (name == "spa")
    out = kSpaRig;
  else if (name == "makeup")
    out = kMakeupRig;
  else if (name == "dress")
    out = kDressRig;
  else
    return false;
  return true;
}

void eye_holes(Canvas& c, const Rig& r) {
  for (int s : {-1, 1})
    c.ellipse(r.P(102 * s, 0), 46 * r.k, 26 * r.k, kWhite, Blend::kErase);
}

void face_features(Canvas& c, const Rig& r, Colour skin, bool brows) {
  const double k = r.k;
  Colour shade = darker(skin, 0.18);
  // Ears, face and nose.
  for (int s : {-1, 1})
    c.ellipse(r.P(228 * s, -60), 32 * k, 52 * k, shade);
  c.ellipse(r.P(0, -55), 228 * k, 290 * k, skin);
  // A small button nose: its tip's soft curve and a light spot.
  c.polyline({r.P(-16, -92), r.P(-8, -101), r.P(8, -101), r.P(16, -92)}, 4 * k, shade);
  c.ellipse(r.P(-3, -84), 6 * k, 4 * k, with_alpha(lighter(skin, 0.5), 0.7));
  // Eyelid lines around the eye holes.
  for (int s : {-1, 1}) {
    c.ring(r.P(102 * s, 0), 50 * k, 30 * k, 5 * k, darker(skin, 0.35));
    // Soft round arches, higher at the inner end: a friendly face.
    if (brows)
      c.polyline(
          {r.P(s * 42, 76), r.P(s * 70, 88), r.P(s * 104, 93), r.P(s * 138, 87), r.P(s * 160, 74)},
          7 * k, rgb(92, 60, 40));
  }
}

// The scalp under the worn hair: smaller than the closest haircut, so no style shows it.
void hair_cap(Canvas& c, const Rig& r, Colour hair) {
  c.ellipse(r.P(0, 40), 232 * r.k, 262 * r.k, hair);
}

// A close-up head and shoulders, with holes where the eye sprites show through.
void closeup_character(Canvas& c, const Rig& r, Colour skin, Colour top) {
  hair_cap(c, r, kHairBrown);
  c.round_rect(r.P(0, -560), 640, 360, 150, top);                 // shoulders
  c.capsule(r.P(0, -280), r.P(0, -420), 72, darker(skin, 0.08));  // neck
  c.ellipse(r.P(0, -440), 120, 40, darker(skin, 0.08));
  face_features(c, r, skin, true);
  eye_holes(c, r);
}

// The full-length figure; `complete` adds eyes, lips and an outfit (the main menu's
// character), otherwise the game layers those on as separate sprites.
void full_body(Canvas& c, Colour skin, bool complete);

// A hand with four fingers and a thumb, `angle` the way the fingers point (degrees, 0 =
// right, 90 = up); `thumb` is +1 or -1, the side the thumb sticks out to.
void hand(Canvas& c, Vec wrist, double angle, double thumb, Colour skin) {
  const double a = angle * kPi / 180;
  const Vec d{std::cos(a), std::sin(a)}, n{-d.y, d.x};
  const Colour line = darker(skin, 0.12);
  Vec palm{wrist.x + d.x * 12, wrist.y + d.y * 12};
  for (int pass = 0; pass < 2; ++pass) {
    Colour col = pass == 0 ? line : skin;
    double grow = pass == 0 ? 1.2 : 0;
    for (int f = 0; f < 4; ++f) {
      double off = (f - 1.5) * 6.2, len = f == 0 || f == 3 ? 12 : 15;
      Vec base{palm.x + n.x * off + d.x * 6, palm.y + n.y * off + d.y * 6};
      c.capsule(base, {base.x + d.x * len, base.y + d.y * len}, 3.3 + grow, col);
    }
    Vec tb{palm.x + n.x * thumb * 10, palm.y + n.y * thumb * 10};
    c.capsule(
        tb,
        {tb.x + (n.x * thumb * 0.8 + d.x * 0.6) * 12, tb.y + (n.y * thumb * 0.8 + d.y * 0.6) * 12},
        3.6 + grow, col);
    c.ellipse(palm, 13 + grow, 13 + grow, col);
  }
}

void full_body(Canvas& c, Colour skin, bool complete) {
  const Rig& r = kDressRig;
  Colour limb = darker(skin, 0.05);
  if (!complete) hair_cap(c, r, kHairBrown);
  // Legs, arms with their hands, torso, neck and head.
  c.capsule({372, 470}, {366, 150}, 22, limb);
  c.capsule({420, 470}, {426, 150}, 22, limb);
  c.polyline({{334, 770}, {300, 640}, {288, 520}}, 17, limb);
  hand(c, {288, 516}, -92, -1, limb);
  c.polyline({{458, 772}, {548, 700}, {527, 737}}, 17, limb);
  hand(c, {526, 742}, 100, 1, limb);
  c.polygon({{330, 782}, {462, 782}, {444, 560}, {456, 470}, {336, 470}, {348, 560}}, skin);
  c.capsule({396, 850}, {396, 780}, 17, limb);
  face_features(c, r, skin, true);
  if (complete) {
    // The menu's character carries her own eyes, lips, hair and a default outfit.
    for (int s : {-1, 1}) {
      Vec e = r.P(102 * s, 0);
      c.ellipse(e, 46 * r.k, 26 * r.k, kWhite);
      c.circle({e.x, e.y - 1}, 20 * r.k, rgb(70, 120, 190));
      c.circle({e.x, e.y - 1}, 9 * r.k, kInk);
    }
    draw_lips(c, r.lips, r.k, rgb(214, 64, 96), 1);
    for (int s : {-1, 1})
      c.soft_dot(r.P(125 * s, -120), 44 * r.k, rgb(240, 120, 140, 110));
    // The hair on a layer of its own: its face window must not cut through the body.
    Canvas hair = c.layer();
    draw_hair(hair, r, rgb(120, 70, 40), 3);
    c.draw_scaled(hair, 0, 0, c.width(), c.height());
  } else {
    eye_holes(c, r);
  }
}

// ---- small shared pieces ---------------------------------------------------------------

void button_face(Canvas& c, Colour col, double radius) {
  c.circle({0, -3}, radius, darker(col, 0.35));
  c.circle({0, 0}, radius - 2, col);
  c.ellipse({0, radius * 0.38}, radius * 0.62, radius * 0.34, lighter(with_alpha(col, 0.55), 0.7));
  c.ring({0, 0}, radius - 5, radius - 5, 3, with_alpha(kWhite, 0.8));
}

void label(TextRenderer& t, Canvas& c, const std::string& s, Vec at, int px, Colour col, int max_w,
           int outline = 2, Colour oc = kInk) {
  std::string text = s;
  if (max_w > 0 && t.width_of(s, px) > max_w) {
    size_t sp = s.find(' ');
    if (sp != std::string::npos) text = s.substr(0, sp) + "\n" + s.substr(sp + 1);
  }
  t.draw(c, text, at, px, col, max_w, outline, oc);
}

void badge(Canvas& c, TextRenderer& t, int number, Vec at, double r) {
  c.circle(at, r, kInk);
  c.circle(at, r - 2, kWhite);
  t.draw(c, std::to_string(number), at, static_cast<int>(r * 1.15), kInk);
}

// Where the items sit on the characters (design points): the necklaces' collar on the makeup
// screen, just above its bottom panel, and on the full-length figure, with their sizes.
const Vec kMakeupCollar{375, 282};
const Vec kDressCollar{396, 793};
const double kDressCollarK = 0.27;

// Composites a part drawn on its own layer (so that its erasing touches only itself).
template <typename Draw>
void on_layer(Canvas& c, Draw draw) {
  Canvas part = c.layer();
  draw(part);
  c.draw_scaled(part, 0, 0, c.width(), c.height());
}

// An eye for the thumbnails of the eye makeup: its white, iris and lid, `k` the eye's scale.
void thumb_eye(Canvas& c, Vec e, double k) {
  c.ellipse(e, 50 * k, 30 * k, darker(kSkin, 0.3));
  c.ellipse(e, 46 * k, 26 * k, kWhite);
  c.circle(e, 19 * k, rgb(70, 120, 190));
  c.circle(e, 9 * k, kInk);
}

// Miniatures for the item thumbnails, drawn around (0, 0) in a box of about `s` units: the
// item's own drawing, scaled, so that the thumbnail shows what the tap puts on.
void miniature(Canvas& c, const std::string& what, Colour col, double s, int n) {
  if (what == "lens") {
    double k = s / 100;
    thumb_eye(c, {0, 0}, k * 0.95);
    draw_lenses(c, {-102 * k, 0}, k, col, n);
  } else if (what == "lash") {
    double k = s / 125;
    thumb_eye(c, {3 * k, -2 * k}, k);
    draw_lashes(c, {-105 * k, s * 0.1}, k, col, n);
  } else if (what == "shadow") {
    double k = s / 140;
    thumb_eye(c, {0, -12 * k}, k);
    on_layer(c, [&](Canvas& l) { draw_shadow(l, {-102 * k, 0}, k, col, n); });
  } else if (what == "hair") {
    Rig r{{0, s * 0.17}, s / 1030.0, {0, 0}};
    c.ellipse(r.P(0, -55), 228 * r.k, 290 * r.k, kSkin);
    on_layer(c, [&](Canvas& l) { draw_hair(l, r, col, n); });
  } else if (what == "lips") {
    draw_lips(c, {0, 0}, s / 130, col, n);
  } else if (what == "blush") {
    double k = s / 150;
    c.circle({0, 0}, 62 * k, kSkin);
    draw_blush(c, {-125 * k, 0}, k, col, n);
  } else if (what == "earring") {
    double k = s / 190;
    Rig r{{-228 * k, 150 * k}, k, {0, 0}};
    c.ellipse(r.P(228, -60), 34 * k, 54 * k, darker(kSkin, 0.12));
    draw_earrings(c, r, col, n);
  } else if (what == "necklace") {
    double k = s / 165;
    c.capsule({0, s * 0.55}, {0, s * 0.1}, 62 * k, kSkin);
    draw_necklace(c, {0, s * 0.15}, k, col, n);
  } else if (what == "bracelet") {
    draw_bracelet(c, {0, 0}, s / 58, col, n);
  } else if (what == "dress" || what == "shoes") {
    // The figure's own drawing, moved into the box: design space around the item's middle.
    Vec o = c.to_pixel({0, 0});
    double k = what == "dress" ? s / 740 : s / 150;
    c.anchor(o, what == "dress" ? Vec{396, 450} : Vec{396, 140}, c.scale() * k);
    if (what == "dress")
      draw_dress(c, col, n);
    else
      draw_shoes(c, col, n);
  }
}

// ---- the recipes -----------------------------------------------------------------------

struct Ctx {
  const Entry& e;
  Canvas& c;
  TextRenderer& t;
  std::string& error;
  int W, H;
  Colour col;
  int n;
  bool labels;  // the debugging look: labels, numbers and screen names on the pictures
};

bool place(Ctx& x, Rig* rig = nullptr) {
  double ax, ay;
  if (!x.e.at(ax, ay)) {
    x.error = "look '" + x.e.recipe + "' needs at=X,Y";
    return false;
  }
  x.c.place_at(ax, ay);
  if (rig) {
    std::string name = x.e.option("rig");
    if (!rig_by_name(name, *rig)) {
      x.error = "look '" + x.e.recipe + "' needs rig=spa, rig=makeup or rig=dress";
      return false;
    }
  }
  return true;
}

bool r_gradient(Ctx& x) {
  x.c.vertical_gradient(lighter(x.col, 0.45), darker(x.col, 0.12));
  x.c.centre_origin();
  if (x.labels) {
    // The screen's name low in the middle, so that a screenshot shows which floor we are on.
    x.c.round_rect({0, -x.H / 2.0 + 40}, x.W, 80, 0, with_alpha(darker(x.col, 0.2), 0.35));
    x.t.draw(x.c, x.e.label, {0, -x.H / 2.0 + 18}, 18, with_alpha(darker(x.col, 0.6), 0.85),
             x.W / 3);
    return true;
  }
  // Soft bubbles of light and a few sparkles, placed by the file name so that every screen
  // has its own; pale, so that nothing on top is lost in them.
  Rng rng(hash_name(x.e.name));
  for (int i = 0; i < 14; ++i) {
    Vec p{rng.range(-x.W / 2.0, x.W / 2.0), rng.range(-x.H / 2.0, x.H / 2.0)};
    x.c.soft_dot(p, rng.range(40, 110), with_alpha(kWhite, rng.range(0.18, 0.35)), 0.6);
  }
  for (int i = 0; i < 10; ++i) {
    Vec p{rng.range(-x.W / 2.0, x.W / 2.0), rng.range(-x.H / 2.0, x.H / 2.0)};
    double r = rng.range(6, 14);
    x.c.star(p, r, r * 0.25, 4, 0, with_alpha(kWhite, 0.55));
  }
  return true;
}

bool r_solid(Ctx& x) {
  x.c.clear(x.col);
  return true;
}

bool r_splash(Ctx& x) {
  // 47 frames: the fox grows in with a little bounce, then the title fades in.
  const double t = (x.n - 1) / 46.0;
  x.c.vertical_gradient(rgb(255, 214, 170), rgb(242, 120, 150));
  x.c.centre_origin();
  // A ring of sparkles that turns a little each frame.
  for (int i = 0; i < 10; ++i) {
    double a = i * kPi / 5 + t * 1.5;
    x.c.star({300 * std::cos(a), 120 + 300 * std::sin(a)}, 16, 5, 4, 0, rgb(255, 255, 255, 200));
  }
  double grow = std::min(1.0, t / 0.55);
  double s = 0.15 + 0.85 * (1 - std::pow(1 - grow, 3)) + 0.06 * std::sin(grow * kPi);
  Vec f{0, 120};
  Colour fox = x.col;
  // Ears, head, cheeks, eyes and nose.
  x.c.polygon({{f.x - 190 * s, f.y + 60 * s},
               {f.x - 150 * s, f.y + 290 * s},
               {f.x - 40 * s, f.y + 140 * s}},
              darker(fox, 0.1));
  x.c.polygon({{f.x + 190 * s, f.y + 60 * s},
               {f.x + 150 * s, f.y + 290 * s},
               {f.x + 40 * s, f.y + 140 * s}},
              darker(fox, 0.1));
  x.c.ellipse(f, 210 * s, 170 * s, fox);
  x.c.polygon({{f.x - 210 * s, f.y - 10 * s},
               {f.x, f.y - 190 * s},
               {f.x + 210 * s, f.y - 10 * s},
               {f.x, f.y + 20 * s}},
              kWhite);
  for (int side : {-1, 1}) {
    x.c.ellipse({f.x + side * 75 * s, f.y + 40 * s}, 20 * s, 26 * s, kInk);
    x.c.circle({f.x + side * 75 * s - 6 * s, f.y + 48 * s}, 7 * s, kWhite);
  }
  x.c.ellipse({f.x, f.y - 120 * s}, 30 * s, 22 * s, kInk);
  double title_a = std::min(1.0, std::max(0.0, (t - 0.45) / 0.35));
  if (title_a > 0) {
    int px = 64;
    x.t.draw(x.c, x.e.label, {0, -210 - 30 * (1 - title_a)}, px, with_alpha(kWhite, title_a), 700,
             3, with_alpha(rgb(150, 50, 80), title_a));
    x.t.draw(x.c, "makeover game", {0, -290}, 30, with_alpha(rgb(120, 40, 70), title_a), 700);
  }
  if (x.labels)
    x.t.draw_at_pixel(x.c, "splash " + std::to_string(x.n) + "/47", 12, 10, 16,
                      rgb(120, 40, 70, 160));
  return true;
}

// The language's own name in its own script: the `lang=` option names the language.
bool script_label(Ctx& x, Vec at, int px, Colour col, int max_w, int outline, Colour oc) {
  std::string lang = x.e.option("lang");
  if (lang.empty()) {
    x.error = "look '" + x.e.recipe + "' needs lang=CODE";
    return false;
  }
  return x.t.draw_script(x.c, x.e.label, lang, at, px, col, max_w, outline, oc, &x.error);
}

bool r_title(Ctx& x) {
  x.c.round_rect({0, -4}, x.W - 10, x.H - 14, 50, darker(x.col, 0.3));
  x.c.round_rect({0, 0}, x.W - 14, x.H - 14, 48, x.col);
  x.c.round_rect_outline({0, 0}, x.W - 34, x.H - 34, 38, 4, with_alpha(kWhite, 0.7));
  x.t.draw(x.c, "Pearlbox Salon", {0, 24}, 60, kWhite, x.W - 60, 3, darker(x.col, 0.45));
  return script_label(x, {0, -42}, 40, with_alpha(kWhite, 0.97), x.W - 90, 2, darker(x.col, 0.4));
}

bool r_language(Ctx& x) {
  x.c.round_rect({0, -4}, x.W - 6, x.H - 10, 30, darker(x.col, 0.35));
  x.c.round_rect({0, 0}, x.W - 8, x.H - 10, 30, x.col);
  x.c.ellipse({0, x.H * 0.2}, x.W * 0.38, x.H * 0.14, with_alpha(kWhite, 0.18));
  return script_label(x, {0, 2}, 54, kWhite, x.W - 36, 2, darker(x.col, 0.5));
}

// ---- button icons: what each round button does, drawn in white around (0, 0), `r` the
// button's radius --------------------------------------------------------------------------

void icon_play(Canvas& c, double r, Colour) {
  c.polygon({{-r * 0.28, r * 0.42}, {r * 0.5, 0}, {-r * 0.28, -r * 0.42}}, kWhite);
}

void icon_video(Canvas& c, double r, Colour col) {
  // A film clapper.
  c.round_rect({0, -r * 0.12}, r * 1.0, r * 0.62, r * 0.08, kWhite);
  c.polygon({{-r * 0.5, r * 0.22}, {r * 0.5, r * 0.22}, {r * 0.44, r * 0.5}, {-r * 0.56, r * 0.5}},
            kWhite);
  for (int i = 0; i < 3; ++i)
    c.polygon({{-r * 0.36 + i * r * 0.32, r * 0.24},
               {-r * 0.22 + i * r * 0.32, r * 0.24},
               {-r * 0.26 + i * r * 0.32, r * 0.48},
               {-r * 0.4 + i * r * 0.32, r * 0.48}},
              col);
  c.polygon({{-r * 0.1, -r * 0.02}, {r * 0.18, -r * 0.14}, {-r * 0.1, -r * 0.28}}, col);
}

void icon_globe(Canvas& c, double r, Colour col) {
  c.circle({0, 0}, r * 0.5, kWhite);
  c.ring({0, 0}, r * 0.22, r * 0.46, r * 0.06, col);
  c.capsule({0, -r * 0.46}, {0, r * 0.46}, r * 0.03, col);
  for (double y : {-0.22, 0.0, 0.22})
    c.capsule({-r * 0.44 * std::sqrt(1 - y * y * 4), r * y},
              {r * 0.44 * std::sqrt(1 - y * y * 4), r * y}, r * 0.03, col);
}

void icon_close(Canvas& c, double r, Colour) {
  c.capsule({-r * 0.3, -r * 0.3}, {r * 0.3, r * 0.3}, r * 0.11, kWhite);
  c.capsule({-r * 0.3, r * 0.3}, {r * 0.3, -r * 0.3}, r * 0.11, kWhite);
}

void icon_home(Canvas& c, double r, Colour col) {
  c.polygon({{-r * 0.52, 0}, {0, r * 0.48}, {r * 0.52, 0}}, kWhite);
  c.round_rect({0, -r * 0.2}, r * 0.72, r * 0.5, r * 0.04, kWhite);
  c.round_rect({0, -r * 0.28}, r * 0.2, r * 0.34, r * 0.04, col);
}

void icon_hub(Canvas& c, double r, Colour) {
  // The hub's grid of activity tiles.
  for (int i = 0; i < 4; ++i)
    c.round_rect({(i % 2 ? 1 : -1) * r * 0.22, (i / 2 ? 1 : -1) * r * 0.22}, r * 0.36, r * 0.36,
                 r * 0.08, kWhite);
}

void icon_rate(Canvas& c, double r, Colour) {
  c.star({0, -r * 0.03}, r * 0.55, r * 0.24, 5, 0, kWhite);
}

void icon_speaker(Canvas& c, double r, Colour col, bool on) {
  c.round_rect({-r * 0.3, 0}, r * 0.24, r * 0.34, r * 0.04, kWhite);
  c.polygon({{-r * 0.3, r * 0.17}, {0, r * 0.42}, {0, -r * 0.42}, {-r * 0.3, -r * 0.17}}, kWhite);
  if (on) {
    for (int i = 1; i <= 2; ++i) {
      std::vector<Vec> arc;
      for (int k = -4; k <= 4; ++k) {
        double a = k * 0.18;
        arc.push_back({r * (0.06 + 0.18 * i) * std::cos(a), r * (0.06 + 0.18 * i) * std::sin(a)});
      }
      c.polyline(arc, r * 0.05, kWhite);
    }
  } else {
    c.capsule({r * 0.14, -r * 0.16}, {r * 0.46, r * 0.16}, r * 0.06, kWhite);
    c.capsule({r * 0.14, r * 0.16}, {r * 0.46, -r * 0.16}, r * 0.06, kWhite);
  }
  (void)col;
}

void icon_share(Canvas& c, double r, Colour) {
  // Three dots joined: the sharing sign.
  Vec a{r * 0.3, r * 0.3}, b{-r * 0.3, 0}, d{r * 0.3, -r * 0.3};
  c.capsule(a, b, r * 0.06, kWhite);
  c.capsule(d, b, r * 0.06, kWhite);
  for (Vec p : {a, b, d})
    c.circle(p, r * 0.14, kWhite);
}

void icon_more(Canvas& c, double r, Colour) {
  for (int i = -1; i <= 1; ++i)
    c.circle({i * r * 0.32, 0}, r * 0.12, kWhite);
}

void icon_camera_small(Canvas& c, double r, Colour col) {
  c.round_rect({0, -r * 0.06}, r * 1.0, r * 0.66, r * 0.12, kWhite);
  c.round_rect({0, r * 0.3}, r * 0.36, r * 0.2, r * 0.05, kWhite);
  c.circle({0, -r * 0.06}, r * 0.24, col);
  c.circle({0, -r * 0.06}, r * 0.14, kWhite);
}

void icon_background(Canvas& c, double r, Colour col) {
  // A little picture: hills and a sun in a frame.
  c.round_rect({0, 0}, r * 1.0, r * 0.78, r * 0.08, kWhite);
  c.round_rect({0, 0}, r * 0.86, r * 0.64, r * 0.04, col);
  c.polygon({{-r * 0.43, -r * 0.32},
             {-r * 0.12, r * 0.08},
             {r * 0.1, -r * 0.12},
             {r * 0.22, 0},
             {r * 0.43, -r * 0.32}},
            kWhite);
  c.circle({r * 0.22, r * 0.18}, r * 0.09, kWhite);
}

void icon_facebook(Canvas& c, double r, Colour) {
  // The letter f drawn as strokes.
  c.polyline(
      {{r * 0.22, r * 0.42}, {r * 0.06, r * 0.42}, {-r * 0.06, r * 0.32}, {-r * 0.06, -r * 0.46}},
      r * 0.1, kWhite);
  c.capsule({-r * 0.22, r * 0.06}, {r * 0.2, r * 0.06}, r * 0.09, kWhite);
}

void icon_twitter(Canvas& c, double r, Colour col) {
  // A small bird.
  c.ellipse({0, -r * 0.04}, r * 0.36, r * 0.26, kWhite);
  c.circle({r * 0.24, r * 0.16}, r * 0.16, kWhite);
  c.polygon({{r * 0.36, r * 0.2}, {r * 0.56, r * 0.16}, {r * 0.38, r * 0.08}}, kWhite);
  c.polygon({{-r * 0.2, 0}, {-r * 0.58, r * 0.3}, {-r * 0.3, -r * 0.2}}, kWhite);
  c.circle({r * 0.28, r * 0.2}, r * 0.04, col);
}

void icon_gear(Canvas& c, double r, Colour col) {
  for (int i = 0; i < 8; ++i) {
    double a = i * kPi / 4;
    c.capsule({0, 0}, {r * 0.5 * std::cos(a), r * 0.5 * std::sin(a)}, r * 0.12, kWhite);
  }
  c.circle({0, 0}, r * 0.4, kWhite);
  c.circle({0, 0}, r * 0.17, col);
}

bool r_button(Ctx& x) {
  double r = std::min(x.W, x.H) / 2.0 - 2;
  button_face(x.c, x.col, r);
  const std::string& v = x.e.variant;
  if (v != "round" && v != "gear") {
    x.error = "unknown button variant '" + v + "' (round or gear)";
    return false;
  }
  if (x.labels) {
    if (v == "gear") {
      x.c.place_at(0, -6);
      icon_gear(x.c, r, x.col);
      x.c.centre_origin();
      label(x.t, x.c, x.e.label, {0, -r * 0.62}, static_cast<int>(r * 0.3), kWhite,
            static_cast<int>(r * 1.5), 1);
      return true;
    }
    int px = x.e.label.size() <= 2 ? static_cast<int>(r * 0.9) : static_cast<int>(r * 0.42);
    label(x.t, x.c, x.e.label, {0, 0}, px, kWhite, static_cast<int>(r * 1.6), 2,
          darker(x.col, 0.55));
    return true;
  }
  // The button's picture says what it does; the label in the manifest names the picture.
  using Icon = void (*)(Canvas&, double, Colour);
  static const std::map<std::string, Icon> kIcons = {
      {"PLAY", icon_play},
      {"VIDEO", icon_video},
      {"LANGUAGE", icon_globe},
      {"X", icon_close},
      {"HOME", icon_home},
      {"HUB", icon_hub},
      {"RATE", icon_rate},
      {"SOUND ON", [](Canvas& c, double r, Colour col) { icon_speaker(c, r, col, true); }},
      {"SOUND OFF", [](Canvas& c, double r, Colour col) { icon_speaker(c, r, col, false); }},
      {"SHARE", icon_share},
      {"MORE", icon_more},
      {"CAMERA", icon_camera_small},
      {"BG", icon_background},
      {"FACEBOOK", icon_facebook},
      {"TWITTER", icon_twitter},
      {"SETTINGS", icon_gear},
  };
  auto it = kIcons.find(v == "gear" ? "SETTINGS" : x.e.label);
  if (it == kIcons.end()) {
    x.error = "no icon for the button '" + x.e.label + "'";
    return false;
  }
  it->second(x.c, r, darker(x.col, 0.05));
  return true;
}

// ---- hub tile icons: one object per activity, drawn around (0, 0) about 150 units across --

void icon_dryer(Canvas& c) {
  // The tool's own drawing, a little smaller, nozzle to the left.
  Colour body = rgb(232, 84, 138);
  Colour dark = darker(body, 0.35);
  c.capsule({28, -14}, {44, -66}, 16, dark);
  c.capsule({28, -14}, {44, -66}, 12, body);
  c.round_rect({-34, 16}, 80, 40, 8, dark);
  c.round_rect({-34, 17}, 76, 34, 7, body);
  c.round_rect({-76, 16}, 12, 48, 4, rgb(60, 60, 70));
  c.circle({22, 20}, 48, dark);
  c.circle({22, 20}, 44, body);
  c.circle({22, 20}, 24, lighter(body, 0.45));
  c.circle({22, 20}, 8, dark);
  for (int i = 0; i < 3; ++i)  // warm air
    c.polyline({{-92.0, 36.0 - i * 20}, {-104.0, 30.0 - i * 20}, {-92.0, 24.0 - i * 20}}, 3,
               rgb(255, 170, 90));
}

void icon_mask(Canvas& c) {
  // A face under a green clay mask, cucumber slices on the eyes.
  Colour mask = rgb(142, 208, 129);
  c.ellipse({0, 6}, 64, 76, kHairBrown);
  c.ellipse({0, -2}, 54, 66, kSkin);
  c.ellipse({0, -6}, 48, 58, mask);
  c.ellipse({-6, 54}, 44, 16, kHairBrown);
  for (int i = 0; i < 9; ++i)
    c.circle({-30.0 + (i % 3) * 30, -36.0 + (i / 3) * 10 + (i % 2) * 6}, 3, lighter(mask, 0.4));
  for (int s : {-1, 1}) {
    Vec eye{s * 21.0, 12};
    c.circle(eye, 16, rgb(60, 120, 50));
    c.circle(eye, 13, rgb(196, 232, 160));
    c.circle(eye, 4, rgb(240, 250, 220));
  }
  c.ellipse({0, -34}, 14, 7, kSkin);
  c.ellipse({0, -34}, 10, 4, rgb(214, 64, 96));
}

void icon_lipstick(Canvas& c) {
  // A tube with its bullet out, and a kiss beside it.
  Colour red = rgb(214, 40, 80);
  c.round_rect({-18, -42}, 44, 56, 6, rgb(60, 48, 70));
  c.round_rect({-18, -6}, 40, 18, 3, rgb(240, 196, 80));
  c.polygon({{-34, 2}, {-2, 2}, {-2, 50}, {-34, 34}}, darker(red, 0.25));
  c.polygon({{-31, 4}, {-5, 4}, {-5, 45}, {-31, 32}}, red);
  c.capsule({-25, 10}, {-25, 30}, 3, lighter(red, 0.5));
  for (int s : {-1, 1})
    c.ellipse({40, 6.0 * s}, 22, 11, red);
  c.capsule({20, 0}, {60, 0}, 1.5, darker(red, 0.4));
}

void icon_polish(Canvas& c) {
  // A nail polish bottle with a brush cap, a drop on the side.
  Colour polish = rgb(168, 70, 200);
  c.round_rect({0, 44}, 30, 56, 8, rgb(50, 40, 60));
  c.round_rect({0, 14}, 40, 10, 3, rgb(90, 80, 100));
  c.round_rect({0, -30}, 84, 78, 24, darker(polish, 0.3));
  c.round_rect({0, -29}, 78, 72, 21, polish);
  c.round_rect({-22, -24}, 10, 44, 5, with_alpha(kWhite, 0.6));
  c.ellipse({50, -60}, 8, 10, polish);
}

void icon_dress(Canvas& c) {
  // A flared dress with thin straps and a bow at the waist.
  Colour dress = rgb(124, 92, 214);
  Colour dark = darker(dress, 0.25);
  for (int s : {-1, 1})
    c.capsule({s * 14.0, 48}, {s * 20.0, 68}, 3, dark);
  c.polygon({{-26, 50}, {26, 50}, {22, 10}, {62, -66}, {-62, -66}, {-22, 10}}, dress);
  c.round_rect({0, 10}, 48, 10, 4, dark);
  for (int s : {-1, 1})
    c.polygon({{0, 10}, {s * 16.0, 20}, {s * 16.0, 0}}, lighter(dress, 0.4));
  c.circle({0, 10}, 5, lighter(dress, 0.6));
  for (int i = -1; i <= 1; ++i)
    c.capsule({i * 10.0, 0}, {i * 30.0, -60}, 2, dark);
}

void icon_camera(Canvas& c) {
  // A camera seen from the front: lens, flash and shutter button.
  Colour body = rgb(70, 74, 90);
  c.round_rect({-40, 40}, 30, 14, 4, body);  // shutter button
  c.round_rect({10, 38}, 56, 22, 8, body);   // viewfinder hump
  c.round_rect({0, -6}, 140, 92, 18, body);
  c.round_rect({0, 14}, 140, 12, 0, rgb(242, 184, 75));
  c.circle({4, -10}, 38, rgb(30, 30, 40));
  c.circle({4, -10}, 30, rgb(90, 130, 200));
  c.circle({4, -10}, 14, rgb(30, 30, 40));
  c.circle({-6, 0}, 6, with_alpha(kWhite, 0.8));
  c.round_rect({52, 22}, 18, 12, 3, rgb(255, 250, 210));  // flash
}

bool r_tile(Ctx& x) {
  struct Icon {
    void (*draw)(Canvas&);
    double scale;  // so that each fits the tile's window with a margin
  };
  static const std::map<std::string, Icon> kIcons = {
      {"dryer", {icon_dryer, 0.78}}, {"mask", {icon_mask, 0.9}}, {"lipstick", {icon_lipstick, 1}},
      {"polish", {icon_polish, 1}},  {"dress", {icon_dress, 1}}, {"camera", {icon_camera, 1}}};
  auto it = kIcons.find(x.e.variant);
  if (it == kIcons.end()) {
    x.error = "unknown tile variant '" + x.e.variant +
              "' (dryer, mask, lipstick, polish, dress or camera)";
    return false;
  }
  x.c.round_rect({0, -5}, x.W - 6, x.H - 10, 30, darker(x.col, 0.35));
  x.c.round_rect({0, 0}, x.W - 8, x.H - 10, 30, x.col);
  // The window shows what the activity is about; the label sits on the tile's own colour
  // below it.
  x.c.round_rect({0, 30}, x.W - 40, x.H - 110, 22, lighter(x.col, 0.55));
  const double k = it->second.scale * x.W / 210.0;
  x.c.place_at(0, -30 / k, k);
  it->second.draw(x.c);
  x.c.centre_origin();
  if (x.labels) {
    label(x.t, x.c, x.e.label, {0, -x.H / 2.0 + 44}, 30, kWhite, x.W - 30, 2, darker(x.col, 0.5));
  } else {
    // Three stars under the window: the reward the activity promises.
    for (int i = -1; i <= 1; ++i)
      x.c.star({i * 44.0, -x.H / 2.0 + 42 + (i == 0) * 6}, i == 0 ? 20 : 16, i == 0 ? 8 : 6.5, 5, 0,
               lighter(x.col, 0.75));
  }
  return true;
}

bool r_banner(Ctx& x) {
  x.c.polygon({{-x.W / 2.0 + 2, x.H / 2.0 - 20},
               {-x.W / 2.0 + 40, 0},
               {-x.W / 2.0 + 2, -x.H / 2.0 + 20},
               {x.W / 2.0 - 2, -x.H / 2.0 + 20},
               {x.W / 2.0 - 40, 0},
               {x.W / 2.0 - 2, x.H / 2.0 - 20}},
              darker(x.col, 0.25));
  x.c.round_rect({0, 0}, x.W - 90, x.H - 20, 18, x.col);
  if (x.labels) {
    x.t.draw(x.c, x.e.label, {0, 0}, 46, kWhite, x.W - 120, 2, darker(x.col, 0.5));
    return true;
  }
  // More to come: a padlock between gift boxes.
  x.c.round_rect({0, -10}, 56, 44, 8, kWhite);
  x.c.ring({0, 14}, 17, 20, 8, kWhite);
  x.c.round_rect({0, -20}, 56, 22, 0, kWhite);
  x.c.circle({0, -8}, 6, x.col);
  x.c.round_rect({0, -16}, 4, 12, 2, x.col);
  for (int s : {-1, 1}) {
    Vec g{s * 110.0, -4};
    x.c.round_rect(g, 50, 40, 6, lighter(x.col, 0.7));
    x.c.round_rect({g.x, g.y}, 10, 40, 0, darker(x.col, 0.15));
    x.c.round_rect({g.x, g.y + 12}, 58, 12, 4, lighter(x.col, 0.5));
    x.c.circle({g.x - 8, g.y + 26}, 8, darker(x.col, 0.15));
    x.c.circle({g.x + 8, g.y + 26}, 8, darker(x.col, 0.15));
  }
  return true;
}

bool r_panel(Ctx& x) {
  x.c.round_rect({0, -6}, x.W - 4, x.H - 10, 44, rgb(200, 90, 140));
  x.c.round_rect({0, 0}, x.W - 6, x.H - 12, 44, rgb(240, 120, 170));
  x.c.round_rect({0, -10}, x.W - 40, x.H - 60, 30, x.col);
  if (x.e.label.empty()) return true;
  if (x.labels) {
    x.t.draw(x.c, x.e.label, {0, x.H / 2.0 - 24}, 26, kWhite, x.W - 80, 2, rgb(170, 60, 110));
    return true;
  }
  // The panel's heading as a picture: a globe for the language picker.
  x.c.place_at(0, -(x.H / 2.0 - 26));
  x.c.circle({0, 0}, 23, rgb(170, 60, 110));
  icon_globe(x.c, 40, rgb(240, 120, 170));
  x.c.centre_origin();
  return true;
}

bool r_strip(Ctx& x) {
  x.c.round_rect({0, -20}, x.W, x.H, 40, darker(x.col, 0.2));
  x.c.round_rect({0, -24}, x.W, x.H - 8, 40, x.col);
  x.c.round_rect({0, x.H / 2.0 - 26}, x.W - 60, 6, 3, with_alpha(kWhite, 0.8));
  return true;
}

bool r_sidepanel(Ctx& x) {
  x.c.round_rect({0, 0}, x.W - 4, x.H - 4, 30, darker(x.col, 0.25));
  x.c.round_rect({0, 0}, x.W - 12, x.H - 12, 26, with_alpha(x.col, 0.92));
  return true;
}

bool r_arrow(Ctx& x) {
  // The panels' arrows stand at the screen's edges, where the game lets up to 14 points of the
  // image hang over: the button is drawn inside that margin, so it always shows whole.
  const bool across = x.e.variant == "left" || x.e.variant == "right";
  const double bw = across ? x.W - 16 : x.W - 32, bh = across ? x.H - 10 : x.H - 8;
  const double shift = across ? 0 : -8;  // the up and down arrows sit 14 points from the right
  x.c.place_at(-shift, 0);
  x.c.round_rect({0, -3}, bw, bh - 2, 16, darker(x.col, 0.35));
  x.c.round_rect({0, 0}, bw, bh - 2, 16, x.col);
  double a = std::min(bw, bh) * 0.3;
  std::vector<Vec> tri;
  const std::string& v = x.e.variant;
  if (v == "right")
    tri = {{-a * 0.6, a}, {a, 0}, {-a * 0.6, -a}};
  else if (v == "left")
    tri = {{a * 0.6, a}, {-a, 0}, {a * 0.6, -a}};
  else if (v == "up")
    tri = {{-a, -a * 0.6}, {0, a}, {a, -a * 0.6}};
  else if (v == "down")
    tri = {{-a, a * 0.6}, {0, -a}, {a, a * 0.6}};
  else {
    x.error = "unknown arrow variant '" + v + "' (left, right, up or down)";
    return false;
  }
  x.c.polygon(tri, kWhite);
  return true;
}

bool r_category(Ctx& x) {
  x.c.round_rect({0, -4}, x.W - 6, x.H - 8, 26, darker(x.col, 0.35));
  x.c.round_rect({0, 0}, x.W - 6, x.H - 8, 26, kWhite);
  x.c.round_rect_outline({0, 0}, x.W - 18, x.H - 20, 20, 6, x.col);
  static const std::map<std::string, std::string> kIcon = {
      {"LENS", "lens"},   {"LASH", "lash"},   {"SHADOW", "shadow"},    {"HAIR", "hair"},
      {"LIPS", "lips"},   {"BLUSH", "blush"}, {"EARRINGS", "earring"}, {"NECKLACE", "necklace"},
      {"DRESS", "dress"}, {"SHOES", "shoes"}, {"BRACELET", "bracelet"}};
  auto it = kIcon.find(x.e.label);
  if (it != kIcon.end()) {
    // Without its word, the button's picture fills it.
    double s = x.W * (x.labels ? 0.62 : 0.8);
    Canvas tmp(x.W, x.H);
    tmp.place_at(0, x.labels ? -x.H * 0.1 : 0);
    // The item each button shows: one that reads at a glance.
    static const std::map<std::string, int> kShown = {
        {"lens", 3},    {"lash", 2},     {"shadow", 1}, {"hair", 3},  {"lips", 1},    {"blush", 3},
        {"earring", 2}, {"necklace", 2}, {"dress", 1},  {"shoes", 3}, {"bracelet", 2}};
    miniature(tmp, it->second, x.col, s, kShown.at(it->second));
    x.c.draw_scaled(tmp, 0, 0, x.W, x.H);
  }
  if (x.labels)
    label(x.t, x.c, x.e.label, {0, -x.H / 2.0 + 26}, x.W > 130 ? 24 : 19, x.col, x.W - 24, 0);
  return true;
}

bool r_thumb(Ctx& x) {
  x.c.round_rect({0, -3}, x.W - 4, x.H - 6, x.W * 0.16, darker(x.col, 0.3));
  x.c.round_rect({0, 0}, x.W - 4, x.H - 6, x.W * 0.16, kWhite);
  x.c.round_rect_outline({0, 0}, x.W - 14, x.H - 16, x.W * 0.12, x.W * 0.04, x.col);
  Canvas tmp(x.W, x.H);
  tmp.place_at(0, x.labels ? 6 : 0);
  miniature(tmp, x.e.variant, x.col, x.W * (x.labels ? 0.78 : 0.8), x.n);
  x.c.draw_scaled(tmp, 0, 0, x.W, x.H);
  if (x.labels) badge(x.c, x.t, x.n, {x.W * 0.3, -x.H * 0.3}, x.W * 0.15);
  return true;
}

// Face makeup, drawn around the sprite's own centre (eyes at +-102, a quarter of that for the
// dress-up copies).
double face_scale(const Ctx& x) {
  return x.e.variant == "small" ? 0.25 : 1.0;
}

bool r_lens(Ctx& x) {
  draw_lenses(x.c, {0, 0}, face_scale(x), x.col, x.n);
  return true;
}

bool r_lash(Ctx& x) {
  draw_lashes(x.c, {0, 0}, 1.0, mix(kInk, x.col, 0.55), x.n);
  return true;
}

bool r_shadow(Ctx& x) {
  draw_shadow(x.c, {0, 0}, face_scale(x), x.col, x.n);
  return true;
}

bool r_lips(Ctx& x) {
  draw_lips(x.c, {0, 0}, 1.0, x.col, x.n);
  return true;
}

bool r_blush(Ctx& x) {
  draw_blush(x.c, {0, 0}, face_scale(x), x.col, x.n);
  return true;
}

bool r_hairworn(Ctx& x) {
  Rig r;
  if (!place(x, &r)) return false;
  // The hair spa's long hair is the long straight cut.
  draw_hair(x.c, r, x.col, x.e.variant == "long" ? 3 : x.n);
  if (x.labels && x.e.variant == "closeup") {
    x.c.circle(r.P(0, 290), 34 * r.k, kWhite);
    x.t.draw(x.c, std::to_string(x.n), r.P(0, 290), static_cast<int>(40 * r.k), kInk);
  }
  return true;
}

bool r_earring(Ctx& x) {
  Rig r;
  if (!place(x, &r)) return false;
  draw_earrings(x.c, r, x.col, x.n);
  return true;
}

bool r_necklace(Ctx& x) {
  Rig r;
  if (!place(x, &r)) return false;
  if (x.e.variant == "small")
    draw_necklace(x.c, kDressCollar, kDressCollarK, x.col, x.n);
  else
    draw_necklace(x.c, kMakeupCollar, 1.0, x.col, x.n);
  return true;
}

bool r_dress(Ctx& x) {
  Rig r;
  if (!place(x, &r)) return false;
  draw_dress(x.c, x.col, x.n);
  if (x.labels) {
    x.c.circle({396, 470}, 24, kWhite);
    x.t.draw(x.c, std::to_string(x.n), {396, 470}, 30, kInk);
  }
  return true;
}

bool r_shoes(Ctx& x) {
  Rig r;
  if (!place(x, &r)) return false;
  draw_shoes(x.c, x.col, x.n);
  return true;
}

bool r_bracelet(Ctx& x) {
  draw_bracelet(x.c, {0, 0}, 1.0, x.col, x.n);
  return true;
}

bool r_character(Ctx& x) {
  if (!place(x)) return false;
  const std::string& v = x.e.variant;
  if (v == "spa") {
    closeup_character(x.c, kSpaRig, x.col, rgb(250, 250, 250));
  } else if (v == "makeup") {
    closeup_character(x.c, kMakeupRig, x.col, rgb(236, 120, 160));
  } else if (v == "dress") {
    full_body(x.c, x.col, false);
  } else if (v == "menu") {
    // The dress-up figure at 0.74, with her own eyes, lips and outfit.
    x.c.place_at(384, 520, x.H / 1000.0);
    full_body(x.c, x.col, true);
    draw_dress(x.c, rgb(169, 139, 224), 1);
    draw_shoes(x.c, rgb(229, 57, 80), 2);
    draw_necklace(x.c, kDressCollar, kDressCollarK, rgb(255, 213, 79), 1);
  } else {
    x.error = "unknown character variant '" + v + "' (spa, makeup, dress or menu)";
    return false;
  }
  return true;
}

bool r_eyewhite(Ctx& x) {
  double k = x.e.variant == "small" ? 0.25 : 1.0;
  for (int s : {-1, 1})
    x.c.ellipse({102 * k * s, 0}, 52 * k, 32 * k, x.col);
  return true;
}

bool r_eyeball(Ctx& x) {
  for (int s : {-1, 1}) {
    Vec e{102.0 * s, 0};
    x.c.circle(e, 21, darker(x.col, 0.3));
    x.c.circle(e, 19, x.col);
    x.c.circle(e, 9, kInk);
    x.c.circle({e.x - 6, e.y + 6}, 4, kWhite);
  }
  return true;
}

bool r_headtowel(Ctx& x) {
  Rig r;
  if (!place(x, &r)) return false;
  Colour dark = darker(x.col, 0.15);
  x.c.ellipse(r.P(-7, 232), 240, 70, x.col);
  x.c.round_rect(r.P(-7, 198), 480, 74, 36, dark);
  x.c.round_rect(r.P(-7, 204), 470, 62, 31, x.col);
  for (int i = -3; i <= 3; ++i)
    x.c.capsule(r.P(i * 60.0 - 7, 178), r.P(i * 60.0 + 13, 228), 3, dark);
  x.c.circle(r.P(150, 240), 42, dark);
  x.c.circle(r.P(150, 240), 34, x.col);
  return true;
}

bool r_dirt(Ctx& x) {
  Rig r;
  if (!place(x, &r)) return false;
  Rng rng(hash_name(x.e.name));
  for (int i = 0; i < 90; ++i) {
    double a = rng.range(0, 2 * kPi), d = std::sqrt(rng.next());
    Vec p = r.P(200 * d * std::cos(a), -55 + 260 * d * std::sin(a));
    bool near_eye = std::hypot(p.x - r.P(-102, 0).x, p.y - r.eye.y) < 60 ||
                    std::hypot(p.x - r.P(102, 0).x, p.y - r.eye.y) < 60;
    if (near_eye) continue;
    x.c.soft_dot(p, rng.range(14, 30), with_alpha(x.col, rng.range(0.35, 0.6)), 0.3);
  }
  return true;
}

bool r_facemask(Ctx& x) {
  Rig r;
  if (!place(x, &r)) return false;
  x.c.ellipse(r.P(0, -40), 212, 268, x.col);
  Rng rng(hash_name(x.e.name));
  for (int i = 0; i < 40; ++i) {
    double a = rng.range(0, 2 * kPi), d = std::sqrt(rng.next()) * 0.9;
    x.c.circle(r.P(200 * d * std::cos(a), -40 + 250 * d * std::sin(a)), rng.range(4, 9),
               lighter(x.col, 0.35));
  }
  for (int s : {-1, 1})
    x.c.ellipse(r.P(102 * s, 0), 60, 38, kWhite, Blend::kErase);
  x.c.ellipse(r.lips, 62, 32, kWhite, Blend::kErase);
  return true;
}

bool r_darkcircle(Ctx& x) {
  x.c.ellipse({0, 0}, x.W / 2.0 - 4, x.H / 2.0 - 4, with_alpha(x.col, 0.55));
  x.c.ellipse({0, x.H * 0.3}, x.W / 2.0 - 10, x.H * 0.42, kWhite, Blend::kErase);
  return true;
}

bool r_browhair(Ctx& x) {
  double tilt = x.e.variant == "1" ? 6 : (x.e.variant == "2" ? -5 : 2);
  // The third hair of the left brow stands, turned over, right beside a pimple: it is drawn
  // at the image's far side, clear of the pimple's round edge.
  double side = x.e.option("edge") == "far" ? -x.W / 2.0 + 2.8 + std::fabs(tilt) / 2 : 0;
  x.c.capsule({side - tilt, -x.H / 2.0 + 5}, {side + tilt, x.H / 2.0 - 5}, 2.6, x.col);
  return true;
}

bool r_star(Ctx& x) {
  double r = std::min(x.W, x.H) / 2.0 - 1;
  x.c.star({0, -r * 0.06}, r, r * 0.45, 5, 0, darker(x.col, 0.3));
  x.c.star({0, 0}, r * 0.88, r * 0.4, 5, 0, x.col);
  return true;
}

bool r_softdot(Ctx& x) {
  x.c.soft_dot({0, 0}, std::min(x.W, x.H) / 2.0, x.col, 0.15);
  return true;
}

bool r_heart(Ctx& x) {
  x.c.heart({0, 0}, std::min(x.W, x.H) - 2, x.col);
  return true;
}

bool r_sparkle(Ctx& x) {
  double r = std::min(x.W, x.H) / 2.0;
  x.c.soft_dot({0, 0}, r * 0.6, with_alpha(x.col, 0.6));
  x.c.star({0, 0}, r, r * 0.18, 4, 0, x.col);
  return true;
}

bool r_redspot(Ctx& x) {
  x.c.soft_dot({0, 0}, x.W / 2.0, with_alpha(x.col, 0.85), 0.35);
  return true;
}

bool r_pimple(Ctx& x) {
  double r = x.W / 2.0 - 1;
  x.c.circle({0, -1}, r, darker(x.col, 0.25));
  x.c.circle({0, 0}, r - 2, x.col);
  x.c.soft_dot({0, 2}, r * 0.55, rgb(255, 244, 214), 0.4);
  x.c.circle({-r * 0.3, r * 0.35}, r * 0.15, kWhite);
  return true;
}

bool r_drop(Ctx& x) {
  double r = x.W / 2.0 - 2;
  x.c.polygon({{0, x.H / 2.0 - 1}, {-r * 0.95, -x.H / 2.0 + r + 4}, {r * 0.95, -x.H / 2.0 + r + 4}},
              x.col);
  x.c.circle({0, -x.H / 2.0 + r + 2}, r, x.col);
  x.c.ellipse({-r * 0.35, -x.H / 2.0 + r + 5}, r * 0.22, r * 0.38, with_alpha(kWhite, 0.8));
  return true;
}

bool r_foam(Ctx& x) {
  Rng rng(7);
  Colour edge = rgb(200, 220, 240);
  const Vec spots[6] = {{-16, -6}, {14, -8}, {0, 10}, {-22, 10}, {20, 10}, {2, -14}};
  for (const Vec& s : spots)
    x.c.circle(s, 16, edge);
  for (const Vec& s : spots)
    x.c.circle({s.x, s.y + 1}, 14.5, x.col);
  for (int i = 0; i < 5; ++i)
    x.c.ring({rng.range(-22, 22), rng.range(-12, 14)}, 4, 4, 1.2, edge);
  return true;
}

bool r_blob(Ctx& x) {
  Colour edge = darker(x.col, 0.15);
  const Vec spots[5] = {{-30, -8}, {0, -12}, {30, -8}, {-14, 14}, {16, 12}};
  for (const Vec& s : spots)
    x.c.circle(s, 27, edge);
  for (const Vec& s : spots)
    x.c.circle({s.x, s.y + 1}, 25, x.col);
  x.c.circle({-10, 16}, 6, kWhite);
  return true;
}

bool r_cucumber(Ctx& x) {
  double r = x.W / 2.0 - 2;
  x.c.circle({0, 0}, r, darker(x.col, 0.35));
  x.c.circle({0, 0}, r * 0.86, lighter(x.col, 0.45));
  x.c.circle({0, 0}, r * 0.62, lighter(x.col, 0.65));
  for (int i = 0; i < 8; ++i) {
    double a = i * kPi / 4;
    x.c.ellipse({r * 0.38 * std::cos(a), r * 0.38 * std::sin(a)}, r * 0.07, r * 0.11,
                rgb(240, 250, 220));
  }
  return true;
}

bool r_plate(Ctx& x) {
  x.c.ellipse({0, -4}, x.W / 2.0 - 2, x.H / 2.0 - 6, rgb(170, 180, 195));
  x.c.ellipse({0, 0}, x.W / 2.0 - 4, x.H / 2.0 - 6, x.col);
  x.c.ring({0, 2}, x.W * 0.33, x.H * 0.28, 3, rgb(215, 222, 232));
  return true;
}

bool r_dust(Ctx& x) {
  Rig r;
  bool hands = x.e.option("rig") == "hands";
  double ax, ay;
  if (!x.e.at(ax, ay)) {
    x.error = "look 'dust' needs at=X,Y";
    return false;
  }
  x.c.place_at(ax, ay);
  Rng rng(hash_name(x.e.name));
  if (hands) {
    for (int i = 0; i < 70; ++i) {
      double a = rng.range(0, 2 * kPi), d = std::sqrt(rng.next());
      Vec p{ax + 120 * d * std::cos(a), ay + 165 * d * std::sin(a)};
      x.c.soft_dot(p, rng.range(8, 18), with_alpha(x.col, rng.range(0.45, 0.75)), 0.3);
    }
    return true;
  }
  if (!rig_by_name(x.e.option("rig"), r)) {
    x.error = "look 'dust' needs rig=hands or a character rig";
    return false;
  }
  for (int i = 0; i < 160; ++i) {
    double a = rng.range(0, 2 * kPi), d = std::sqrt(rng.next());
    Vec q{270 * d * std::cos(a), 20 + 320 * d * std::sin(a)};
    double fx = q.x / 215.0, fy = (q.y + 75) / 265.0;
    if (fx * fx + fy * fy < 1.0) continue;  // not on the face
    x.c.soft_dot(r.P(q.x, q.y), rng.range(5, 11), with_alpha(x.col, rng.range(0.5, 0.85)), 0.4);
  }
  return true;
}

bool r_hands(Ctx& x) {
  if (!place(x)) return false;
  Colour skin = x.col, line = darker(x.col, 0.12);
  for (int h = 0; h < 2; ++h) {
    Vec palm = h == 0 ? kPalmL : kPalmR;
    double side = h == 0 ? -1 : 1;
    x.c.capsule({palm.x, palm.y - 80}, {palm.x + side * 25, 40}, 82, line);
    x.c.capsule({palm.x, palm.y - 80}, {palm.x + side * 25, 40}, 78, skin);
    for (int f = 0; f < 5; ++f) {
      Vec tip = kNails[h * 5 + f];
      double dx = tip.x - palm.x, dy = tip.y - palm.y, len = std::hypot(dx, dy);
      Vec end{tip.x + dx / len * 14, tip.y + dy / len * 14};
      double rad = f == 4 ? 31 : (f == 3 ? 23 : 27);
      x.c.capsule(palm, end, rad + 2, line);
      x.c.capsule(palm, end, rad, skin);
    }
    x.c.ellipse(palm, 122, 142, line);
    x.c.ellipse(palm, 118, 138, skin);
    x.c.polyline({{palm.x - 50, palm.y - 40}, {palm.x, palm.y - 60}, {palm.x + 50, palm.y - 40}}, 3,
                 line);
  }
  return true;
}

bool r_nail(Ctx& x) {
  bool cut = x.e.variant == "cut";
  double w = x.W / 2.0 - 3;
  if (cut) {
    x.c.round_rect({0, -6}, 2 * w, x.H * 0.6, w, darker(x.col, 0.2));
    x.c.round_rect({0, -5}, 2 * w - 4, x.H * 0.6 - 4, w - 2, lighter(x.col, 0.2));
    x.c.ellipse({-w * 0.35, 0}, w * 0.18, x.H * 0.12, with_alpha(kWhite, 0.8));
  } else {
    x.c.round_rect({0, 2}, 2 * w, x.H - 6, w, rgb(250, 246, 236));  // long free edge
    x.c.round_rect({0, -6}, 2 * w, x.H * 0.62, w, darker(x.col, 0.2));
    x.c.round_rect({0, -5}, 2 * w - 4, x.H * 0.6 - 4, w - 2, x.col);
    x.c.ellipse({-w * 0.35, 0}, w * 0.18, x.H * 0.12, with_alpha(kWhite, 0.7));
  }
  return true;
}

bool r_naildust(Ctx& x) {
  Rng rng(hash_name(x.e.name));
  for (int i = 0; i < 14; ++i)
    x.c.soft_dot({rng.range(-14, 14), rng.range(-14, 14)}, rng.range(5, 10),
                 with_alpha(x.col, rng.range(0.55, 0.85)), 0.3);
  return true;
}

bool r_phone(Ctx& x) {
  // The snapshot (768 x 1024 at 0.5 x 0.68) sits 10 points below the frame's centre and the
  // frame is drawn at 0.55: the window is a little smaller than the snapshot so the bezel
  // overlaps its edges.
  const double s = 0.55;
  const double win_w = 384.0 / s - 8, win_h = 696.3 / s - 8;
  const Vec win{0, -10.0 / s};
  x.c.round_rect({0, 0}, x.W - 4, x.H - 4, 110, darker(x.col, 0.25));
  x.c.round_rect({0, 0}, x.W - 16, x.H - 16, 104, x.col);
  x.c.round_rect({0, 0}, x.W - 40, x.H - 40, 90, rgb(30, 28, 34));
  x.c.round_rect(win, win_w, win_h, 6, kWhite, Blend::kErase);
  x.c.round_rect({0, x.H / 2.0 - 58}, 120, 14, 7, rgb(80, 78, 86));
  x.c.circle({-100, x.H / 2.0 - 58}, 9, rgb(80, 78, 86));
  x.c.ring({0, -x.H / 2.0 + 60}, 30, 30, 4, rgb(110, 108, 118));
  return true;
}

bool r_tool(Ctx& x) {
  const std::string& v = x.e.variant;
  Canvas& c = x.c;
  Colour col = x.col, dark = darker(x.col, 0.35), metal = rgb(176, 186, 198);
  Vec lab{0, -x.H / 2.0 + 16};
  int lab_px = 18;
  if (v == "shower") {
    // The head is at (-80, +70): the hit marker and the water follow it there.
    // The image's corner is 20 points from the head: the round head is turned towards the
    // lower left, its spray face on that side, all inside the image.
    c.capsule({-30, 20}, {70, -75}, 17, dark);
    c.capsule({-30, 20}, {70, -75}, 14, col);
    c.circle({-64, 54}, 32, dark);
    c.circle({-64, 54}, 28, lighter(col, 0.3));
    c.circle({-76, 66}, 21, darker(col, 0.15));
    c.circle({-77, 67}, 18, rgb(120, 190, 240));
    for (int i = 0; i < 6; ++i) {
      double a = i * kPi / 3;
      c.circle({-77 + 10 * std::cos(a), 67 + 10 * std::sin(a)}, 2.6, rgb(40, 110, 190));
    }
    c.circle({-77, 67}, 2.6, rgb(40, 110, 190));
    lab = {-40, -80};  // the empty corner below the head, clear of the hose
  } else if (v == "applier") {
    c.capsule({0, -x.H / 2.0 + 12}, {0, 10}, 10, rgb(190, 160, 130));
    c.round_rect({0, 45}, x.W - 20, 64, 24, dark);
    c.round_rect({0, 47}, x.W - 26, 58, 22, col);
    lab = {0, 47};
  } else if (v == "roller") {
    c.capsule({-30, 26}, {48, -52}, 26, dark);
    c.capsule({-30, 26}, {48, -52}, 23, col);
    c.circle({-45, 40}, 16, metal);
    c.circle({-49, 44}, 5, kWhite);
    lab = {10, -12};
    lab_px = 15;
  } else if (v == "extractor") {
    double tip = -x.W / 2.0 + 20;
    c.capsule({tip, 30 * x.H / 100.0}, {x.W / 2.0 - 20, -20 * x.H / 100.0}, 7, dark);
    c.capsule({tip, 30 * x.H / 100.0}, {x.W / 2.0 - 20, -20 * x.H / 100.0}, 5, metal);
    c.ring({tip, 30 * x.H / 100.0}, 13, 13, 4, dark);
    c.round_rect({30, 0}, x.W * 0.35, 26, 12, col);
    lab = {30, 0};
    lab_px = 16;
  } else if (v == "tweezers") {
    c.polygon({{60, -62}, {70, -52}, {-44, 52}, {-52, 50}}, dark);
    c.polygon({{60, -62}, {50, -70}, {-50, 44}, {-52, 50}}, metal);
    c.polygon({{62, -60}, {68, -64}, {-40, 42}, {-50, 50}}, col);
    lab = {-28, -60};  // below the tips, clear of the blades
    lab_px = 17;
  } else if (v == "dotpen") {
    c.capsule({-50, 20}, {55, -40}, 14, dark);
    c.capsule({-50, 20}, {55, -40}, 11, col);
    c.circle({-50, 20}, 6, kInk);
    lab = {-24, -60};  // under the tip, clear of the pen
    lab_px = 17;
  } else if (v == "jar") {
    c.round_rect({0, -20}, x.W - 20, x.H * 0.55, 20, dark);
    c.round_rect({0, -18}, x.W - 26, x.H * 0.55 - 6, 18, col);
    c.round_rect({0, x.H * 0.22}, x.W - 10, x.H * 0.2, 12, rgb(236, 120, 160));
    lab = {0, -20};
  } else if (v == "steamer") {
    c.round_rect({0, -30}, x.W - 30, 120, 30, dark);
    c.round_rect({0, -28}, x.W - 36, 114, 28, col);
    c.capsule({0, 30}, {0, 82}, 20, dark);
    c.capsule({0, 30}, {0, 82}, 16, lighter(col, 0.3));
    lab = {0, -30};
  } else if (v == "bottle") {
    c.round_rect({0, -20}, x.W - 20, 160, 28, dark);
    c.round_rect({0, -18}, x.W - 26, 154, 26, col);
    c.round_rect({0, 72}, 40, 34, 8, lighter(col, 0.4));
    c.round_rect({0, 98}, 22, 22, 6, rgb(236, 120, 160));
    c.round_rect({0, -20}, x.W - 34, 46, 10, kWhite);
    for (int i = 0; i < 4; ++i)  // bubbles on its label
      c.ring({-18.0 + i * 12, -20.0 + (i % 2 ? 8 : -6)}, 6 - i % 2 * 2, 6 - i % 2 * 2, 2.4, col);
    lab = {0, -20};
    lab_px = 17;
  } else if (v == "scrub") {
    c.round_rect({0, 12}, x.W - 20, x.H * 0.5, 26, dark);
    c.round_rect({0, 14}, x.W - 26, x.H * 0.5 - 6, 24, col);
    for (int i = -5; i <= 5; ++i)
      c.capsule({i * 12.0, -x.H * 0.16}, {i * 12.0, -x.H * 0.34}, 3, rgb(240, 230, 200));
    lab = {0, 14};
  } else if (v == "towel") {
    c.round_rect({0, 0}, x.W - 8, x.H - 8, 20, dark);
    c.round_rect({0, 2}, x.W - 14, x.H - 14, 18, col);
    for (int i = -1; i <= 1; i += 2)
      c.round_rect({0, i * x.H * 0.28}, x.W - 14, 10, 0, kWhite);
    lab = {0, 0};
  } else if (v == "dryer") {
    double k = x.W / 220.0;
    c.round_rect({-55 * k, 20 * k}, 100 * k, 50 * k, 10 * k, dark);
    c.capsule({40 * k, -20 * k}, {60 * k, -90 * k}, 20 * k, dark);
    c.circle({30 * k, 25 * k}, 62 * k, dark);
    c.circle({30 * k, 25 * k}, 57 * k, col);
    c.round_rect({-100 * k, 20 * k}, 14 * k, 56 * k, 5 * k, rgb(60, 60, 70));
    lab = {30 * k, 25 * k};
  } else if (v == "buffer") {
    c.round_rect({0, 0}, x.W - 8, x.H - 20, 24, dark);
    c.round_rect({0, 1}, x.W - 14, x.H - 26, 21, col);
    c.round_rect({-x.W * 0.32, 1}, x.W * 0.28, x.H - 26, 18, lighter(col, 0.5));
    lab = {x.W * 0.12, 0};
  } else if (v == "clipper") {
    double k = x.H / 240.0;
    c.round_rect({0, 10 * k}, 44 * k, 190 * k, 20 * k, dark);
    c.round_rect({0, 12 * k}, 38 * k, 184 * k, 18 * k, metal);
    c.polygon({{-26 * k, -70 * k}, {-14 * k, -112 * k}, {4 * k, -112 * k}, {10 * k, -70 * k}},
              rgb(90, 98, 110));
    c.round_rect({0, 40 * k}, 30 * k, 90 * k, 14 * k, col);
    lab = {0, 40 * k};
    lab_px = 14;
  } else {
    x.error = "unknown tool variant '" + v + "'";
    return false;
  }
  if (x.labels && !x.e.label.empty())
    label(x.t, c, x.e.label, lab, lab_px, kWhite, x.W - 10, 2, kInk);
  return true;
}

using Recipe = bool (*)(Ctx&);
const std::map<std::string, Recipe>& recipes() {
  static const std::map<std::string, Recipe> kRecipes = {
      {"gradient", r_gradient},   {"solid", r_solid},
      {"splash", r_splash},       {"title", r_title},
      {"language", r_language},   {"button", r_button},
      {"tile", r_tile},           {"banner", r_banner},
      {"panel", r_panel},         {"strip", r_strip},
      {"sidepanel", r_sidepanel}, {"arrow", r_arrow},
      {"category", r_category},   {"thumb", r_thumb},
      {"lens", r_lens},           {"lash", r_lash},
      {"shadow", r_shadow},       {"lips", r_lips},
      {"blush", r_blush},         {"hairworn", r_hairworn},
      {"earring", r_earring},     {"necklace", r_necklace},
      {"dress", r_dress},         {"shoes", r_shoes},
      {"bracelet", r_bracelet},   {"character", r_character},
      {"eyewhite", r_eyewhite},   {"eyeball", r_eyeball},
      {"headtowel", r_headtowel}, {"dirt", r_dirt},
      {"facemask", r_facemask},   {"darkcircle", r_darkcircle},
      {"browhair", r_browhair},   {"star", r_star},
      {"softdot", r_softdot},     {"heart", r_heart},
      {"sparkle", r_sparkle},     {"redspot", r_redspot},
      {"pimple", r_pimple},       {"drop", r_drop},
      {"foam", r_foam},           {"blob", r_blob},
      {"cucumber", r_cucumber},   {"plate", r_plate},
      {"dust", r_dust},           {"hands", r_hands},
      {"nail", r_nail},           {"naildust", r_naildust},
      {"phone", r_phone},         {"tool", r_tool},
  };
  return kRecipes;
}

}  // namespace

bool draw_image(const Entry& entry, Canvas& canvas, TextRenderer& text, std::string& error,
                const ArtOptions& options) {
  auto it = recipes().find(entry.recipe);
  if (it == recipes().end()) {
    error = "unknown image look '" + entry.recipe + "'";
    return false;
  }
  static const std::map<std::string, std::string> kThumbs = {
      {"lens", ""},  {"lash", ""},  {"shadow", ""},  {"hair", ""},
      {"lips", ""},  {"blush", ""}, {"earring", ""}, {"necklace", ""},
      {"dress", ""}, {"shoes", ""}, {"bracelet", ""}};
  if (entry.recipe == "thumb" && !kThumbs.count(entry.variant)) {
    error = "unknown thumbnail variant '" + entry.variant + "'";
    return false;
  }
  Ctx ctx{entry,
          canvas,
          text,
          error,
          canvas.width(),
          canvas.height(),
          entry.colour ? *entry.colour : kWhite,
          entry.number(1),
          options.labels};
  return it->second(ctx);
}

}  // namespace salon_art
