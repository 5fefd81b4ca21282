#include "screens/hints/hint_art.h"

#include <algorithm>
#include <cmath>

namespace salon::hint_art {

namespace {

using engine::Color4B;
using engine::Vec2;

constexpr float kPi = 3.14159265f;
constexpr int kRound = 32;  // segments of a full ellipse
constexpr int kSmall = 14;  // segments of a stroke's round end

Vec2 on_ellipse(Vec2 c, float rx, float ry, float radians) {
  return {c.x + rx * std::cos(radians), c.y + ry * std::sin(radians)};
}

// Turns a point of a picture drawn pointing up by `degrees` anticlockwise, then scales it.
Vec2 turned(Vec2 p, float degrees, float scale) {
  const float a = degrees * kPi / 180;
  return {(p.x * std::cos(a) - p.y * std::sin(a)) * scale,
          (p.x * std::sin(a) + p.y * std::cos(a)) * scale};
}

float clamp01(float v) {
  return std::clamp(v, 0.0f, 1.0f);
}

// The usual overshooting ease: it passes 1 and settles back on it.
float back_out(float t) {
  const float s = 1.70158f;
  const float u = t - 1;
  return u * u * ((s + 1) * u + s) + 1;
}

}  // namespace

Color4B faded(Color4B c, float fade) {
  c.a = static_cast<uint8_t>(std::lround(c.a * clamp01(fade)));
  return c;
}

void Mesh::triangle(Vec2 a, Vec2 b, Vec2 c, Color4B ca, Color4B cb, Color4B cc) {
  vertices_.push_back({a, {0, 0}, ca});
  vertices_.push_back({b, {0, 0}, cb});
  vertices_.push_back({c, {0, 0}, cc});
}

void Mesh::quad(Vec2 a, Vec2 b, Vec2 c, Vec2 d, Color4B col) {
  triangle(a, b, c, col, col, col);
  triangle(a, c, d, col, col, col);
}

void Mesh::disc(Vec2 centre, float rx, float ry, Color4B inner, Color4B outer) {
  for (int i = 0; i < kRound; ++i) {
    const float a0 = 2 * kPi * i / kRound, a1 = 2 * kPi * (i + 1) / kRound;
    triangle(centre, on_ellipse(centre, rx, ry, a0), on_ellipse(centre, rx, ry, a1), inner, outer,
             outer);
  }
}

void Mesh::band(Vec2 centre, Vec2 r_in, Vec2 r_out, Color4B c_in, Color4B c_out) {
  for (int i = 0; i < kRound; ++i) {
    const float a0 = 2 * kPi * i / kRound, a1 = 2 * kPi * (i + 1) / kRound;
    const Vec2 p0 = on_ellipse(centre, r_in.x, r_in.y, a0);
    const Vec2 p1 = on_ellipse(centre, r_in.x, r_in.y, a1);
    const Vec2 q0 = on_ellipse(centre, r_out.x, r_out.y, a0);
    const Vec2 q1 = on_ellipse(centre, r_out.x, r_out.y, a1);
    triangle(p0, q0, q1, c_in, c_out, c_out);
    triangle(p0, q1, p1, c_in, c_out, c_in);
  }
}

void Mesh::capsule(Vec2 a, Vec2 b, float radius, Color4B col) {
  const Vec2 d = b - a;
  const float len = std::hypot(d.x, d.y);
  const float base = len > 0 ? std::atan2(d.y, d.x) : 0;
  const Vec2 n = len > 0 ? Vec2{-d.y / len * radius, d.x / len * radius} : Vec2{0, radius};
  // The body reaches a little into the ends, so no seam shows between them.
  const Vec2 e = len > 0 ? Vec2{d.x / len * 0.75f, d.y / len * 0.75f} : Vec2{};
  if (len > 0) quad(a - e + n, b + e + n, b + e - n, a - e - n, col);
  // Half a round at each end, so that the stroke's parts never overlap.
  for (int i = 0; i < kSmall; ++i) {
    const float a0 = base + kPi / 2 + kPi * i / kSmall,
                a1 = base + kPi / 2 + kPi * (i + 1) / kSmall;
    triangle(a, on_ellipse(a, radius, radius, a0), on_ellipse(a, radius, radius, a1), col, col,
             col);
    triangle(b, on_ellipse(b, radius, radius, a0 + kPi), on_ellipse(b, radius, radius, a1 + kPi),
             col, col, col);
  }
}

void Mesh::star(Vec2 centre, int points, float r_out, float r_in, float turn, Color4B col) {
  const int corners = points * 2;
  auto corner = [&](int i) {
    const float r = i % 2 == 0 ? r_out : r_in;
    return on_ellipse(centre, r, r, kPi / 2 + turn * kPi / 180 + 2 * kPi * i / corners);
  };
  for (int i = 0; i < corners; ++i)
    triangle(centre, corner(i), corner(i + 1), col, col, col);
}

void glow(Mesh& mesh, const engine::Rect& icon, float pulse) {
  const Vec2 c = icon.center();
  // Round the icon's corners rather than over its picture: the icon itself stays clear.
  const float rx = std::max(icon.size.width / 2, 20.0f) * 1.2f + 4;
  const float ry = std::max(icon.size.height / 2, 20.0f) * 1.2f + 4;
  const Color4B gold{255, 190, 30, static_cast<uint8_t>(70 + 150 * clamp01(pulse))};
  const Color4B none{255, 190, 30, 0};
  // Brightest just outside the icon, fading to nothing inwards and outwards.
  mesh.band(c, {rx * 0.85f, ry * 0.85f}, {rx, ry}, none, gold);
  mesh.band(c, {rx, ry}, {rx + 26, ry + 26}, gold, none);
}

void hand(Mesh& mesh, Vec2 tip, float fade, float press) {
  if (press > 0 && press < 1) {
    const float r = 12 + 30 * press;
    const Color4B white = faded({255, 255, 255, 220}, fade * (1 - press));
    mesh.band(tip, {r, r}, {r + 5, r + 5}, white, white);
  }
  // The hand is drawn pointing up, its tip at the origin, then leant left.
  struct Stroke {
    Vec2 a, b;
    float r;
    int part;  // 0 skin, 1 cuff
  };
  static constexpr Stroke kStrokes[] = {
      {{0, -10}, {0, -52}, 10, 0},       // the pointing finger
      {{2, -66}, {26, -66}, 20, 0},      // the palm
      {{4, -84}, {24, -84}, 21, 0},      //
      {{16, -50}, {28, -54}, 9, 0},      // the folded fingers
      {{22, -58}, {34, -64}, 8.5f, 0},   //
      {{26, -68}, {36, -76}, 8, 0},      //
      {{-8, -72}, {-20, -56}, 8.5f, 0},  // the thumb
      {{0, -108}, {30, -108}, 13, 1},    // the cuff
  };
  constexpr float kLean = 22;
  constexpr float kScale = 0.95f;
  const Color4B outline = faded({92, 52, 40, 255}, fade);
  const Color4B skin = faded({255, 226, 200, 255}, fade);
  const Color4B cuff = faded({126, 176, 255, 255}, fade);
  auto at = [&](Vec2 p) { return tip + turned(p, kLean, kScale); };
  for (const Stroke& s : kStrokes)
    mesh.capsule(at(s.a), at(s.b), (s.r + 3) * kScale, outline);
  for (const Stroke& s : kStrokes)
    mesh.capsule(at(s.a), at(s.b), s.r * kScale, s.part == 1 ? cuff : skin);
  mesh.capsule(at({-3, -18}), at({-3, -34}), 3 * kScale, faded({255, 255, 255, 160}, fade));
}

void tick(Mesh& mesh, Vec2 at, float size) {
  mesh.disc(at, size + 2, size + 2, {255, 255, 255, 255}, {255, 255, 255, 255});
  mesh.disc(at, size, size, {86, 200, 110, 255}, {46, 160, 80, 255});
  const Color4B white{255, 255, 255, 255};
  const Vec2 bend = at + Vec2{-0.1f * size, -0.38f * size};
  mesh.capsule(at + Vec2{-0.48f * size, 0.02f * size}, bend, 0.15f * size, white);
  mesh.capsule(bend, at + Vec2{0.5f * size, 0.4f * size}, 0.15f * size, white);
}

void ring(Mesh& mesh, const engine::Rect& box) {
  const float m = 6;
  const Vec2 lo{box.min_x() - m, box.min_y() - m}, hi{box.max_x() + m, box.max_y() + m};
  const Color4B gold{255, 196, 48, 255};
  mesh.capsule(lo, {hi.x, lo.y}, 3, gold);
  mesh.capsule({lo.x, hi.y}, hi, 3, gold);
  mesh.capsule({lo.x, lo.y + 3}, {lo.x, hi.y - 3}, 3, gold);
  mesh.capsule({hi.x, lo.y + 3}, {hi.x, hi.y - 3}, 3, gold);
  // On the left corner: the item panel's column runs along the screen's right edge.
  tick(mesh, {lo.x + 4, hi.y - 4}, 11);
}

void celebration(Mesh& mesh, Vec2 centre, float t) {
  t = std::clamp(t, 0.0f, kCelebrationSeconds);
  const float fade = t < 1.15f ? 1 : 1 - (t - 1.15f) / (kCelebrationSeconds - 1.15f);

  // Confetti: the same throw every time (a fixed sequence, never the game's random source).
  static constexpr Color4B kPaper[] = {{255, 105, 180, 255}, {255, 218, 64, 255},
                                       {64, 214, 200, 255},  {168, 112, 255, 255},
                                       {255, 146, 60, 255},  {255, 255, 255, 255}};
  uint32_t seed = 0x2545F491u;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
  };
  constexpr int kPieces = 60;
  constexpr float kGravity = 620, kDrag = 1.6f;
  for (int i = 0; i < kPieces; ++i) {
    const float angle = (15 + 150 * next()) * kPi / 180;
    const float speed = 240 + 300 * next();
    const float spin = (next() * 2 - 1) * 600;
    const float turn0 = 360 * next();
    const float w = 11 + 8 * next(), h = 7 + 4 * next();
    const Vec2 v{std::cos(angle) * speed, std::sin(angle) * speed};
    const Vec2 p{centre.x + v.x * (1 - std::exp(-kDrag * t)) / kDrag,
                 centre.y + v.y * t - kGravity * t * t / 2};
    const float turn = (turn0 + spin * t) * kPi / 180;
    // Paper twirls: its width comes and goes as it turns over.
    const float flat = std::max(0.2f, std::fabs(std::cos(turn * 0.7f + i)));
    const Vec2 ax{std::cos(turn) * w / 2 * flat, std::sin(turn) * w / 2 * flat};
    const Vec2 ay{-std::sin(turn) * h / 2, std::cos(turn) * h / 2};
    const Color4B col = faded(kPaper[i % 6], fade);
    mesh.quad(p - ax - ay, p + ax - ay, p + ax + ay, p - ax + ay, col);
  }

