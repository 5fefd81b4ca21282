#include "engine/audio/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <vector>

#include "engine/core/file_io.h"

namespace engine {

namespace {

constexpr int kChannels = 16;

int mixer_volume(float v) {
  return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f);
}

class SdlAudio : public AudioEngine {
 public:
  SdlAudio(Log& log, std::string assets_dir) : log_(log), assets_dir_(std::move(assets_dir)) {
    gains_.assign(kChannels, 1.0f);
  }
  ~SdlAudio() override {
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& [name, chunk] : chunks_)
      if (chunk) Mix_FreeChunk(chunk);
    if (music_) Mix_FreeMusic(music_);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  void play_background_music(const std::string& file, bool loop) override {
    if (file != music_file_ || !music_) {
      if (music_) {
        Mix_HaltMusic();
        Mix_FreeMusic(music_);
        music_ = nullptr;
      }
      music_file_ = file;
      // Music is decoded as it plays, from these bytes: they live as long as music_.
      std::string why;
      auto bytes = read_regular_file(path_of(file), kMaxArtFileBytes, &why);
      if (!bytes) {
        music_bytes_.clear();
        warn_once(file, why.c_str());
        return;
      }
      music_bytes_ = std::move(*bytes);
      // Mix_LoadMUS picks the decoder by the file's extension; the RW variant looks at the
      // content, which is what placeholder sounds under ".mp3" names need.
      SDL_RWops* rw =
          SDL_RWFromConstMem(music_bytes_.data(), static_cast<int>(music_bytes_.size()));
      if (rw) music_ = Mix_LoadMUS_RW(rw, 1);
      if (!music_) {
        warn_once(file, rw ? Mix_GetError() : SDL_GetError());
        return;
      }
    }
    Mix_VolumeMusic(mixer_volume(music_volume_));
    if (Mix_PlayMusic(music_, loop ? -1 : 0) != 0) warn_once(file, Mix_GetError());
  }
  void stop_background_music() override { Mix_HaltMusic(); }
  void resume_background_music() override {
    if (Mix_PausedMusic()) Mix_ResumeMusic();
  }
  void set_background_music_volume(float v) override {
    music_volume_ = std::clamp(v, 0.0f, 1.0f);
    Mix_VolumeMusic(mixer_volume(music_volume_));
  }
  float background_music_volume() const override { return music_volume_; }

  unsigned play_effect(const std::string& file, bool loop, float /*pitch*/, float pan,
                       float gain) override {
    Mix_Chunk* chunk = chunk_for(file);
    if (!chunk) return 0;
    int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0) return 0;  // every channel busy: the effect is dropped
    if (channel >= static_cast<int>(gains_.size())) gains_.resize(channel + 1, 1.0f);
    gains_[channel] = std::clamp(gain, 0.0f, 1.0f);
    Mix_Volume(channel, mixer_volume(gains_[channel] * effects_volume_));
    pan = std::clamp(pan, -1.0f, 1.0f);
    auto side = [](float f) { return static_cast<Uint8>(std::clamp(f, 0.0f, 1.0f) * 255 + 0.5f); };
    Mix_SetPanning(channel, side(1 - pan), side(1 + pan));
    return ++next_id_;
  }
  void stop_all_effects() override { Mix_HaltChannel(-1); }
  void set_effects_volume(float v) override {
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
  Mix_Chunk* chunk_for(const std::string& file) {
    auto it = chunks_.find(file);
    if (it != chunks_.end()) return it->second;
    // Effects are decoded whole at once: the bytes are needed only for the call.
    std::string why;
    auto bytes = read_regular_file(path_of(file), kMaxArtFileBytes, &why);
    Mix_Chunk* chunk = nullptr;
    if (bytes) {
      SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
      chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
      why = rw ? Mix_GetError() : SDL_GetError();
    }
    if (!chunk) warn_once(file, why.c_str());
    chunks_.emplace(file, chunk);  // a broken file is not decoded again
    return chunk;
  }

  Log& log_;
  std::string assets_dir_;
  std::map<std::string, Mix_Chunk*> chunks_;
  std::set<std::string> warned_;
  std::vector<float> gains_;
  Mix_Music* music_ = nullptr;
  std::string music_bytes_;  // the file music_ streams from
  std::string music_file_;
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
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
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
    if (open && !headless)
      log.print("salon: no sound device (%s); the game plays silent", first.c_str());
  }
  if (!open) {
    if (error) *error = why;
    return nullptr;
  }
  return std::make_unique<SdlAudio>(log, assets_dir);
}

}  // namespace engine
