// Checks of the generated sounds, decoded the way the game decodes them (SDL_mixer from memory,
// on SDL's dummy audio driver): real MP3 files, their lengths, peaks and loudness, loops that
// run on across their seam, and praise that is speech.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "asset_support.h"
#include "manifest.h"

namespace fs = std::filesystem;
using salon_art::Entry;
using salon_art::Kind;

namespace {

using asset_support::read_file;

// The game's mixer: 44.1 kHz, 16-bit, stereo (engine/audio/sdl_audio.cpp).
constexpr int kGameRate = 44100;
constexpr int kGameChannels = 2;
// The game's music volume with the sound on (0.5), in dB; effects play at 1.
const double kMusicVolumeDb = 20 * std::log10(0.5);

const std::vector<Entry>& sounds() {
  static std::vector<Entry> out = [] {
    std::vector<Entry> v;
    for (const Entry& e : asset_support::manifest().entries)
      if (e.kind == Kind::kSound || e.kind == Kind::kMusic) v.push_back(e);
    return v;
  }();
  return out;
}

std::string bytes_of(const Entry& e) {
  return read_file(fs::path(SALON_ASSETS_DIR) / e.name);
}

bool is_loop(const Entry& e) {
  return e.kind == Kind::kMusic || e.recipe == "loop";
}

double dbfs(double x) {
  return 20 * std::log10(std::max(x, 1e-9));
}

// The first channel of a decoded sound, -1..1.
struct Decoded {
  int rate = 0;
  std::vector<float> s;
  size_t bytes = 0;  // of the whole decoded chunk, all channels

