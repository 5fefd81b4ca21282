// Mono float sample buffers for the generated sounds, the few measurements and shapings every
// sound goes through, and the writers that turn them into the files the game loads.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace salon_art {

struct Pcm {
  int rate = 22050;
  std::vector<float> s;  // -1..1

  double seconds() const { return s.size() / double(rate); }
  double peak() const;
  double rms() const;
  void scale(double gain);
  // Scales so that the RMS is `rms`, then lowers the whole sound if its peak would pass `peak`.
  void level(double rms, double peak);
  // Cuts the quiet ends (below `threshold` of the peak), keeping `keep` seconds of lead-in.
  void trim(double threshold, double keep);
  void fade_in(double seconds);
  void fade_out(double seconds);
  // Makes the sound a seamless loop: its last `seconds` are cross-faded (equal power) into
  // its start and dropped, so the end runs into the start.
  void wrap_loop(double seconds);
  // Pads with silence or cuts to exactly `seconds`.
  void fit(double seconds);
};

// 16-bit PCM WAV bytes.
std::vector<uint8_t> wav_bytes(const Pcm& pcm);

// A variable bit rate mono MP3 (LAME, `quality` 0 best .. 9 smallest), with the encoder's delay and
// padding in its Info tag so that a gapless decoder gives back exactly the samples given. False
// with a message when LAME refuses the settings.
bool mp3_bytes(const Pcm& pcm, double quality, std::vector<uint8_t>& out, std::string& error);

}  // namespace salon_art
