// What a sound costs the frame that asks for it, on SDL's dummy audio driver: the first play
// of an effect whose file is an hour of silence in 32 MiB (refused off the main thread once
// its length is known), the first play of one of the game's own effects, and the start of an
// hour-long music track (streamed, never decoded whole). The figure that matters is the time
// per call: the frame waits for nothing longer.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/audio/sdl_audio.h"
#include "engine/core/log.h"

namespace {

namespace fs = std::filesystem;

constexpr int kNames = 256;

// MPEG-1 layer III frames of silence, 32 kbit/s at 32 kHz mono: 144 bytes for 36 ms.
void write_silence(const std::string& path, size_t bytes) {
  std::string frame("\xFF\xFB\x18\xC0", 4);
  frame.resize(144, '\0');
  std::ofstream out(path, std::ios::binary);
  for (size_t n = 0; n < bytes / frame.size(); ++n)
    out << frame;
}

struct Sounds {
  Sounds() {
    dir = (fs::temp_directory_path() / ("sound_bench_" + std::to_string(getpid()))).string();
    fs::create_directories(dir);
    write_silence(dir + "/hour.mp3", size_t{32} << 20);
    // One file under many names: each name is a sound of its own to the game.
    for (int i = 0; i < kNames; ++i)
      fs::create_hard_link(dir + "/hour.mp3", dir + "/hour_" + std::to_string(i) + ".mp3");
    log.set_echo(false);
    std::string error;
    audio = engine::create_sdl_audio(log, dir, /*headless=*/true, &error);
    if (!audio) throw std::runtime_error("no audio: " + error);
  }
  ~Sounds() {
    audio.reset();
    fs::remove_all(dir);
  }
  std::string dir;
  engine::Log log;
  std::unique_ptr<engine::AudioEngine> audio;
};

Sounds& sounds() {
  static Sounds s;
  return s;
}

void BM_FirstPlayOfAnHourLongEffect(benchmark::State& state) {
  Sounds& s = sounds();
  int i = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(
        s.audio->play_effect("hour_" + std::to_string(i++ % kNames) + ".mp3", false, 1, 0, 1));
}
BENCHMARK(BM_FirstPlayOfAnHourLongEffect)->Iterations(kNames)->Unit(benchmark::kMicrosecond);

void BM_StartOfAnHourLongMusicTrack(benchmark::State& state) {
  Sounds& s = sounds();
  int i = 0;
  // Two names in turn, so that every start opens the file anew.
  for (auto _ : state)
    s.audio->play_background_music(i++ % 2 ? "hour_0.mp3" : "hour_1.mp3", true);
  s.audio->stop_background_music();
}
BENCHMARK(BM_StartOfAnHourLongMusicTrack)->Iterations(8)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
