/*
 * Measures and reshapes a mono float buffer in place, then encodes it as WAV or MP3 bytes.
 * Durations become sample counts through `rate`, so the rate has to be right before a method that
 * takes seconds is called. level() rests on rms(), peak() and scale(), and trim() sets its cut-off
 * from peak(). Both encoders pass samples through to_i16(), which clips whatever lies outside
 * -1..1.
 */
#include "pcm.h"

#include <lame/lame.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace salon_art {

double Pcm::peak() const {
  double p = 0;
  for (float x : s)
    p = std::max(p, double(std::fabs(x)));
  return p;
}

double Pcm::rms() const {
  if (s.empty()) return 0;
  double sum = 0;
  for (float x : s)
    sum += double(x) * x;
  return std::sqrt(sum / s.size());
}

void Pcm::scale(double gain) {
  for (float& x : s)
    x = static_cast<float>(x * gain);
}

// With RMS 0.2, peak 0.9, a target of 0.1 and a ceiling of 0.4, the gain starts at 0.5; the peak
// would be 0.45, so the gain drops to 0.444 and the RMS ends near 0.089. Silence stays as it is,
// as its RMS cannot be divided by.
void Pcm::level(double target_rms, double max_peak) {
  double r = rms();
  if (r <= 0) return;
  double gain = target_rms / r;
  double p = peak() * gain;
  if (p > max_peak) gain *= max_peak / p;
  scale(gain);
}

void Pcm::trim(double threshold, double keep) {
  // In an all-zero sound the limit is 0 and no sample is below it, so nothing is cut.
  double limit = peak() * threshold;
  size_t first = 0, last = s.size();
  while (first < s.size() && std::fabs(s[first]) < limit)
    ++first;
  while (last > first && std::fabs(s[last - 1]) < limit)
    --last;
  // The same margin is kept at both ends: 0.02 s at 22050 Hz is 441 samples. The next two lines
  // hold it inside the buffer; an unsigned `first - lead` below zero would wrap to a huge index.
  size_t lead = static_cast<size_t>(keep * rate);
  first = first > lead ? first - lead : 0;
  last = std::min(s.size(), last + lead);
  s = std::vector<float>(s.begin() + first, s.begin() + last);
}

void Pcm::fade_in(double seconds) {
  size_t n = std::min(s.size(), static_cast<size_t>(seconds * rate));
  for (size_t i = 0; i < n; ++i)
    s[i] = static_cast<float>(s[i] * (i / double(n)));
}

// Mirror of fade_in(): i counts back from the end, so the very last sample becomes exactly 0.
void Pcm::fade_out(double seconds) {
  size_t n = std::min(s.size(), static_cast<size_t>(seconds * rate));
  for (size_t i = 0; i < n; ++i)
    s[s.size() - 1 - i] = static_cast<float>(s[s.size() - 1 - i] * (i / double(n)));
}

// The result is n samples shorter, so a caller wanting a given length must supply the fade on top.
// With 10 samples and n = 2, s[8] and s[9] blend into s[0] and s[1], and 8 remain; s[7] is then
// followed by mostly the old s[8].
void Pcm::wrap_loop(double seconds) {
  // At most half the buffer, so that the head and the tail never overlap.
  size_t n = std::min(s.size() / 2, static_cast<size_t>(seconds * rate));
  if (n == 0) return;
  size_t len = s.size() - n;
  const double half_pi = 1.57079632679489661923;
  for (size_t i = 0; i < n; ++i) {
    // Taken at mid-step, so n = 2 gives u = 0.25 and 0.75. The squares of the two weights add up
    // to 1, which keeps noise at an even loudness through the fade.
    double u = (i + 0.5) / n;
    s[i] = static_cast<float>(s[i] * std::sin(half_pi * u) + s[len + i] * std::cos(half_pi * u));
  }
  s.resize(len);
}

void Pcm::fit(double seconds) {
  s.resize(static_cast<size_t>(std::lround(seconds * rate)), 0.0f);
}

