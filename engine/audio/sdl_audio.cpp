#include "engine/audio/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#ifdef SALON_MPG123
#include <mpg123.h>
#endif

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <vector>

#include "engine/core/file_io.h"

namespace engine {

namespace {

constexpr int kChannels = 16;
// Samples a mixing chunk holds: about 23 ms at 44.1 kHz, small enough for prompt effects.
constexpr int kChunkSamples = 1 << 10;

// The mixer's own format: 44.1 kHz, 16-bit, stereo.
constexpr double kDecodedBytesPerSecond = 44100.0 * 2 * 2;
// The longest effect decoded whole (about 47 s); music is streamed, whatever its length.
constexpr uint64_t kMaxEffectBytes = uint64_t{8} << 20;
// All decoded effects together; those not played by the last two scenes go first.
constexpr uint64_t kEffectsBudget = uint64_t{48} << 20;

// What SDL_mixer would take a file's bytes for, by their first bytes as it tells them.
enum class Kind { Wave, Mp3, Other, Unknown };
Kind kind_of(const std::string& bytes) {
  auto starts = [&](const char* magic, size_t n) { return bytes.compare(0, n, magic, n) == 0; };
  if (starts("RIFF", 4) || starts("FORM", 4)) return Kind::Wave;
  if (starts("ID3", 3) || (bytes.size() > 1 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
                           (static_cast<unsigned char>(bytes[1]) & 0xE0) == 0xE0))
    return Kind::Mp3;
  if (starts("OggS", 4) || starts("fLaC", 4)) return Kind::Other;
  return Kind::Unknown;
}

// An MP3 stream looked through frame by frame (nothing decoded): its length in seconds, or
// false with *why for anything but clean frames from start to end. libmpg123 (SDL_mixer's
// MP3 decoder) prints what it thinks of a broken stream on standard error, unless told to
// keep quiet, which SDL_mixer does not tell it; so SDL_mixer is given clean streams only.
bool mp3_length(const std::string& bytes, double* seconds, std::string* why) {
#ifdef SALON_MPG123
  int err = MPG123_OK;
  mpg123_handle* mh = mpg123_new(nullptr, &err);
  if (!mh) {
    *why = std::string("libmpg123: ") + mpg123_plain_strerror(err);
    return false;
  }
  mpg123_param(mh, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_NO_RESYNC, 0);
  bool ok = mpg123_open_feed(mh) == MPG123_OK &&
            mpg123_feed(mh, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()) ==
                MPG123_OK;
  double total = 0;
  long rate = 0;
  int frames = 0;
  while (ok) {
    const int r = mpg123_framebyframe_next(mh);
    if (r == MPG123_NEED_MORE || r == MPG123_DONE) break;
    if (r != MPG123_OK && r != MPG123_NEW_FORMAT) {
      ok = false;
      break;
    }
    if (r == MPG123_NEW_FORMAT) {
      int channels = 0, encoding = 0;
      mpg123_getformat(mh, &rate, &channels, &encoding);
    }
    if (rate > 0) total += double(mpg123_spf(mh)) / double(rate);
    ++frames;
  }
  if (ok && frames == 0) {
    *why = "no MPEG audio frames";
    ok = false;
  } else if (!ok) {
    *why = std::string("not a clean MPEG audio stream (libmpg123: ") + mpg123_strerror(mh) + ")";
  }
  mpg123_delete(mh);
  *seconds = total;
  return ok;
#else
  (void)bytes;
  (void)why;
  *seconds = -1;  // told by SDL_mixer
  return true;
#endif
}

// Whether SDL_mixer may be given these bytes at all, and their length when it is told here.
bool playable(const std::string& bytes, double* seconds, std::string* why) {
  *seconds = -1;
  switch (kind_of(bytes)) {
    case Kind::Mp3:
      return mp3_length(bytes, seconds, why);
    case Kind::Wave:
    case Kind::Other:
      return true;
    case Kind::Unknown:
      break;
  }
  *why = "not a sound file (WAV, MP3, Ogg or FLAC)";
  return false;
}

int mixer_volume(float v) {
  return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f);
}

class SdlAudio : public AudioEngine {
 public:
  SdlAudio(Log& log, std::string assets_dir) : log_(log), assets_dir_(std::move(assets_dir)) {
    gains_.assign(kChannels, 1.0f);
    // An SDL thread, so that SDL's per-thread state (its error text) goes with it; where
    // there are no threads (the web page) there is none, and the work is done at once.
    loader_ = SDL_CreateThread(
        [](void* self) {
          static_cast<SdlAudio*>(self)->load_effects();
          return 0;
        },
        "sound loader", this);
  }
  ~SdlAudio() override {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      quitting_ = true;
    }
    wake_.notify_all();
    if (loader_) SDL_WaitThread(loader_, nullptr);
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& [name, e] : effects_)
      if (e.chunk) Mix_FreeChunk(e.chunk);
    if (music_) Mix_FreeMusic(music_);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  // A track not open yet is opened by the loader thread (reading its file and finding its
  // length can take a frame's time), and starts once it is, if it is still the one wanted.
  void play_background_music(const std::string& file, bool loop) override {
    std::unique_lock<std::mutex> lock(mutex_);
    say_warnings();
    music_wanted_ = file;
    music_loop_ = loop;
    if (file == music_file_ && music_) {
      start_music();
      return;
    }
    music_to_open_ = true;
    hand_over(lock);
  }
  void stop_background_music() override {
    std::lock_guard<std::mutex> lock(mutex_);
    music_wanted_.clear();  // a track still being opened does not start
    Mix_HaltMusic();
  }
  void resume_background_music() override {
    if (Mix_PausedMusic()) Mix_ResumeMusic();
  }
  void set_background_music_volume(float v) override {
    std::lock_guard<std::mutex> lock(mutex_);
    music_volume_ = std::clamp(v, 0.0f, 1.0f);
    Mix_VolumeMusic(mixer_volume(music_volume_));
  }
  float background_music_volume() const override { return music_volume_; }

