#include "sound.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>

#include "music.h"
#include "pcm.h"
#include "speech.h"

#ifndef SALON_SOUND_FONT
#define SALON_SOUND_FONT "/usr/share/sounds/sf2/FluidR3_GM.sf2"
#endif

namespace salon_art {
namespace {

constexpr double kPi = 3.14159265358979323846;

double db(double decibels) {
  return std::pow(10.0, decibels / 20.0);
}

double note_hz(int midi) {
  return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

class Noise {
 public:
  explicit Noise(uint32_t seed) : s_(seed) {}
  double next() {
    s_ = s_ * 1664525u + 1013904223u;
    return ((s_ >> 8) / double(1u << 24)) * 2 - 1;
  }

 private:
  uint32_t s_;
};

// A second-order filter (the audio cookbook's low, high and band passes).
class Biquad {
 public:
  enum Type { kLow, kHigh, kBand };
  Biquad(Type type, double hz, double q) { set(type, hz, q); }
  // New coefficients, the same state: a filter that glides without clicks.
  void set(Type type, double hz, double q) {
    double w = 2 * kPi * hz / kSampleRate, alpha = std::sin(w) / (2 * q), c = std::cos(w);
    double a0 = 1 + alpha;
    if (type == kLow) {
      b_[0] = b_[2] = (1 - c) / 2 / a0;
      b_[1] = (1 - c) / a0;
    } else if (type == kHigh) {
      b_[0] = b_[2] = (1 + c) / 2 / a0;
      b_[1] = -(1 + c) / a0;
    } else {
      b_[0] = alpha / a0;
      b_[1] = 0;
      b_[2] = -alpha / a0;
    }
    a_[0] = -2 * c / a0;
    a_[1] = (1 - alpha) / a0;
  }
  double operator()(double x) {
    double y = b_[0] * x + b_[1] * x1_ + b_[2] * x2_ - a_[0] * y1_ - a_[1] * y2_;
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return y;
  }

 private:
  double b_[3] = {}, a_[2] = {};
  double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

Pcm silence(double seconds) {
  Pcm p;
  p.rate = kSampleRate;
  p.s.assign(static_cast<size_t>(std::lround(seconds * kSampleRate)), 0.0f);
  return p;
}

// A soft bell: a few inharmonic partials, a 4 ms attack and an exponential decay.
void bell(Pcm& p, double start, double hz, double gain, double decay) {
  static const double kPartials[][2] = {{1, 1}, {2.0, 0.35}, {3.01, 0.12}, {4.17, 0.06}};
  size_t a = static_cast<size_t>(start * p.rate);
  for (size_t i = a; i < p.s.size(); ++i) {
    double t = (i - a) / double(p.rate);
    double env = std::exp(-decay * t) * std::min(1.0, t / 0.004);
    double v = 0;
    for (const auto& [k, g] : kPartials)
      if (k * hz < p.rate / 2.2)
        v += g * std::sin(2 * kPi * k * hz * t) * std::exp(-decay * (k - 1) * 0.5 * t);
    p.s[i] += static_cast<float>(gain * env * v);
  }
}

// Band-passed noise whose centre glides from `from_hz` to `to_hz`, shaped by env(0..1).
void swept_noise(Pcm& p, double start, double len, double from_hz, double to_hz, double gain,
                 const std::function<double(double)>& env, uint32_t seed) {
  Noise rng(seed);
  size_t a = static_cast<size_t>(start * p.rate), n = static_cast<size_t>(len * p.rate);
  const int kSegment = 64;  // the filter is retuned every few milliseconds
  Biquad f(Biquad::kBand, from_hz, 1.2);
  for (size_t i = 0; i < n && a + i < p.s.size(); ++i) {
    double u = n > 1 ? i / double(n - 1) : 0;
    if (i % kSegment == 0) f.set(Biquad::kBand, from_hz * std::pow(to_hz / from_hz, u), 1.2);
    p.s[a + i] += static_cast<float>(gain * env(u) * f(rng.next()));
  }
}

double smooth(double u) {  // 0..1..0, no corners
  double s = std::sin(kPi * std::clamp(u, 0.0, 1.0));
  return s * s;
}

// --- effects: short, soft, a little musical ------------------------------------------------

bool click(const Entry& e, Pcm& p, std::string&) {
  p = silence(e.seconds);
  swept_noise(
      p, 0, 0.012, 4500, 2500, 0.6, [](double u) { return std::exp(-6 * u); }, 7);
  bell(p, 0, 1568, 0.25, 90);
  p.level(db(-30), db(-12));
  p.fade_out(0.02);
  return true;
}

bool tap(const Entry& e, Pcm& p, std::string&) {
  p = silence(e.seconds);
  // A small wooden knock: a falling sine and its octave, gone in a tenth of a second.
  double phase = 0;
  for (size_t i = 0; i < p.s.size(); ++i) {
    double t = i / double(p.rate);
    phase += 2 * kPi * (520 + 300 * std::exp(-60 * t)) / p.rate;
    double env = std::exp(-45 * t) * std::min(1.0, t / 0.002);
    p.s[i] = static_cast<float>(env * (std::sin(phase) + 0.3 * std::sin(2 * phase)));
  }
  p.level(db(-28), db(-10));
  p.fade_out(0.02);
  return true;
}

bool pop(const Entry& e, Pcm& p, std::string&) {
  p = silence(e.seconds);
  // A bubble that rises in pitch, then a small bell over it.
  double phase = 0;
  for (size_t i = 0; i < p.s.size(); ++i) {
    double t = i / double(p.rate);
    phase += 2 * kPi * (380 + 700 * std::min(1.0, t / 0.07)) / p.rate;
    p.s[i] =
        static_cast<float>(0.8 * std::sin(phase) * std::exp(-22 * t) * std::min(1.0, t / 0.003));
  }
  bell(p, 0.04, note_hz(84), 0.25, 14);
  p.level(db(-25), db(-8));
  p.fade_out(0.04);
  return true;
}

bool swish(const Entry& e, Pcm& p, std::string&) {
  p = silence(e.seconds);
  swept_noise(p, 0, e.seconds * 0.85, 700, 5200, 1.0, smooth, 31);
  bell(p, e.seconds * 0.45, note_hz(91), 0.05, 12);
  bell(p, e.seconds * 0.55, note_hz(96), 0.04, 12);
  p.level(db(-26), db(-9));
  p.fade_out(0.05);
  return true;
}

bool chime(const Entry& e, Pcm& p, std::string& error) {
  static const std::map<std::string, std::vector<int>> kChimes = {
      {"play", {79, 86}},                      // a bright fifth: off we go
      {"sparkle", {84, 88, 91, 96, 100, 103}}  // a quick pentatonic run up
  };
  auto it = kChimes.find(e.variant);
  if (it == kChimes.end()) {
    error = "unknown chime variant '" + e.variant + "' (play or sparkle)";
    return false;
  }
  p = silence(e.seconds);
  const std::vector<int>& notes = it->second;
  double step = std::min(0.08, e.seconds * 0.5 / notes.size());
  for (size_t i = 0; i < notes.size(); ++i)
    bell(p, i * step, note_hz(notes[i]), 0.3, notes.size() > 3 ? 9 : 7);
  p.level(db(-25), db(-8));
  p.fade_out(0.06);
  return true;
}

bool shutter(const Entry& e, Pcm& p, std::string&) {
  p = silence(e.seconds);
  auto burst = [](double u) { return std::exp(-8 * u); };
  swept_noise(p, 0.0, 0.03, 3800, 2200, 1.0, burst, 11);
  swept_noise(p, 0.09, 0.04, 3000, 1800, 0.8, burst, 12);
  for (size_t i = 0; i < p.s.size(); ++i) {  // the body's soft thump
    double t = i / double(p.rate);
    p.s[i] += static_cast<float>(0.3 * std::sin(2 * kPi * 140 * t) * std::exp(-50 * t));
  }
  p.level(db(-27), db(-8));
  p.fade_out(0.03);
  return true;
}

// --- tool loops ----------------------------------------------------------------------------

// The noisy part of a loop: `layer(rng, i)` gives sample i of a loop of n samples plus the
// cross-fade; the result is wrapped into a seamless loop.
constexpr double kLoopFade = 0.25;
constexpr size_t kPreRoll = 2048;  // lets the filters settle before the loop starts

Pcm noise_loop(double seconds, const std::function<double(size_t)>& layer) {
  Pcm p = silence(seconds + kLoopFade);
  for (size_t i = 0; i < kPreRoll; ++i)
    layer(i);
  for (size_t i = 0; i < p.s.size(); ++i)
    p.s[i] = static_cast<float>(layer(kPreRoll + i));
  p.wrap_loop(kLoopFade);
  return p;
}

// Running water: bright rushing noise and many small rising bubbles.
Pcm water(double seconds) {
  Noise rng(101);
  Biquad hp(Biquad::kHigh, 350, 0.7), lp(Biquad::kLow, 4200, 0.7);
  Pcm p = noise_loop(seconds, [&](size_t) { return 0.5 * lp(hp(rng.next())); });
  // Bubbles wrap around the loop's end, so they need no fade.
  Noise pick(202);
  const size_t n = p.s.size();
  const int count = static_cast<int>(seconds * 55);
  for (int b = 0; b < count; ++b) {
    size_t at = static_cast<size_t>((pick.next() * 0.5 + 0.5) * n);
    double f0 = 700 + 1600 * (pick.next() * 0.5 + 0.5),
           amp = 0.05 + 0.07 * (pick.next() * 0.5 + 0.5);
    double tau = 0.006 + 0.006 * (pick.next() * 0.5 + 0.5), phase = 0;
    for (size_t k = 0; k < static_cast<size_t>(6 * tau * p.rate); ++k) {
      double t = k / double(p.rate);
      phase += 2 * kPi * f0 * (1 + 40 * t) / p.rate;
      p.s[(at + k) % n] +=
          static_cast<float>(amp * std::sin(phase) * std::exp(-t / tau) * std::min(1.0, t / 0.001));
    }
  }
  return p;
}

// A soft rub: band-passed noise that swells with each stroke (a whole number of strokes in
// the loop, so the strokes run on across the seam).
Pcm rub(double seconds, int strokes, double low_hz, double high_hz, uint32_t seed) {
  Noise rng(seed);
  Biquad hp(Biquad::kHigh, low_hz, 0.7), lp(Biquad::kLow, high_hz, 0.7),
      lp2(Biquad::kLow, high_hz, 0.7);
  const size_t n = static_cast<size_t>(seconds * kSampleRate);
  return noise_loop(seconds, [&](size_t i) {
    double u = double((i + n - kPreRoll % n) % n) / n * strokes;
    double env = 0.25 + 0.75 * smooth(u - std::floor(u));
    return env * lp2(lp(hp(rng.next())));
  });
}

// The steamer's hiss over a faint fan hum (the dryer shares this loop): the hum has a whole
// number of periods in the loop, so it is simply added, periodic.
Pcm steam(double seconds) {
  Noise rng(303);
  Biquad hp(Biquad::kHigh, 2600, 0.7), lp(Biquad::kLow, 8500, 0.7);
  const size_t n = static_cast<size_t>(seconds * kSampleRate);
  Pcm p = noise_loop(seconds, [&](size_t i) {
    double u = double((i + n - kPreRoll % n) % n) / n;
    return (0.8 + 0.2 * std::sin(2 * kPi * 2 * u)) * lp(hp(rng.next()));
  });
  const double hum_hz = std::round(110 * seconds) / seconds;
  for (size_t i = 0; i < p.s.size(); ++i) {
    double t = i / double(p.rate);
    p.s[i] += static_cast<float>(0.018 * std::sin(2 * kPi * hum_hz * t) +
                                 0.010 * std::sin(2 * kPi * 2 * hum_hz * t) +
                                 0.005 * std::sin(2 * kPi * 3 * hum_hz * t));
  }
  return p;
}

// The game plays its music at half volume (-6 dB) and effects at full: the loops sit a few dB
// under the music as it is heard.
bool loop(const Entry& e, Pcm& p, std::string& error) {
  const std::string& v = e.variant;
  if (v == "water") {
    p = water(e.seconds);
    p.level(db(-29), db(-6));
  } else if (v == "cream") {
    p = rub(e.seconds, static_cast<int>(std::lround(e.seconds * 2)), 300, 1300, 404);
    p.level(db(-32), db(-8));
  } else if (v == "towel") {
    p = rub(e.seconds, static_cast<int>(std::lround(e.seconds * 1.5)), 700, 3200, 505);
    p.level(db(-32), db(-8));
  } else if (v == "steam") {
    p = steam(e.seconds);
    p.level(db(-31), db(-8));
  } else {
    error = "unknown loop variant '" + v + "' (water, steam, cream or towel)";
    return false;
  }
  return true;
}

// --- speech and music ----------------------------------------------------------------------

bool praise(const Entry& e, Pcm& p, std::string& error) {
  if (e.label.empty()) {
    error = "a speech sound needs its words as the label";
    return false;
  }
  if (!speak(e.label, p, error)) return false;
  p.trim(0.02, 0.02);
  p.fade_in(0.01);
  p.fade_out(0.03);
  p.level(db(-19), db(-2));
  if (p.seconds() > e.seconds) {
    error = "\"" + e.label + "\" takes " + std::to_string(p.seconds()) + " s, longer than " +
            std::to_string(e.seconds) + " s";
    return false;
  }
  p.fit(e.seconds);
  return true;
}

bool music(const Entry& e, Pcm& p, std::string& error) {
  if (!render_music(e.variant, e.seconds, kMusicRate, SALON_SOUND_FONT, p, error)) return false;
  p.level(db(-18), db(-2));  // MP3 decoding overshoots the peak a little
  return true;
}

// MP3 quality (LAME's VBR scale, 0 best .. 9 smallest): the tunes get the most bits; speech
// and noise need fewer. The option mp3q= sets another.
bool mp3_quality(const Entry& e, double& quality, std::string& error) {
  quality = e.kind == Kind::kMusic ? 4 : e.recipe == "speech" || e.recipe == "loop" ? 6 : 5;
  const std::string q = e.option("mp3q");
  if (q.empty()) return true;
  char* end = nullptr;
  quality = std::strtod(q.c_str(), &end);
  if (end == q.c_str() || *end != 0 || !(quality >= 0 && quality <= 9)) {
    error = "bad mp3q= option '" + q + "' (0 best .. 9 smallest)";
    return false;
  }
  return true;
}

}  // namespace

bool synthesise(const Entry& e, std::vector<uint8_t>& bytes, std::string& error) {
  using Recipe = bool (*)(const Entry&, Pcm&, std::string&);
  static const std::map<std::string, Recipe> kRecipes = {
      {"click", click},     {"tap", tap},   {"pop", pop},       {"swish", swish}, {"chime", chime},
      {"shutter", shutter}, {"loop", loop}, {"speech", praise}, {"music", music}};
  auto it = kRecipes.find(e.recipe);
  if (it == kRecipes.end()) {
    error = "unknown sound look '" + e.recipe + "'";
    return false;
  }
  Pcm p;
  if (!it->second(e, p, error)) return false;
  if (e.name.size() > 4 && e.name.compare(e.name.size() - 4, 4, ".wav") == 0) {
    bytes = wav_bytes(p);
    return true;
  }
  double quality = 0;
  return mp3_quality(e, quality, error) && mp3_bytes(p, quality, bytes, error);
}

}  // namespace salon_art
