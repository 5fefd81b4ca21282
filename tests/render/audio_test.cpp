// The SDL_mixer back end on the dummy driver: music decoded by content (WAV data under an
// ".mp3" name), effects with ids, volumes, and missing sounds warned about once.
#include <gtest/gtest.h>

#include <SDL_mixer.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <thread>
#include <vector>

#include "engine/audio/sdl_audio.h"
#include "tests/render/render_world.h"

namespace engine::testing {
namespace {

// A short 16-bit mono PCM WAV file.
void write_wav(const std::string& path, int samples) {
  auto u32 = [](std::ofstream& o, uint32_t v) { o.write(reinterpret_cast<char*>(&v), 4); };
  auto u16 = [](std::ofstream& o, uint16_t v) { o.write(reinterpret_cast<char*>(&v), 2); };
  std::ofstream o(path, std::ios::binary);
  o.write("RIFF", 4);
  u32(o, 36 + samples * 2);
  o.write("WAVEfmt ", 8);
  u32(o, 16);
  u16(o, 1);
  u16(o, 1);
  u32(o, 22050);
  u32(o, 44100);
  u16(o, 2);
  u16(o, 16);
  o.write("data", 4);
  u32(o, samples * 2);
  for (int i = 0; i < samples; ++i)
    u16(o, static_cast<uint16_t>((i % 50) * 600));
}

class SdlAudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/audio_test_XXXXXX";
    dir = mkdtemp(tmpl);
    log.set_echo(false);
    log.set_recorder(&lines);
    write_wav(dir + "/mainmenu.mp3", 22050);  // WAV data under an mp3 name
    write_wav(dir + "/click.mp3", 2000);
    std::ofstream(dir + "/broken.wav") << "RIFF but not really";
    std::string error;
    audio = create_sdl_audio(log, dir, /*headless=*/true, &error);
    ASSERT_NE(audio, nullptr) << error;
  }
  void TearDown() override {
    audio.reset();
    std::filesystem::remove_all(dir);
  }
  // Waits (a few seconds at most) until a warning names each of `files` and the loader has
  // had time for what it was given; warnings are said on the calls after it is done.
  void settle(const std::vector<std::string>& files) {
    for (int i = 0; i < 500; ++i) {
      audio->scene_changed();
      bool all = true;
      for (const std::string& f : files)
        all = all && lines.count_containing(f) > 0;
      if (all && i >= 10) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  std::string dir;
  LogLines lines;
  Log log;
  std::unique_ptr<AudioEngine> audio;
};

TEST_F(SdlAudioTest, MusicIsDecodedByContent) {
  audio->play_background_music("mainmenu.mp3", true);
  EXPECT_EQ(lines.count_containing("warning"), 0);
  audio->set_background_music_volume(0.5f);
  EXPECT_FLOAT_EQ(audio->background_music_volume(), 0.5f);
  audio->resume_background_music();  // playing already: nothing changes
  audio->stop_background_music();
  EXPECT_EQ(lines.count_containing("warning"), 0);
}

TEST_F(SdlAudioTest, EffectsPlayWithDistinctIdsAndStop) {
  unsigned a = audio->play_effect("click.mp3", false, 1.0f, -1.0f, 0.5f);
  unsigned b = audio->play_effect("click.mp3", true, 1.0f, 1.0f, 1.0f);
  EXPECT_NE(a, 0u);
  EXPECT_NE(b, 0u);
  EXPECT_NE(a, b);
  audio->stop_all_effects();
  audio->set_effects_volume(2.0f);  // clamped
  EXPECT_FLOAT_EQ(audio->effects_volume(), 1.0f);
  audio->set_effects_volume(0.0f);
  EXPECT_FLOAT_EQ(audio->effects_volume(), 0.0f);
}

TEST_F(SdlAudioTest, MissingOrBrokenSoundsPlayNothingAndWarnOnce) {
  EXPECT_EQ(audio->play_effect("absent.wav", false, 1, 0, 1), 0u);
  EXPECT_EQ(audio->play_effect("absent.wav", false, 1, 0, 1), 0u);
  EXPECT_EQ(lines.count_containing("absent.wav"), 1) << "a missing file is told at once";
  // What a file holds is known once the loader has read it.
  audio->play_effect("broken.wav", false, 1, 0, 1);
  audio->play_background_music("absent.mp3", true);
  settle({"broken.wav", "absent.mp3"});
  EXPECT_EQ(audio->play_effect("broken.wav", false, 1, 0, 1), 0u);
  audio->play_background_music("absent.mp3", true);
  settle({"absent.mp3"});
  EXPECT_EQ(lines.count_containing("broken.wav"), 1);
  EXPECT_EQ(lines.count_containing("absent.mp3"), 1);
  // A good sound still plays afterwards.
  EXPECT_NE(audio->play_effect("click.mp3", false, 1, 0, 1), 0u);
}

// An effect of an hour decodes to 600 MiB: it is refused, once its length is known, and
// the frame that asked for it never waits for the loader.
TEST_F(SdlAudioTest, AnEffectLongerThanAnEffectMayBeIsRefusedWithOneWarning) {
  write_wav(dir + "/long.wav", 22050 * 60);  // a minute
  EXPECT_NE(audio->play_effect("long.wav", false, 1, 0, 1), 0u) << "asked for, not refused yet";
  settle({"long.wav"});
  EXPECT_EQ(lines.count_containing("cannot play sound \"long.wav\" (60 s long; an effect may last "
                                   "at most 48 s)"),
            1);
  EXPECT_EQ(audio->play_effect("long.wav", false, 1, 0, 1), 0u);
  audio->scene_changed();
  EXPECT_EQ(lines.count_containing("long.wav"), 1);
  // As music it streams: no refusal.
  audio->play_background_music("long.wav", true);
  audio->play_background_music("click.mp3", true);
  settle({});
  EXPECT_EQ(lines.count_containing("warning"), 1);
}

// A loop asked for and stopped before it was decoded never starts.
TEST_F(SdlAudioTest, AnEffectStoppedBeforeItIsReadyNeverStarts) {
  audio->play_effect("click.mp3", true, 1, 0, 1);
  audio->stop_all_effects();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(Mix_Playing(-1), 0);
  // Not stopped, it starts as soon as it is ready.
  audio->play_effect("click.mp3", true, 1, 0, 1);
  for (int i = 0; i < 500 && Mix_Playing(-1) == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(Mix_Playing(-1), 1);
  audio->stop_all_effects();
}

}  // namespace
}  // namespace engine::testing