  // An effect not decoded yet is decoded by the loader thread, so that the frame never waits
  // for it, and starts as soon as it is ready (unless all effects were stopped meanwhile).
  unsigned play_effect(const std::string& file, bool loop, float /*pitch*/, float pan,
                       float gain) override {
    std::unique_lock<std::mutex> lock(mutex_);
    say_warnings();
    Effect& e = effects_[file];
    e.seen = scene_;
    if (e.chunk) {
      start(e.chunk, loop, pan, gain);
      return ++next_id_;
    }
    if (e.broken) return 0;
    if (!e.loading) {
      // A missing file is told at once; what its content holds, only once it is read.
      std::error_code ec;
      if (!std::filesystem::is_regular_file(path_of(file), ec)) {
        e.broken = true;
        warn_once(file, ec ? ec.message().c_str() : "no such file");
        return 0;
      }
    }
    waiting_.push_back({file, loop, pan, gain, generation_});
    if (!e.loading) {
      e.loading = true;
      to_load_.push_back(file);
      hand_over(lock);
    }
    return ++next_id_;
  }
  void stop_all_effects() override {
    std::lock_guard<std::mutex> lock(mutex_);
    ++generation_;  // effects still being decoded do not start
    waiting_.clear();
    Mix_HaltChannel(-1);
  }
  void scene_changed() override {
    std::lock_guard<std::mutex> lock(mutex_);
    say_warnings();
    ++scene_;
    for (auto& [file, e] : effects_)
      if (e.chunk && e.seen + 1 < scene_ && !playing(e.chunk)) release(e);
  }
  void set_effects_volume(float v) override {
    std::lock_guard<std::mutex> lock(mutex_);
    effects_volume_ = std::clamp(v, 0.0f, 1.0f);
    for (size_t ch = 0; ch < gains_.size(); ++ch)
      Mix_Volume(static_cast<int>(ch), mixer_volume(gains_[ch] * effects_volume_));
  }
  float effects_volume() const override { return effects_volume_; }