  double seconds() const { return s.size() / double(rate); }
  double peak() const {
    double p = 0;
    for (float x : s)
      p = std::max(p, double(std::fabs(x)));
    return p;
  }
  double rms(size_t from = 0, size_t to = SIZE_MAX) const {
    to = std::min(to, s.size());
    double sum = 0;
    for (size_t i = from; i < to; ++i)
      sum += double(s[i]) * s[i];
    return to > from ? std::sqrt(sum / (to - from)) : 0;
  }
};

// Opens SDL_mixer on the dummy driver for the life of the object: the device a headless game
// gets, so no sound card is needed.
class Mixer {
 public:
  Mixer(int rate, int channels) {
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    ok_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 &&
          Mix_OpenAudio(rate, MIX_DEFAULT_FORMAT, channels, 1024) == 0;
    if (!ok_) ADD_FAILURE() << "cannot open the mixer: " << Mix_GetError();
    int fr = 0, ch = 0;
    Uint16 format = 0;
    if (ok_) Mix_QuerySpec(&fr, &format, &ch);
    channels_ = ch;
    rate_ = fr;
    if (ok_ && format != AUDIO_S16SYS) ADD_FAILURE() << "the mixer is not 16-bit";
  }
  ~Mixer() {
    if (ok_) Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  // Decodes as the game decodes an effect: Mix_LoadWAV_RW on the file's bytes.
  Decoded decode(const std::string& bytes, std::string& error) const {
    Decoded d;
    d.rate = rate_;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
    if (!chunk) {
      error = Mix_GetError();
      return d;
    }
    const auto* p = reinterpret_cast<const int16_t*>(chunk->abuf);
    const size_t frames = chunk->alen / 2 / channels_;
    d.bytes = chunk->alen;
    d.s.resize(frames);
    for (size_t i = 0; i < frames; ++i)
      d.s[i] = p[i * channels_] / 32768.0f;
    Mix_FreeChunk(chunk);
    return d;
  }
  // The game streams its music with Mix_LoadMUS_RW, which picks the decoder by content.
  Mix_MusicType music_type(const std::string& bytes) const {
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    Mix_Music* m = rw ? Mix_LoadMUS_RW(rw, 1) : nullptr;
    Mix_MusicType t = m ? Mix_GetMusicType(m) : MUS_NONE;
    if (m) Mix_FreeMusic(m);
    return t;
  }
  bool ok() const { return ok_; }

 private:
  bool ok_ = false;
  int channels_ = 1, rate_ = 0;
};

// Every sound decoded once in the game's format, and the tunes also at their own rate (the
// game streams them, converting as it goes; whole-chunk conversion would blur their seam).
struct Library {
  std::map<std::string, Decoded> game, native;
  std::map<std::string, std::string> errors;
};

const Library& library() {
  static Library lib = [] {
    Library l;
    {
      Mixer mixer(kGameRate, kGameChannels);
      for (const Entry& e : sounds()) {
        std::string error;
        l.game[e.name] = mixer.decode(bytes_of(e), error);
        if (!error.empty()) l.errors[e.name] = error;
      }
    }
    {
      Mixer mixer(22050, 1);
      for (const Entry& e : sounds())
        if (e.kind == Kind::kMusic) {
          std::string error;
          l.native[e.name] = mixer.decode(bytes_of(e), error);
        }
    }
    return l;
  }();
  return lib;
}

// The decoded sound the checks measure: the tunes at their own rate, the rest as the game
// mixes them.
const Decoded& decoded(const Entry& e) {
  const Library& l = library();
  return e.kind == Kind::kMusic ? l.native.at(e.name) : l.game.at(e.name);
}

double quietest_music_rms() {
  double r = 1;
  for (const Entry& e : sounds())
    if (e.kind == Kind::kMusic) r = std::min(r, decoded(e).rms());
  return r;
}

TEST(Sounds, EveryMp3IsAnMpegLayer3MonoFileAndTheWavAWav) {
  ASSERT_FALSE(sounds().empty());
  for (const Entry& e : sounds()) {
    SCOPED_TRACE(e.name);
    std::string b = bytes_of(e);
    ASSERT_GE(b.size(), 4u) << "missing";
    if (e.name.ends_with(".wav")) {
      EXPECT_EQ(b.substr(0, 4), "RIFF");
      continue;
    }
    auto byte = [&](size_t i) { return static_cast<uint8_t>(b[i]); };
    // A frame header straight away (no ID3 tag): sync, layer III, mono.
    EXPECT_EQ(byte(0), 0xFF);
    EXPECT_EQ(byte(1) & 0xE0, 0xE0) << "frame sync";
    EXPECT_EQ((byte(1) >> 1) & 3, 1) << "layer III";
    EXPECT_EQ(byte(3) >> 6, 3) << "mono";
    // LAME's Xing frame: it carries the encoder delay and padding that let a decoder give
    // back exactly the loop, with no gap.
    std::string head = b.substr(0, 200);
    EXPECT_TRUE(head.find("Xing") != std::string::npos || head.find("Info") != std::string::npos)
        << "no Xing frame";
  }
}

TEST(Sounds, TheGameDecodesEveryOneAndTheMusicStreamsAsMp3) {
  const Library& l = library();
  for (const Entry& e : sounds()) {
    SCOPED_TRACE(e.name);
    EXPECT_FALSE(l.errors.count(e.name)) << l.errors.at(e.name);
    EXPECT_FALSE(l.game.at(e.name).s.empty());
  }
  Mixer mixer(kGameRate, kGameChannels);
  for (const Entry& e : sounds()) {
    if (e.kind == Kind::kMusic) {
      EXPECT_EQ(mixer.music_type(bytes_of(e)), MUS_MP3) << e.name;
    }
  }
}

TEST(Sounds, LengthsMatchTheManifestAndTheTunesRunAMinute) {
  for (const Entry& e : sounds()) {
    SCOPED_TRACE(e.name);
    const Decoded& d = decoded(e);
    if (e.kind == Kind::kMusic) {
      EXPECT_GE(d.seconds(), 60.0);
      EXPECT_GE(d.seconds(), e.seconds);
      EXPECT_LE(d.seconds(), e.seconds + 8) << "more than a few bars over the manifest";
    } else {
      // SDL's resampler (speech is made at 22 050 Hz) drops a few milliseconds at the end.
      EXPECT_NEAR(d.seconds(), e.seconds, 0.03);
    }
  }
}

TEST(Sounds, NothingClipsAndNoEffectIsLouderThanTheMusic) {
  const double music = quietest_music_rms();
  for (const Entry& e : sounds()) {
    SCOPED_TRACE(e.name);
    const Decoded& d = decoded(e);
    EXPECT_LT(dbfs(d.peak()), -1.0) << "peak";
    const double level = dbfs(d.rms());
    EXPECT_GT(level, -40.0) << "too quiet to hear";
    if (e.kind == Kind::kMusic) {
      EXPECT_GT(level, -22.0);
      EXPECT_LT(level, -14.0);
    } else {
      EXPECT_LE(level, dbfs(music)) << "louder than the music";
    }
    if (e.recipe == "loop") {
      // Heard under the music, which the game plays at half volume.
      EXPECT_LE(level, dbfs(music) + kMusicVolumeDb - 3) << "a tool loop must stay behind";
    }
    if (e.recipe == "click" || e.recipe == "tap" || e.recipe == "shutter") {
      EXPECT_LE(d.seconds(), 0.3) << "clicks are short";
      EXPECT_LT(level, -24.0) << "and soft";
    }
    // Decoded effects stay small in memory (the game keeps them decoded).
    if (e.kind == Kind::kSound) {
      EXPECT_LT(d.bytes, 1u << 20);
    }
  }
}

TEST(Sounds, TheTunesAreEvenlyLoudAndAsLoudAsEachOther) {
  std::vector<double> levels;
  for (const Entry& e : sounds()) {
    if (e.kind != Kind::kMusic) continue;
    SCOPED_TRACE(e.name);
    const Decoded& d = decoded(e);
    const double whole = dbfs(d.rms());
    levels.push_back(whole);
    // No stretch of five seconds much louder or quieter than the whole.
    const size_t window = static_cast<size_t>(5 * d.rate);
    for (size_t at = 0; at + window <= d.s.size(); at += window)
      EXPECT_NEAR(dbfs(d.rms(at, at + window)), whole, 6.0) << "at " << at / d.rate << " s";
  }
  ASSERT_EQ(levels.size(), 2u);
  EXPECT_NEAR(levels[0], levels[1], 1.5);
}

// A loop's seam is as smooth as the rest of it: the step from its last sample to its first is
// no bigger than nine in ten of the steps inside it, and the sound goes on across the seam (a gap
// of silence would have tiny steps, so the level either side is checked too).
TEST(Sounds, EveryLoopRunsOnAcrossItsSeam) {
  for (const Entry& e : sounds()) {
    if (!is_loop(e)) continue;
    SCOPED_TRACE(e.name);
    const Decoded& d = decoded(e);
    ASSERT_GT(d.s.size(), 1000u);
    std::vector<double> steps;
    for (size_t i = 1; i < d.s.size(); ++i)
      steps.push_back(std::fabs(d.s[i] - d.s[i - 1]));
    std::sort(steps.begin(), steps.end());
    const double typical = steps[steps.size() * 9 / 10];
    EXPECT_LE(std::fabs(d.s.front() - d.s.back()), typical) << "a click at the seam";
    // The seam's edges are no quieter than the quiet moments inside (a tune breathes between
    // its notes; a decoder's gap would be silence).
    const size_t edge = static_cast<size_t>(0.02 * d.rate);
    std::vector<double> levels;
    for (size_t at = 0; at + edge <= d.s.size(); at += edge)
      levels.push_back(d.rms(at, at + edge));
    std::sort(levels.begin(), levels.end());
    const double quiet = levels[levels.size() / 50];
    EXPECT_GT(d.rms(0, edge), 0.5 * quiet) << "silence at the start";
    EXPECT_GT(d.rms(d.s.size() - edge), 0.5 * quiet) << "silence at the end";
    EXPECT_GT(quiet, 1e-3) << "silent stretches inside the loop";
  }
}

// Voice: frames whose autocorrelation finds a pitch a voice has (a bell or tone has one far
// higher), gliding as speech does.
TEST(Sounds, ThePraiseIsSpoken) {
  int spoken = 0;
  for (const Entry& e : sounds()) {
    if (e.recipe != "speech") continue;
    SCOPED_TRACE(e.name + " \"" + e.label + "\"");
    const Decoded& d = decoded(e);
    const size_t frame = d.rate / 25, hop = d.rate / 100;
    const double loud = d.peak() * 0.1;
    std::vector<double> pitches;
    for (size_t at = 0; at + frame + d.rate / 60 < d.s.size(); at += hop) {
      if (d.rms(at, at + frame) < loud) continue;
      auto corr = [&](size_t lag) {
        double xy = 0, xx = 0, yy = 0;
        for (size_t i = at; i < at + frame; ++i) {
          xy += double(d.s[i]) * d.s[i + lag];
          xx += double(d.s[i]) * d.s[i];
          yy += double(d.s[i + lag]) * d.s[i + lag];
        }
        return xy / std::sqrt(xx * yy + 1e-12);
      };
      // Lags from 1/1500 s to 1/70 s; the pitch is the shortest lag nearly as good as the best.
      std::vector<double> c;
      const size_t lo = d.rate / 1500, hi = d.rate / 70;
      for (size_t lag = lo; lag <= hi; ++lag)
        c.push_back(corr(lag));
      double best = *std::max_element(c.begin(), c.end());
      if (best < 0.6) continue;
      for (size_t k = 1; k + 1 < c.size(); ++k)
        if (c[k] >= 0.9 * best && c[k] >= c[k - 1] && c[k] >= c[k + 1]) {
          pitches.push_back(d.rate / double(lo + k));
          break;
        }
    }
    ASSERT_GE(pitches.size(), 10u) << "hardly any voiced sound";
    std::sort(pitches.begin(), pitches.end());
    const double median = pitches[pitches.size() / 2];
    EXPECT_GT(median, 120.0) << "a bright voice";
    EXPECT_LT(median, 450.0) << "a voice's pitch, not a tone's";
    const double low = pitches[pitches.size() / 10], high = pitches[pitches.size() * 9 / 10];
    EXPECT_GT(high / low, 1.08) << "no intonation: a held tone";
    ++spoken;
  }
  EXPECT_EQ(spoken, 5) << "Oh wow, Cool, Pretty, Perfect and Correct";
}

TEST(Sounds, AllTogetherFitInTwoMegabytes) {
  size_t total = 0;
  for (const Entry& e : sounds())
    total += bytes_of(e).size();
  EXPECT_LE(total, 2u * 1000 * 1000);
}

int run(const std::string& args, std::string& err) {
  asset_support::RunResult r = asset_support::run_generator(args);
  err = r.err;
  return r.exit_code;
}

// Speech comes from a synthesiser that remembers what it said last: a word made on its own
// must still be the build's word, byte for byte.
TEST(SoundGenerator, AWordMadeAloneIsTheSameAsInTheFullBuild) {
  fs::path dir = fs::temp_directory_path() / ("salon_sound_" + std::to_string(getpid()));
  fs::remove_all(dir);
  std::string err;
  ASSERT_EQ(run(std::string("--manifest \"") + SALON_ASSET_MANIFEST + "\" --out \"" + dir.string() +
                    "\" --only pretty.mp3 --only Perfect.mp3",
                err),
            0)
      << err;
  for (const char* n : {"pretty.mp3", "Perfect.mp3"})
    EXPECT_EQ(read_file(dir / n), read_file(fs::path(SALON_ASSETS_DIR) / n)) << n;
  fs::remove_all(dir);
}

TEST(SoundGenerator, BadSoundLinesStopWithFileAndLine) {
  struct Case {
    const char* line;
    const char* message;
  };
  const Case kCases[] = {
      {"Bad.mp3 | sound | 0.5s | speech | - | -", "needs its words as the label"},
      {"Bad.mp3 | sound | 0.2s | speech | - | Supercalifragilistic", "longer than 0.2"},
      {"Bad.mp3 | music | 60s | music:disco | - | -", "unknown music variant 'disco'"},
      {"Bad.mp3 | music | 200s | music:menu | - | -", "less than 200"},
      {"Bad.mp3 | sound | 1s | loop:rain | - | -", "unknown loop variant 'rain'"},
      {"Bad.mp3 | sound | 1s | chime:gong | - | -", "unknown chime variant 'gong'"},
      {"Bad.mp3 | sound | 1s | whistle | - | -", "unknown sound look 'whistle'"},
      {"Bad.mp3 | sound | 0.1s | click mp3q=11 | - | -", "bad mp3q= option '11'"},
      {"Bad.mp3 | sound | 0.1s | click mp3q=best | - | -", "bad mp3q= option 'best'"},
      {"Bad.mp3 | sound | 31s | click | - | -", "bad duration"},
      {"Bad.mp3 | music | 301s | music:menu | - | -", "bad duration"},
  };
  fs::path dir = fs::temp_directory_path() / ("salon_sound_bad_" + std::to_string(getpid()));
  fs::create_directories(dir);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    { std::ofstream(dir / "m.txt") << "# sounds\n" << c.line << "\n"; }
    std::string err;
    EXPECT_EQ(run("--manifest \"" + (dir / "m.txt").string() + "\" --out \"" +
                      (dir / "out").string() + "\"",
                  err),
              2);
    EXPECT_NE(err.find("m.txt:2:"), std::string::npos) << err;
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
    EXPECT_FALSE(fs::exists(dir / "out" / "Bad.mp3")) << "no half-made file left";
  }
  fs::remove_all(dir);
}

}  // namespace
