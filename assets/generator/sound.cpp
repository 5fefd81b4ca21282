#include "sound.h"

#include <cmath>
#include <functional>
#include <map>

namespace salon_art {
namespace {

constexpr double kPi = 3.14159265358979323846;

double note_hz(int midi) {
  return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

class Noise {
 public:
  double next() {
    s_ = s_ * 1664525u + 1013904223u;
    return ((s_ >> 8) / double(1u << 24)) * 2 - 1;
  }

 private:
  uint32_t s_ = 22222u;
};

struct Buffer {
  std::vector<double> s;
  explicit Buffer(double seconds) : s(static_cast<size_t>(seconds * kSampleRate), 0.0) {}
  // A bell-like tone: a few partials with an exponential decay.
  void tone(double start, double len, double hz, double gain, double decay = 6.0) {
    size_t a = static_cast<size_t>(start * kSampleRate);
    size_t n = static_cast<size_t>(len * kSampleRate);
    for (size_t i = 0; i < n && a + i < s.size(); ++i) {
      double t = i / double(kSampleRate);
      double env = std::exp(-decay * t) * std::min(1.0, t * 400.0);
      double v = std::sin(2 * kPi * hz * t) + 0.35 * std::sin(2 * kPi * 2 * hz * t) +
                 0.12 * std::sin(2 * kPi * 3 * hz * t);
      s[a + i] += gain * env * v;
    }
  }
  // Filtered noise between two cut-offs (a sweep), shaped by an envelope.
  void noise(double start, double len, double from_hz, double to_hz, double gain,
             const std::function<double(double)>& env) {
    Noise rng;
    size_t a = static_cast<size_t>(start * kSampleRate);
    size_t n = static_cast<size_t>(len * kSampleRate);
    double low = 0;
    for (size_t i = 0; i < n && a + i < s.size(); ++i) {
      double u = n > 1 ? i / double(n - 1) : 0;
      double hz = from_hz + (to_hz - from_hz) * u;
      double k = 1 - std::exp(-2 * kPi * hz / kSampleRate);
      low += k * (rng.next() - low);
      s[a + i] += gain * env(u) * low * 3.0;
    }
  }
  // Fades the ends so that a loop has no click where it wraps.
  void loop_fade(double seconds) {
    size_t n = std::min(s.size() / 2, static_cast<size_t>(seconds * kSampleRate));
    for (size_t i = 0; i < n; ++i) {
      double g = i / double(n);
      s[i] *= g;
      s[s.size() - 1 - i] *= g;
    }
  }
};

void write_u32(std::vector<uint8_t>& v, uint32_t x) {
  for (int i = 0; i < 4; ++i)
    v.push_back(static_cast<uint8_t>(x >> (8 * i)));
}
void write_u16(std::vector<uint8_t>& v, uint16_t x) {
  v.push_back(static_cast<uint8_t>(x));
  v.push_back(static_cast<uint8_t>(x >> 8));
}

std::vector<uint8_t> to_wav(const Buffer& b) {
  std::vector<uint8_t> v;
  const uint32_t data_bytes = static_cast<uint32_t>(b.s.size() * 2);
  v.insert(v.end(), {'R', 'I', 'F', 'F'});
  write_u32(v, 36 + data_bytes);
  v.insert(v.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  write_u32(v, 16);
  write_u16(v, 1);  // PCM
  write_u16(v, 1);  // mono
  write_u32(v, kSampleRate);
  write_u32(v, kSampleRate * 2);
  write_u16(v, 2);
  write_u16(v, 16);
  v.insert(v.end(), {'d', 'a', 't', 'a'});
  write_u32(v, data_bytes);
  for (double x : b.s) {
    double c = std::max(-1.0, std::min(1.0, x));
    write_u16(v, static_cast<uint16_t>(static_cast<int16_t>(std::lround(c * 30000))));
  }
  return v;
}

void chime(Buffer& b, const std::vector<int>& notes, double step, double gain) {
  for (size_t i = 0; i < notes.size(); ++i)
    b.tone(i * step, b.s.size() / double(kSampleRate) - i * step, note_hz(notes[i]), gain, 5.0);
}

// A little tune: melody over a bass line, repeated to fill the length.
void tune(Buffer& b, const std::vector<int>& melody, const std::vector<int>& bass, double beat) {
  const double len = b.s.size() / double(kSampleRate);
  for (size_t i = 0; i * beat < len; ++i) {
    b.tone(i * beat, beat * 1.8, note_hz(melody[i % melody.size()]), 0.22, 4.0);
    if (i % 2 == 0) b.tone(i * beat, beat * 2.2, note_hz(bass[(i / 2) % bass.size()]), 0.18, 2.5);
  }
  b.loop_fade(0.02);
}

}  // namespace

bool synthesise(const Entry& e, std::vector<uint8_t>& wav, std::string& error) {
  Buffer b(e.seconds);
  const std::string& r = e.recipe;
  const std::string& v = e.variant;
  auto decay = [](double k) { return [k](double u) { return std::exp(-k * u); }; };
  if (r == "click") {
    b.noise(0, e.seconds, 6000, 2000, 0.9, decay(18));
    b.tone(0, e.seconds, 1800, 0.3, 60);
  } else if (r == "tap") {
    b.tone(0, e.seconds, 880, 0.5, 40);
    b.noise(0, 0.02, 5000, 5000, 0.3, decay(10));
  } else if (r == "pop") {
    for (size_t i = 0; i < b.s.size(); ++i) {
      double t = i / double(kSampleRate);
      double hz = 300 + 900 * t / e.seconds;
      b.s[i] = 0.6 * std::sin(2 * kPi * hz * t) * std::exp(-14 * t);
    }
  } else if (r == "swish") {
    b.noise(0, e.seconds, 500, 7000, 0.8, [](double u) { return std::sin(kPi * u); });
  } else if (r == "sparkle") {
    const int notes[] = {88, 91, 95, 93, 96, 100};
    for (int i = 0; i < 6; ++i)
      b.tone(i * 0.06, e.seconds, note_hz(notes[i]), 0.18, 9);
  } else if (r == "shutter") {
    b.noise(0, 0.05, 8000, 3000, 0.9, decay(12));
    b.noise(0.09, 0.08, 6000, 2000, 0.8, decay(10));
  } else if (r == "chime") {
    static const std::map<std::string, std::vector<int>> kChimes = {
        {"correct", {72, 76, 79, 84}}, {"play", {67, 74}},
        {"wow", {69, 73, 76, 81}},     {"cool", {76, 79}},
        {"pretty", {74, 78, 81}},      {"perfect", {72, 76, 79, 83, 84}}};
    auto it = kChimes.find(v);
    if (it == kChimes.end()) {
      error = "unknown chime variant '" + v + "'";
      return false;
    }
    chime(b, it->second, e.seconds / (it->second.size() + 2), 0.3);
  } else if (r == "loop") {
    if (v == "water") {
      b.noise(0, e.seconds, 3500, 3500, 0.55, [](double) { return 1.0; });
    } else if (v == "steam") {
      b.noise(0, e.seconds, 7000, 7000, 0.35,
              [](double u) { return 0.8 + 0.2 * std::sin(2 * kPi * 2 * u); });
    } else if (v == "cream") {
      b.noise(0, e.seconds, 900, 900, 0.6,
              [](double u) { return 0.5 + 0.5 * std::sin(2 * kPi * 4 * u); });
    } else if (v == "towel") {
      b.noise(0, e.seconds, 1800, 1800, 0.6,
              [](double u) { return std::fabs(std::sin(2 * kPi * 3 * u)); });
    } else {
      error = "unknown loop variant '" + v + "' (water, steam, cream or towel)";
      return false;
    }
    b.loop_fade(0.01);
  } else if (r == "music") {
    if (v == "castle") {
      tune(b, {72, 76, 79, 76, 74, 77, 81, 77}, {48, 53, 55, 48}, 0.25);
    } else if (v == "menu") {
      tune(b, {79, 76, 72, 76, 77, 74, 71, 74}, {43, 45, 41, 43}, 0.25);
    } else {
      error = "unknown music variant '" + v + "' (castle or menu)";
      return false;
    }
  } else {
    error = "unknown sound look '" + r + "'";
    return false;
  }
  wav = to_wav(b);
  return true;
}

}  // namespace salon_art