 private:
  std::string path_of(const std::string& file) const {
    if (assets_dir_.empty() || (!file.empty() && file[0] == '/')) return file;
    return assets_dir_ + "/" + file;
  }
  void warn_once(const std::string& file, const char* why) {
    if (warned_.insert(file).second) log_.warn("cannot play sound \"%s\" (%s)", file.c_str(), why);
  }

  struct Effect {
    Mix_Chunk* chunk = nullptr;  // decoded, or null
    bool loading = false;        // on its way through the loader
    bool broken = false;         // cannot be played: not tried again
    uint64_t seen = 0;           // the last scene that played it
  };
  struct Waiting {
    std::string file;
    bool loop;
    float pan, gain;
    uint64_t generation;
  };

  // Under mutex_.
  void start(Mix_Chunk* chunk, bool loop, float pan, float gain) {
    int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0) return;  // every channel busy: the effect is dropped
    if (channel >= static_cast<int>(gains_.size())) gains_.resize(channel + 1, 1.0f);
    gains_[channel] = std::clamp(gain, 0.0f, 1.0f);
    Mix_Volume(channel, mixer_volume(gains_[channel] * effects_volume_));
    pan = std::clamp(pan, -1.0f, 1.0f);
    auto side = [](float f) { return static_cast<Uint8>(std::clamp(f, 0.0f, 1.0f) * 255 + 0.5f); };
    Mix_SetPanning(channel, side(1 - pan), side(1 + pan));
  }
  static bool playing(const Mix_Chunk* chunk) {
    for (int ch = 0; ch < kChannels; ++ch)
      if (Mix_Playing(ch) && Mix_GetChunk(ch) == chunk) return true;
    return false;
  }
  void release(Effect& e) {
    held_bytes_ -= e.chunk->alen;
    Mix_FreeChunk(e.chunk);
    e.chunk = nullptr;
  }
  // The loader's warnings, said on the main thread (the log is the main thread's).
  void say_warnings() {
    for (const auto& [file, why] : warnings_)
      warn_once(file, why.c_str());
    warnings_.clear();
  }

  // Under mutex_.
  void start_music() {
    Mix_VolumeMusic(mixer_volume(music_volume_));
    if (Mix_PlayMusic(music_, music_loop_ ? -1 : 0) != 0)
      warnings_.emplace_back(music_file_, Mix_GetError());
  }

  // Off the main thread: the track opened to be streamed from its bytes, which must live as
  // long as it does.
  static Mix_Music* open_music(const std::string& path, std::string* bytes, std::string* why) {
    auto read = read_regular_file(path, kMaxArtFileBytes, why);
    if (!read) return nullptr;
    *bytes = std::move(*read);
    double seconds = 0;
    if (!playable(*bytes, &seconds, why)) return nullptr;
    // Mix_LoadMUS picks the decoder by the file's extension; the RW variant looks at the
    // content, which is what placeholder sounds under ".mp3" names need.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
    Mix_Music* music = rw ? Mix_LoadMUS_RW(rw, 1) : nullptr;
    if (!music) *why = rw ? Mix_GetError() : SDL_GetError();
    return music;
  }

  // Under mutex_ (unlocked while it works): the track wanted now opened and started.
  void open_wanted_music(std::unique_lock<std::mutex>& lock) {
    music_to_open_ = false;
    const std::string file = music_wanted_;
    if (file.empty() || (file == music_file_ && music_)) {
      if (!file.empty()) start_music();
      return;
    }
    lock.unlock();
    std::string bytes, why;
    Mix_Music* music = open_music(path_of(file), &bytes, &why);
    lock.lock();
    if (!music) {
      warnings_.emplace_back(file, why);
      return;
    }
    if (music_wanted_ != file) {  // stopped, or another track asked for, meanwhile
      Mix_FreeMusic(music);
      return;
    }
    if (music_) {
      Mix_HaltMusic();
      Mix_FreeMusic(music_);
    }
    music_ = music;
    music_bytes_ = std::move(bytes);
    music_file_ = file;
    start_music();
  }

  // The loader thread: opens the music and reads, measures and decodes the effects asked for,
  // one at a time.
  void load_effects() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return quitting_ || music_to_open_ || !to_load_.empty(); });
      if (quitting_) return;
      serve_one(lock);
    }
  }
  // Under mutex_ (unlocked while it works): the music, else the next effect.
  void serve_one(std::unique_lock<std::mutex>& lock) {
    if (music_to_open_) {
      open_wanted_music(lock);
      return;
    }
    std::string file = to_load_.front();
    to_load_.pop_front();
    lock.unlock();
    std::string why;
    Mix_Chunk* chunk = decode(file, &why);
    lock.lock();
    placed(file, chunk, why);
  }
  // Wakes the loader; where there is none (the web page has no threads) its work is done now.
  void hand_over(std::unique_lock<std::mutex>& lock) {
    if (loader_) {
      wake_.notify_one();
      return;
    }
    while (music_to_open_ || !to_load_.empty())
      serve_one(lock);
    say_warnings();
  }

  // Under mutex_: a decoded effect takes its place (making room for it) and starts for those
  // still waiting for it.
  void placed(const std::string& file, Mix_Chunk* chunk, const std::string& why) {
    Effect& e = effects_[file];
    e.loading = false;
    if (chunk) {
      for (auto& [other, o] : effects_)
        if (held_bytes_ + chunk->alen > kEffectsBudget && o.chunk && o.seen < scene_ &&
            !playing(o.chunk))
          release(o);
      if (held_bytes_ + chunk->alen > kEffectsBudget) {
        Mix_FreeChunk(chunk);
        chunk = nullptr;
        warnings_.emplace_back(file, "the sounds playing now take all the room for sounds");
      }
    } else {
      e.broken = true;
      warnings_.emplace_back(file, why);
    }
    if (chunk) {
      e.chunk = chunk;
      held_bytes_ += chunk->alen;
    }
    for (auto it = waiting_.begin(); it != waiting_.end();) {
      if (it->file != file) {
        ++it;
        continue;
      }
      if (chunk && it->generation == generation_) start(chunk, it->loop, it->pan, it->gain);
      it = waiting_.erase(it);
    }
  }

  // Off the main thread: the effect decoded whole, or null with *why. Its length is told
  // from the file first (opened as music, which decodes nothing yet), so that a sound of
  // hours is refused before it takes its gigabytes.
  Mix_Chunk* decode(const std::string& file, std::string* why) const {
    auto bytes = read_regular_file(path_of(file), kMaxArtFileBytes, why);
    if (!bytes) return nullptr;
    double seconds = -1;
    if (!playable(*bytes, &seconds, why)) return nullptr;
    SDL_RWops* rw = nullptr;
    if (seconds < 0) {
      rw = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
      Mix_Music* probe = rw ? Mix_LoadMUS_RW(rw, 1) : nullptr;
      if (!probe) {
        *why = rw ? Mix_GetError() : SDL_GetError();
        return nullptr;
      }
      seconds = Mix_MusicDuration(probe);
      Mix_FreeMusic(probe);
    }
    const double longest = kMaxEffectBytes / kDecodedBytesPerSecond;
    if (!(seconds >= 0) || seconds > longest) {
      char text[160];
      if (seconds >= 0)
        std::snprintf(text, sizeof text, "%.0f s long; an effect may last at most %.0f s", seconds,
                      longest);
      else
        std::snprintf(text, sizeof text, "its length cannot be told");
      *why = text;
      return nullptr;
    }
    rw = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
    Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
    if (!chunk) {
      *why = rw ? Mix_GetError() : SDL_GetError();
      return nullptr;
    }
    if (chunk->alen > kMaxEffectBytes) {  // a length the file told wrong
      Mix_FreeChunk(chunk);
      *why = "it decodes to more than an effect may take";
      return nullptr;
    }
    return chunk;
  }

  Log& log_;
  std::string assets_dir_;
  std::set<std::string> warned_;
  // Shared with the loader thread, under mutex_ (the mixer takes its own lock inside).
  std::mutex mutex_;
  std::condition_variable wake_;
  std::map<std::string, Effect> effects_;
  std::deque<std::string> to_load_;
  std::vector<Waiting> waiting_;
  std::vector<std::pair<std::string, std::string>> warnings_;
  uint64_t generation_ = 0;  // one more at every stop of all effects
  uint64_t scene_ = 0;
  uint64_t held_bytes_ = 0;
  bool quitting_ = false;
  SDL_Thread* loader_ = nullptr;
  std::vector<float> gains_;
  Mix_Music* music_ = nullptr;
  std::string music_bytes_;   // the file music_ streams from
  std::string music_file_;    // the track music_ is
  std::string music_wanted_;  // the track asked for last (empty: stopped)
  bool music_loop_ = false;
  bool music_to_open_ = false;
  float music_volume_ = 1.0f;
  float effects_volume_ = 1.0f;
  unsigned next_id_ = 0;
};