  // The badge: a rosette with two ribbons and a tick, popping up with a small overshoot.
  const float s = back_out(clamp01(t / 0.35f));
  auto at = [&](float x, float y) { return centre + Vec2{x * s, y * s}; };
  const Color4B ribbon = faded({236, 84, 146, 255}, fade);
  const Color4B ribbon_dark = faded({196, 56, 112, 255}, fade);
  mesh.quad(at(-34, -30), at(-8, -30), at(-20, -112), at(-46, -96), ribbon);
  mesh.quad(at(8, -30), at(34, -30), at(46, -96), at(20, -112), ribbon_dark);
  mesh.star(centre, 16, 82 * s, 68 * s, 40 * t, faded({246, 176, 36, 255}, fade));
  mesh.disc(centre, 62 * s, 62 * s, faded({255, 232, 120, 255}, fade),
            faded({255, 200, 64, 255}, fade));
  const Color4B rim = faded({214, 142, 24, 255}, fade);
  mesh.band(centre, {52 * s, 52 * s}, {56 * s, 56 * s}, rim, rim);
  const Color4B white = faded({255, 255, 255, 255}, fade);
  mesh.capsule(at(-24, 2), at(-6, -18), 7 * s, white);
  mesh.capsule(at(-6, -18), at(28, 22), 7 * s, white);
  // Sparkles round the badge, twinkling.
  for (int i = 0; i < 6; ++i) {
    const float a = 2 * kPi * i / 6 + t * 1.2f;
    const float r = 104 * s;
    const float twinkle = 0.5f + 0.5f * std::sin(t * 14 + i * 1.7f);
    mesh.star(centre + Vec2{std::cos(a) * r, std::sin(a) * r}, 4, 14 * twinkle + 4, 3, 45 * i,
              faded({255, 255, 230, 255}, fade));
  }
}

}  // namespace salon::hint_art
