#include "music.h"

#include <fluidsynth.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace salon_art {
namespace {

// FluidSynth renders in blocks of 64 samples and starts a note at a block's edge, so every
// note time is a whole number of blocks: then both passes of the tune (see render_music)
// sound exactly alike.
constexpr int kBlock = 64;
constexpr int kDrums = 9;

class Rng {
 public:
  explicit Rng(uint32_t seed) : s_(seed ? seed : 1) {}
  uint32_t next() {
    s_ ^= s_ << 13;
    s_ ^= s_ >> 17;
    s_ ^= s_ << 5;
    return s_;
  }
  int below(int n) { return static_cast<int>(next() % static_cast<uint32_t>(n)); }

 private:
  uint32_t s_;
};

struct Note {
  int64_t at = 0, len = 0;  // in samples
  int channel = 0, key = 60, velocity = 64;
};

// A rhythm cell: note starts and lengths in steps (eighth notes), filling one bar.
struct Cell {
  std::vector<std::pair<int, int>> notes;
};

struct Tune {
  uint32_t seed;
  int beat_blocks;               // one beat, in FluidSynth blocks
  int beats_per_bar;             // 4 or 3
  int key;                       // MIDI note of the tonic
  std::vector<int> progression;  // scale degree (0 = tonic) of each bar of a four-bar phrase
  std::vector<int> progression_b;
  std::string form;    // four-bar phrases: 'a' the theme, 'b' the answer, 'e' the theme's ending
  int lead_a, lead_b;  // GM programs of the melody in the theme and the answer
  int lead_shift[2];   // semitones added to the melody of each
  int chords;          // GM program of the accompaniment
  int bass;            // GM program of the bass
  bool waltz_chords;   // oom-pah-pah (bass on one, chords on two and three) or arpeggios
  std::vector<Cell> cells;
  std::vector<std::pair<int, int>> drums;  // (step, GM drum key) each bar; velocities below
  std::vector<int> drum_velocity;
};

// Major scale degrees to semitones; degree 7 is the octave.
int semitone(int degree) {
  static const int kMajor[7] = {0, 2, 4, 5, 7, 9, 11};
  int octave = degree >= 0 ? degree / 7 : -((6 - degree) / 7);
  return 12 * octave + kMajor[degree - 7 * octave];
}

bool is_chord_tone(int degree, int root) {
  int d = ((degree - root) % 7 + 7) % 7;
  return d == 0 || d == 2 || d == 4;
}

std::vector<Note> compose(const Tune& t, int64_t& period) {
  Rng rng(t.seed);
  const int steps_per_bar = t.beats_per_bar * 2;
  const int64_t step = static_cast<int64_t>(t.beat_blocks) * kBlock / 2;
  const int64_t bar = step * steps_per_bar;
  std::vector<Note> notes;
  auto add = [&](int64_t at, int64_t len, int channel, int key, int velocity) {
    notes.push_back({at, len, channel, key, std::clamp(velocity, 1, 127)});
  };

  // One melody for each phrase letter, made once and repeated: the tune is recognisable.
  struct Phrase {
    std::vector<std::pair<int, int>> rhythm[4];
    std::vector<int> pitch[4];
  };
  // The line follows an arch (up from `start` to `peak` and back), mostly by steps, now and
  // then a skip; strong beats land on a note of the bar's chord, and a note is not struck more
  // than twice in a row. `close` ends the phrase on the tonic.
  struct Line {
    int pos, start, peak, repeats = 0;
  };
  auto make_bar = [&](Phrase& p, int b, int root, Line& line, bool close) {
    const Cell& cell = b == 3 ? t.cells.back() : t.cells[rng.below(int(t.cells.size()) - 1)];
    p.rhythm[b] = cell.notes;
    p.pitch[b].clear();
    for (size_t i = 0; i < cell.notes.size(); ++i) {
      const bool last = b == 3 && i + 1 == cell.notes.size();
      const bool strong = cell.notes[i].first % (steps_per_bar == 6 ? 6 : 4) == 0;
      const double u = (b + cell.notes[i].first / double(steps_per_bar)) / 4.0;
      const double target =
          line.start + (line.peak - line.start) * std::sin(3.14159265 * std::min(1.0, u * 1.15));
      int dir = target > line.pos + 0.5 ? 1 : target < line.pos - 0.5 ? -1 : rng.below(2) ? 1 : -1;
      if (rng.below(10) < 3) dir = -dir;
      const int r = rng.below(10);
      int want = line.pos + dir * (r < 6 ? 1 : r < 9 ? 2 : 3);
      if (strong || last) {
        for (int d = 0; d < 4; ++d) {
          if (is_chord_tone(want + d * dir, root)) {
            want += d * dir;
            break;
          }
          if (is_chord_tone(want - d * dir, root)) {
            want -= d * dir;
            break;
          }
        }
      }
      if (last && close) want = want >= 4 ? 7 : 0;
      want = std::clamp(want, 0, 11);
      line.repeats = want == line.pos ? line.repeats + 1 : 0;
      if (line.repeats >= 2 && !last) {
        want = std::clamp(want + (want >= 6 ? -1 : 1), 0, 11);
        line.repeats = 0;
      }
      line.pos = want;
      p.pitch[b].push_back(want);
    }
  };
  auto make_phrase = [&](const std::vector<int>& progression, int start, int peak) {
    Phrase p;
    Line line{start, start, peak};
    for (int b = 0; b < 4; ++b)
      make_bar(p, b, progression[b], line, false);
    return p;
  };
  Phrase a = make_phrase(t.progression, 4, 9);
  Phrase b = make_phrase(t.progression_b, 7, 10);
  Phrase e = a;  // the theme again, closing on the tonic
  {
    Line line{a.pitch[2].back(), 4, 9};
    make_bar(e, 3, t.progression[3], line, true);
  }

  int64_t at = 0;
  for (char letter : t.form) {
    const Phrase& p = letter == 'b' ? b : letter == 'e' ? e : a;
    const std::vector<int>& progression = letter == 'b' ? t.progression_b : t.progression;
    const int lead = letter == 'b' ? 1 : 0;
    for (int bn = 0; bn < 4; ++bn, at += bar) {
      const int root = progression[bn];
      for (size_t i = 0; i < p.rhythm[bn].size(); ++i) {
        auto [s, l] = p.rhythm[bn][i];
        int accent = s == 0 ? 10 : 0;
        add(at + s * step, l * step - step / 4, lead,
            t.key + t.lead_shift[lead] + semitone(p.pitch[bn][i]), 78 + accent + rng.below(6));
      }
      const int r = t.key + semitone(root);
      int third = t.key + semitone(root + 2), fifth = t.key + semitone(root + 4);
      if (t.waltz_chords) {
        add(at, step * 2 - step / 4, 3, r - 24, 82);
        for (int beat = 1; beat < t.beats_per_bar; ++beat)
          for (int k : {third - 12, fifth - 12, r})
            add(at + beat * 2 * step, step * 3 / 2, 2, k, 46);
      } else {
        add(at, step * 3, 3, r - 24, 84);
        add(at + 4 * step, step * 3, 3, fifth - 24 - (fifth - r > 6 ? 12 : 0), 74);
        const int arp[8] = {r - 12, fifth - 12, third, fifth - 12,
                            r,      fifth - 12, third, fifth - 12};
        for (int s = 0; s < steps_per_bar; ++s)
          add(at + s * step, step * 2, 2, arp[s], s % 2 ? 44 : 52);
      }
      for (size_t i = 0; i < t.drums.size(); ++i)
        add(at + t.drums[i].first * step, step, kDrums, t.drums[i].second,
            t.drum_velocity[i] + rng.below(5));
    }
  }
  period = at;
  return notes;
}

const Tune* tune_named(const std::string& name) {
  static const std::map<std::string, Tune> kTunes = {
      // Plays the longest, on the menus and in every activity: calm and steady, four beats to
      // the bar, marimba and flute over a nylon guitar, a soft shaker.
      {"menu",
       {.seed = 2417,
        .beat_blocks = 220,  // 94 beats a minute at 22 050 Hz
        .beats_per_bar = 4,
        .key = 65,  // F major
        .progression = {0, 5, 3, 4},
        .progression_b = {3, 4, 2, 5},
        .form = "abaebe",  // 24 bars: 61 s
        .lead_a = 12,
        .lead_b = 73,
        .lead_shift = {0, 0},
        .chords = 24,
        .bass = 32,
        .waltz_chords = false,
        .cells = {{{{0, 2}, {2, 2}, {4, 2}, {6, 2}}},
                  {{{0, 3}, {3, 1}, {4, 4}}},
                  {{{0, 2}, {2, 1}, {3, 1}, {4, 2}, {6, 2}}},
                  {{{0, 4}, {4, 2}, {6, 2}}},
                  {{{0, 1}, {1, 1}, {2, 2}, {4, 4}}},
                  {{{0, 2}, {2, 6}}}},
        .drums = {{0, 36},
                  {0, 82},
                  {1, 82},
                  {2, 82},
                  {3, 82},
                  {4, 37},
                  {4, 82},
                  {5, 82},
                  {6, 82},
                  {7, 82}},
        .drum_velocity = {40, 34, 22, 30, 22, 26, 30, 22, 28, 22}}},
      // The welcome at launch: a fairy-tale waltz, celesta and flute over harp and pizzicato.
      {"castle",
       {.seed = 9001,
        .beat_blocks = 196,  // 105 beats a minute
        .beats_per_bar = 3,
        .key = 67,  // G major
        .progression = {0, 3, 4, 0},
        .progression_b = {5, 1, 4, 4},
        .form = "aabeabbae",  // 36 bars: 61 s
        .lead_a = 8,
        .lead_b = 73,
        .lead_shift = {-12, 0},  // the celesta sounds an octave above its keys
        .chords = 46,
        .bass = 45,
        .waltz_chords = true,
        .cells = {{{{0, 2}, {2, 2}, {4, 2}}},
                  {{{0, 4}, {4, 2}}},
                  {{{0, 3}, {3, 1}, {4, 2}}},
                  {{{0, 2}, {2, 1}, {3, 1}, {4, 2}}},
                  {{{0, 6}}}},
        .drums = {{0, 81}, {2, 69}, {4, 69}},
        .drum_velocity = {34, 22, 20}}}};
  auto it = kTunes.find(name);
  return it == kTunes.end() ? nullptr : &it->second;
}

struct SettingsDeleter {
  void operator()(fluid_settings_t* s) const { delete_fluid_settings(s); }
};
struct SynthDeleter {
  void operator()(fluid_synth_t* s) const { delete_fluid_synth(s); }
};

void quiet_log(int, const char*, void*) {}

}  // namespace