bool open_mixer(const char* driver, std::string* why) {
  // Over SDL_AUDIODRIVER: the dummy driver is the fallback whatever the variable named.
  if (driver) SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, driver, SDL_HINT_OVERRIDE);
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    *why = SDL_GetError();
    return false;
  }
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, kChunkSamples) != 0) {
    *why = Mix_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  Mix_AllocateChannels(kChannels);
  return true;
}

// Whether ALSA has a sound card to open. Without one, libasound writes eight lines about the
// card it cannot find to stderr, which tell a player nothing; the game says it plays silent.
bool alsa_has_card() {
  std::FILE* cards = std::fopen("/proc/asound/cards", "r");
  if (!cards) return false;
  char line[256];
  bool card = false;
  // " 0 [PCH            ]: HDA-Intel - ..." for each card; "--- no soundcards ---" else.
  while (!card && std::fgets(line, sizeof line, cards)) {
    const char* c = line;
    while (*c == ' ')
      ++c;
    card = *c >= '0' && *c <= '9';
  }
  std::fclose(cards);
  return card;
}

// Opens the first sound device SDL can: the drivers SDL_AUDIODRIVER names when it is set, else
// every real driver SDL has, in its order, less ALSA when there is no card (and less sndio,
// which falls back on ALSA, unless AUDIODEVICE names a sndio server).
bool open_device(std::string* why) {
  const char* chosen = std::getenv("SDL_AUDIODRIVER");
  if (chosen && chosen[0]) return open_mixer(nullptr, why);
  const bool card = alsa_has_card();
  std::string drivers;
  for (int i = 0; i < SDL_GetNumAudioDrivers(); ++i) {
    const std::string name = SDL_GetAudioDriver(i);
    const bool needs_card = name == "alsa" || (name == "sndio" && !std::getenv("AUDIODEVICE"));
    if (name == "dummy" || name == "disk" || (needs_card && !card)) continue;
    drivers += (drivers.empty() ? "" : ",") + name;
  }
  if (drivers.empty()) {
    *why = "no sound card";
    return false;
  }
  return open_mixer(drivers.c_str(), why);
}

}  // namespace

std::unique_ptr<AudioEngine> create_sdl_audio(Log& log, const std::string& assets_dir,
                                              bool headless, std::string* error) {
  std::string why;
  bool open = !headless && open_device(&why);
  if (!open) {
    std::string first = why;
    open = open_mixer("dummy", &why);
    if (!open && !first.empty()) why = first + "; dummy driver: " + why;
    if (open && !headless) log.print("no sound device (%s); the game plays silent", first.c_str());
  }
  if (!open) {
    if (error) *error = why;
    return nullptr;
  }
  return std::make_unique<SdlAudio>(log, assets_dir);
}

}  // namespace engine
