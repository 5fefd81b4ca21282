// The audio engine the game plays through: one background music track and short effects.
// File names are asset names (resolved against the assets folder by the back end).
// Volumes are 0..1. A back end without a device is silent; every call is then a no-op.
#pragma once

#include <memory>
#include <string>

#include "engine/core/recorder.h"

namespace engine {

class AudioEngine {
 public:
  virtual ~AudioEngine() = default;
  virtual void play_background_music(const std::string& file, bool loop) = 0;
  virtual void stop_background_music() = 0;
  virtual void resume_background_music() = 0;
  virtual void set_background_music_volume(float volume) = 0;
  virtual float background_music_volume() const = 0;
  // Returns an id for the playing effect (0 when nothing plays).
  virtual unsigned play_effect(const std::string& file, bool loop = false, float pitch = 1.0f,
                               float pan = 0.0f, float gain = 1.0f) = 0;
  virtual void stop_all_effects() = 0;
  virtual void set_effects_volume(float volume) = 0;
  virtual float effects_volume() const = 0;
  // Called once the old scene is gone: effects neither the running scene nor the one before
  // played may be let go of, as pictures are.
  virtual void scene_changed() {}
};

// No device: remembers the volumes, plays nothing.
class SilentAudio : public AudioEngine {
 public:
  void play_background_music(const std::string&, bool) override {}
  void stop_background_music() override {}
  void resume_background_music() override {}
  void set_background_music_volume(float v) override { music_volume_ = v; }
  float background_music_volume() const override { return music_volume_; }
  unsigned play_effect(const std::string&, bool, float, float, float) override { return 0; }
  void stop_all_effects() override {}
  void set_effects_volume(float v) override { effects_volume_ = v; }
  float effects_volume() const override { return effects_volume_; }

 private:
  float music_volume_ = 1.0f;
  float effects_volume_ = 1.0f;
};

// Tells the recorder about every call and passes it on to the real back end.
class RecordingAudio : public AudioEngine {
 public:
  RecordingAudio(std::unique_ptr<AudioEngine> inner, Recorder* recorder)
      : inner_(std::move(inner)), recorder_(recorder) {}
  void set_recorder(Recorder* r) { recorder_ = r; }
  AudioEngine& inner() { return *inner_; }

  void play_background_music(const std::string& file, bool loop) override {
    if (recorder_) recorder_->music(file, loop);
    inner_->play_background_music(file, loop);
  }
  void stop_background_music() override { inner_->stop_background_music(); }
  void resume_background_music() override {
    if (recorder_) recorder_->resume_music();
    inner_->resume_background_music();
  }
  void set_background_music_volume(float v) override {
    if (recorder_) recorder_->volume("music", v);
    inner_->set_background_music_volume(v);
  }
  float background_music_volume() const override { return inner_->background_music_volume(); }
  unsigned play_effect(const std::string& file, bool loop, float pitch, float pan,
                       float gain) override {
    if (recorder_) recorder_->effect(file, loop);
    return inner_->play_effect(file, loop, pitch, pan, gain);
  }
  void stop_all_effects() override {
    if (recorder_) recorder_->stop_effects();
    inner_->stop_all_effects();
  }
  void set_effects_volume(float v) override {
    if (recorder_) recorder_->volume("effects", v);
    inner_->set_effects_volume(v);
  }
  float effects_volume() const override { return inner_->effects_volume(); }
  void scene_changed() override { inner_->scene_changed(); }

 private:
  std::unique_ptr<AudioEngine> inner_;
  Recorder* recorder_;
};

}  // namespace engine