bool render_music(const std::string& variant, double min_seconds, int rate,
                  const std::string& sound_font, Pcm& out, std::string& error) {
  const Tune* tune = tune_named(variant);
  if (!tune) {
    error = "unknown music variant '" + variant + "' (castle or menu)";
    return false;
  }
  const Tune& t = *tune;
  int64_t period = 0;
  std::vector<Note> one = compose(t, period);
  if (period < min_seconds * rate) {
    error = "the tune lasts " + std::to_string(period / double(rate)) + " s, less than " +
            std::to_string(min_seconds) + " s";
    return false;
  }

  // FluidSynth's warnings (missing optional samples of the font) would fill the build log.
  fluid_set_log_function(FLUID_WARN, quiet_log, nullptr);
  fluid_set_log_function(FLUID_INFO, quiet_log, nullptr);
  fluid_set_log_function(FLUID_DBG, quiet_log, nullptr);
  std::unique_ptr<fluid_settings_t, SettingsDeleter> settings(new_fluid_settings());
  fluid_settings_setnum(settings.get(), "synth.sample-rate", rate);
  fluid_settings_setint(settings.get(), "synth.chorus.active", 0);
  fluid_settings_setint(settings.get(), "synth.reverb.active", 1);
  fluid_settings_setint(settings.get(), "synth.cpu-cores", 1);
  fluid_settings_setnum(settings.get(), "synth.gain", 0.5);
  // A small, soft room: the tune sounds warm, not dry.
  fluid_settings_setnum(settings.get(), "synth.reverb.room-size", 0.55);
  fluid_settings_setnum(settings.get(), "synth.reverb.damp", 0.4);
  fluid_settings_setnum(settings.get(), "synth.reverb.width", 0.6);
  fluid_settings_setnum(settings.get(), "synth.reverb.level", 0.35);
  std::unique_ptr<fluid_synth_t, SynthDeleter> synth(new_fluid_synth(settings.get()));
  if (!synth || fluid_synth_sfload(synth.get(), sound_font.c_str(), 1) == FLUID_FAILED) {
    error = "cannot load the sound font " + sound_font;
    return false;
  }
  const int programs[4] = {t.lead_a, t.lead_b, t.chords, t.bass};
  const int reverb_send[4] = {70, 70, 60, 30};
  for (int ch = 0; ch < 4; ++ch) {
    fluid_synth_program_change(synth.get(), ch, programs[ch]);
    fluid_synth_cc(synth.get(), ch, 91, reverb_send[ch]);
    fluid_synth_cc(synth.get(), ch, 93, 0);
  }
  fluid_synth_cc(synth.get(), kDrums, 91, 40);
  fluid_synth_cc(synth.get(), kDrums, 93, 0);

  // Two passes of the tune; the second, which carries the first's ringing tails at its start
  // exactly as it would carry its own, is the loop: its end flows into its start.
  struct Event {
    int64_t at;
    bool on;
    int channel, key, velocity;
  };
  std::vector<Event> events;
  for (int pass = 0; pass < 2; ++pass)
    for (const Note& n : one) {
      events.push_back({n.at + pass * period, true, n.channel, n.key, n.velocity});
      events.push_back({n.at + n.len + pass * period, false, n.channel, n.key, 0});
    }
  auto block_of = [](int64_t at) { return (at + kBlock / 2) / kBlock * kBlock; };
  std::stable_sort(events.begin(), events.end(), [&](const Event& x, const Event& y) {
    int64_t bx = block_of(x.at), by = block_of(y.at);
    if (bx != by) return bx < by;
    return !x.on && y.on;  // a note ends before the same key starts again
  });
  std::vector<float> left(kBlock), right(kBlock);
  out.rate = rate;
  out.s.assign(static_cast<size_t>(period), 0.0f);
  size_t next = 0;
  for (int64_t at = 0; at < 2 * period; at += kBlock) {
    for (; next < events.size() && block_of(events[next].at) <= at; ++next) {
      const Event& ev = events[next];
      if (ev.on)
        fluid_synth_noteon(synth.get(), ev.channel, ev.key, ev.velocity);
      else
        fluid_synth_noteoff(synth.get(), ev.channel, ev.key);
    }
    fluid_synth_write_float(synth.get(), kBlock, left.data(), 0, 1, right.data(), 0, 1);
    if (at < period) continue;
    for (int i = 0; i < kBlock && at - period + i < period; ++i)
      out.s[static_cast<size_t>(at - period + i)] = 0.5f * (left[i] + right[i]);
  }
  return true;
}

}  // namespace salon_art