namespace {

// Least significant byte first, as WAV requires, whatever the byte order of the machine.
void put_u32(std::vector<uint8_t>& v, uint32_t x) {
  for (int i = 0; i < 4; ++i)
    v.push_back(static_cast<uint8_t>(x >> (8 * i)));
}
void put_u16(std::vector<uint8_t>& v, uint16_t x) {
  v.push_back(static_cast<uint8_t>(x));
  v.push_back(static_cast<uint8_t>(x >> 8));
}

// Clamping comes before the conversion, since a louder sample would wrap round to the opposite
// sign. Full scale is symmetric: -1 gives -32767, and -32768 is never produced.
int16_t to_i16(float x) {
  return static_cast<int16_t>(std::lround(std::clamp(x, -1.0f, 1.0f) * 32767.0f));
}

// Lets the unique_ptr in mp3_bytes() close the encoder on every return path.
struct LameDeleter {
  void operator()(lame_global_flags* g) const { lame_close(g); }
};

}  // namespace

std::vector<uint8_t> wav_bytes(const Pcm& pcm) {
  std::vector<uint8_t> v;
  const uint32_t data_bytes = static_cast<uint32_t>(pcm.s.size() * 2);
  v.insert(v.end(), {'R', 'I', 'F', 'F'});
  // Counts everything after this field: 4 bytes of WAVE, 24 of the format chunk, 8 of the data
  // header, then the samples. 100 samples give 200 data bytes and 236 here.
  put_u32(v, 36 + data_bytes);
  v.insert(v.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  put_u32(v, 16);
  put_u16(v, 1);  // PCM
  put_u16(v, 1);  // mono
  put_u32(v, static_cast<uint32_t>(pcm.rate));
  put_u32(v, static_cast<uint32_t>(pcm.rate * 2));
  put_u16(v, 2);
  put_u16(v, 16);
  v.insert(v.end(), {'d', 'a', 't', 'a'});
  put_u32(v, data_bytes);
  for (float x : pcm.s)
    put_u16(v, static_cast<uint16_t>(to_i16(x)));
  return v;
}

bool mp3_bytes(const Pcm& pcm, double quality, std::vector<uint8_t>& out, std::string& error) {
  std::unique_ptr<lame_global_flags, LameDeleter> g(lame_init());
  if (!g) {
    error = "cannot start the MP3 encoder";
    return false;
  }
  lame_set_num_channels(g.get(), 1);
  lame_set_in_samplerate(g.get(), pcm.rate);
  // Set explicitly, as LAME may otherwise choose a lower output rate and resample.
  lame_set_out_samplerate(g.get(), pcm.rate);
  lame_set_mode(g.get(), MONO);
  // Variable bit rate: each frame as many bits as its sound needs; `quality` 0 (best) .. 9.
  // Its Info frame is always big enough for the encoder delay and padding, which a constant
  // low bit rate frame is not (LAME then leaves the tag out, and the loops gain a gap).
  lame_set_VBR(g.get(), vbr_mtrh);
  lame_set_VBR_quality(g.get(), static_cast<float>(quality));
  lame_set_quality(g.get(), 2);
  // No ID3 tags (nothing to say, and they would carry no date anyway); the Info frame stays,
  // for the gapless decoders.
  lame_set_write_id3tag_automatic(g.get(), 0);
  lame_set_bWriteVbrTag(g.get(), 1);
  if (lame_init_params(g.get()) < 0) {
    error = "the MP3 encoder refuses quality " + std::to_string(quality) + " at " +
            std::to_string(pcm.rate) + " Hz";
    return false;
  }
  std::vector<short> in(pcm.s.size());
  for (size_t i = 0; i < in.size(); ++i)
    in[i] = to_i16(pcm.s[i]);
  // Room for the worst case plus what the flush adds: 1000 samples reserve 1250 + 7200 + 16384 =
  // 24834 bytes.
  out.assign(in.size() * 5 / 4 + 7200 + 16384, 0);
  int n = lame_encode_buffer(g.get(), in.data(), nullptr, static_cast<int>(in.size()), out.data(),
                             static_cast<int>(out.size()));
  if (n < 0) {
    error = "MP3 encoding failed (" + std::to_string(n) + ")";
    return false;
  }
  // LAME holds back the last samples until it is flushed; their frames go right behind the n bytes
  // already written.
  int m = lame_encode_flush(g.get(), out.data() + n, static_cast<int>(out.size()) - n);
  if (m < 0) {
    error = "MP3 encoding failed at the end (" + std::to_string(m) + ")";
    return false;
  }
  out.resize(static_cast<size_t>(n + m));
  // The first frame was left blank for the Info tag, which needs the whole stream.
  std::vector<uint8_t> tag(4096);
  size_t t = lame_get_lametag_frame(g.get(), tag.data(), tag.size());
  if (t > 0 && t <= out.size()) std::copy(tag.begin(), tag.begin() + t, out.begin());
  return true;
}

}  // namespace salon_art
