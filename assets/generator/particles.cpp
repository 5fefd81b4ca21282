/*
 * Writes a particle effect as an XML property list. An entry's recipe picks a row from a fixed
 * table of presets, its colour tints the particles and its label names the texture; the entry's
 * other options play no part here. All values are first gathered in a map by key, then written in
 * the order of the key list, so the output is the same on every run. A new setting has to be added
 * both to the key list and to the code that fills the map.
 */
#include "particles.h"

#include <cstdio>
#include <map>

namespace salon_art {
namespace {

// The table below fills this struct by position, so adding or moving a field means changing every
// row and the column headings with it. Fields ending in `_var` are the spread either side of the
// value before them.
struct Preset {
  int emitter_type;  // 0 gravity, 1 radial
  int max_particles;
  double duration;  // seconds; -1 = emits for ever
  double life, life_var;
  double speed, speed_var;
  // In degrees, counter-clockwise from the right: 90 with a spread of 180 covers the full circle,
  // as in the ring, while the shower's 260 with a spread of 8 points almost straight down.
  double angle, angle_var;
  double gravity_x, gravity_y;
  double radial_accel, tangential_accel;
  double pos_var_x, pos_var_y;
  double start_size, start_size_var, finish_size, finish_size_var;
  double start_alpha, finish_alpha;
  // One spread shared by red, green and blue, on the 0..1 scale of the colours themselves.
  double colour_var;
  double rotation_start, rotation_end;
  // Used by the radial emitter, which in this table is only the swirl: its particles close in from
  // about 260 to 0 while turning 240 degrees a second, so some 288 degrees over a life of 1.2 s.
  // The gravity rows leave these at 0.
  double max_radius, max_radius_var, min_radius, rotate_per_second, rotate_per_second_var;
  int blend_src,
      blend_dst;  // GL blend factors: 770 = SRC_ALPHA, 1 = ONE, 771 = ONE_MINUS_SRC_ALPHA
};

// Bursts are finite (0.1 to 1 s); the shower, steam and warm air run for ever and follow a tool.
// Emitters emit maxParticles / lifespan particles a second, so a short burst needs a large
// maxParticles to put out a full burst (the ring: 600 / 0.7 s over 0.1 s, about 86 stars).
const std::map<std::string, Preset>& presets() {
  // Built once, on the first call, and never changed, so references into it stay good for the rest
  // of the run. With a destination factor of 1 the particles add light and glow where they
  // overlap; with 771 they cover what lies behind, as confetti and steam should.
  static const std::map<std::string, Preset> kPresets = {
      //            type max  dur   life lv   spd  sv   ang angv  gx    gy    rad  tan  pvx pvy  ss
      //            sv  fs fv   sa   fa   cv   r0  r1   maxR mrv minR rps rpsv src dst
      {"ring", {0, 600, 0.1, 0.7, 0.05, 260, 0, 90, 180, 0, 0, 0, 0, 0,   0, 28,
                6, 8,   4,   1.0, 0.0,  0.1, 0, 0,  0,   0, 0, 0, 0, 770, 1}},
      {"stars", {0,  200, 0.3, 1.0, 0.3, 220, 80, 90,  180, 0, -250, 0, 0, 10,  10, 40,
                 14, 10,  6,   1.0, 0.0, 0.2, 0,  360, 0,   0, 0,    0, 0, 770, 1}},
      {"confetti", {0, 220, 0.5, 1.4, 0.4, 260, 90, 90,  60, 0, -300, 0, 0, 30,  10, 26,
                    8, 18,  6,   1.0, 0.0, 0.5, 0,  540, 0,  0, 0,    0, 0, 770, 771}},
      {"swirl", {1,  160, 0.6, 1.2, 0.3, 0,    0, 90,  180, 0,  0, 0,   0,  0,   0, 36,
                 10, 6,   4,   1.0, 0.0, 0.15, 0, 180, 260, 40, 0, 240, 60, 770, 1}},
      {"hearts", {0,  100, 0.6, 1.5, 0.4, 140, 50, 90, 40, 0, 60, 0, 0, 40,  10, 34,
                  10, 20,  8,   1.0, 0.0, 0.1, 0,  0,  0,  0, 0,  0, 0, 770, 771}},
      {"sparkle", {0, 90, 0.2, 0.6, 0.2, 90,  40, 90,  180, 0, -60, 0, 0, 8,   8, 22,
                   8, 4,  2,   1.0, 0.0, 0.1, 0,  180, 0,   0, 0,   0, 0, 770, 1}},
      {"shower", {0, 160, -1, 0.8, 0.2, 420, 60, 260, 8, 0, -600, 0, 0, 20,  4,  12,
                  4, 6,   2,  0.9, 0.2, 0.1, 0,  0,   0, 0, 0,    0, 0, 770, 771}},
      {"steam", {0,  80,  -1, 1.6, 0.4, 110,  30, 90, 14, 0, 30, 0, 0, 18,  4,  40,
                 10, 110, 20, 0.5, 0.0, 0.05, 0,  0,  0,  0, 0,  0, 0, 770, 771}},
      {"air", {0, 70, -1, 0.8, 0.2, 300, 50, 180, 12, 0, 20, 0, 0, 4,   14, 30,
               8, 80, 20, 0.6, 0.0, 0.1, 0,  0,   0,  0, 0,  0, 0, 770, 1}},
  };
  return kPresets;
}

// Always four decimals, so 0.15 becomes "0.1500" and -1 becomes "-1.0000". Anything finer than
// that in a preset is rounded away.
std::string real(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.4f", v);
  return buf;
}

}  // namespace

// This order is the order of the keys in the written file. Each name must match, letter for
// letter, one that particle_plist stores: a name found only here makes its lookup throw, and one
// found only there is silently left out of the file.
const std::vector<std::string>& particle_keys() {
  static const std::vector<std::string> kKeys = {"emitterType",
                                                 "maxParticles",
                                                 "duration",
                                                 "particleLifespan",
                                                 "particleLifespanVariance",
                                                 "speed",
                                                 "speedVariance",
                                                 "angle",
                                                 "angleVariance",
                                                 "gravityx",
                                                 "gravityy",
                                                 "radialAcceleration",
                                                 "radialAccelVariance",
                                                 "tangentialAcceleration",
                                                 "tangentialAccelVariance",
                                                 "sourcePositionx",
                                                 "sourcePositiony",
                                                 "sourcePositionVariancex",
                                                 "sourcePositionVariancey",
                                                 "startParticleSize",
                                                 "startParticleSizeVariance",
                                                 "finishParticleSize",
                                                 "finishParticleSizeVariance",
                                                 "startColorRed",
                                                 "startColorGreen",
                                                 "startColorBlue",
                                                 "startColorAlpha",
                                                 "startColorVarianceRed",
                                                 "startColorVarianceGreen",
                                                 "startColorVarianceBlue",
                                                 "startColorVarianceAlpha",
                                                 "finishColorRed",
                                                 "finishColorGreen",
                                                 "finishColorBlue",
                                                 "finishColorAlpha",
                                                 "finishColorVarianceRed",
                                                 "finishColorVarianceGreen",
                                                 "finishColorVarianceBlue",
                                                 "finishColorVarianceAlpha",
                                                 "rotationStart",
                                                 "rotationStartVariance",
                                                 "rotationEnd",
                                                 "rotationEndVariance",
                                                 "maxRadius",
                                                 "maxRadiusVariance",
                                                 "minRadius",
                                                 "minRadiusVariance",
                                                 "rotatePerSecond",
                                                 "rotatePerSecondVariance",
                                                 "blendFuncSource",
                                                 "blendFuncDestination",
                                                 "textureFileName"};
  return kKeys;
}

// Returns false only for an unknown recipe, and then leaves `xml` untouched. On success `xml` is
// replaced, not appended to.
bool particle_plist(const Entry& e, std::string& xml, std::string& error) {
  auto it = presets().find(e.recipe);
  if (it == presets().end()) {
    error = "unknown particle look '" + e.recipe +
            "' (ring, stars, confetti, swirl, hearts, sparkle, shower, steam or air)";
    return false;
  }
  const Preset& p = it->second;
  // Without a colour in the manifest the tint is white, which leaves the texture's own colours as
  // they are. Only red, green and blue are used below; opacity comes from the preset.
  Colour c = e.colour ? *e.colour : Colour{1, 1, 1, 1};
  std::map<std::string, std::string> v;
  // These two helpers store a value already wrapped in its plist type, so the choice between them
  // decides how the key is typed in the file. Counts, the emitter type and the blend factors are
  // integers; the other numbers are reals.
  auto r = [&](const char* k, double x) { v[k] = "<real>" + real(x) + "</real>"; };
  auto i = [&](const char* k, int x) { v[k] = "<integer>" + std::to_string(x) + "</integer>"; };
  i("emitterType", p.emitter_type);
  i("maxParticles", p.max_particles);
  r("duration", p.duration);
  r("particleLifespan", p.life);
  r("particleLifespanVariance", p.life_var);
  r("speed", p.speed);
  r("speedVariance", p.speed_var);
  r("angle", p.angle);
  r("angleVariance", p.angle_var);
  r("gravityx", p.gravity_x);
  r("gravityy", p.gravity_y);
  r("radialAcceleration", p.radial_accel);
  // Spreads written as a plain 0 have no field in Preset, so they are the same for every effect.
  r("radialAccelVariance", 0);
  r("tangentialAcceleration", p.tangential_accel);
  r("tangentialAccelVariance", 0);
  // The emitter's origin is fixed at 0,0; only the spread around it differs between presets.
  r("sourcePositionx", 0);
  r("sourcePositiony", 0);
  r("sourcePositionVariancex", p.pos_var_x);
  r("sourcePositionVariancey", p.pos_var_y);
  r("startParticleSize", p.start_size);
  r("startParticleSizeVariance", p.start_size_var);
  r("finishParticleSize", p.finish_size);
  r("finishParticleSizeVariance", p.finish_size_var);
  r("startColorRed", c.r);
  r("startColorGreen", c.g);
  r("startColorBlue", c.b);
  r("startColorAlpha", p.start_alpha);
  r("startColorVarianceRed", p.colour_var);
  r("startColorVarianceGreen", p.colour_var);
  r("startColorVarianceBlue", p.colour_var);
  r("startColorVarianceAlpha", 0);
  // Start and finish share the same base colour, so what changes over a particle's life is mainly
  // opacity: steam goes from 0.5 to 0, the shower from 0.9 to 0.2. The random tint given at the
  // start fades back to the base colour, because the finish spread is 0.
  r("finishColorRed", c.r);
  r("finishColorGreen", c.g);
  r("finishColorBlue", c.b);
  r("finishColorAlpha", p.finish_alpha);
  r("finishColorVarianceRed", 0);
  r("finishColorVarianceGreen", 0);
  r("finishColorVarianceBlue", 0);
  r("finishColorVarianceAlpha", 0);
  r("rotationStart", p.rotation_start);
  // A spinning effect starts each particle at a random angle, 180 degrees either way, so that they
  // do not turn in step. When both rotations are 0, as for the hearts, the spread is 0 too and the
  // particles stay upright.
  r("rotationStartVariance", p.rotation_start == 0 && p.rotation_end == 0 ? 0 : 180);
  r("rotationEnd", p.rotation_end);
  r("rotationEndVariance", 0);
  r("maxRadius", p.max_radius);
  r("maxRadiusVariance", p.max_radius_var);
  r("minRadius", p.min_radius);
  r("minRadiusVariance", 0);
  r("rotatePerSecond", p.rotate_per_second);
  r("rotatePerSecondVariance", p.rotate_per_second_var);
  i("blendFuncSource", p.blend_src);
  i("blendFuncDestination", p.blend_dst);
  // For particles the label field holds the texture's file name, and parse_manifest rejects such
  // an entry when it is empty.
  v["textureFileName"] = "<string>" + e.label + "</string>";

  xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
      "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
      "<plist version=\"1.0\">\n<dict>\n";
  // Walks the key list rather than the map, which would sort the keys by name. at() throws
  // std::out_of_range for a key that was never stored, so a forgotten setting stops the run
  // instead of writing an incomplete file.
  for (const std::string& k : particle_keys()) {
    xml += "  <key>" + k + "</key>\n  " + v.at(k) + "\n";
  }
  xml += "</dict>\n</plist>\n";
  return true;
}

}  // namespace salon_art
