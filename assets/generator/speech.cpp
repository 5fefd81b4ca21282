#include "speech.h"

#include <espeak-ng/speak_lib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>

namespace salon_art {
namespace {

// A young, friendly voice: espeak-ng's "f4" variant of American English, pitched up, with a
// wide pitch range (cheerful intonation) and a little slower than its default.
constexpr const char* kVoice = "en-us+f4";
constexpr int kPitch = 78;  // 0..100, default 50
constexpr int kRange = 85;  // 0..100, default 50
constexpr int kRate = 150;  // words a minute, default 175

int collect(short* wav, int count, espeak_EVENT* events) {
  if (!wav || count <= 0) return 0;
  auto* out = static_cast<Pcm*>(events ? events->user_data : nullptr);
  if (!out) return 0;
  for (int i = 0; i < count; ++i)
    out->s.push_back(wav[i] / 32768.0f);
  return 0;
}

// Speaks in this process; espeak-ng must not have been started in it before.
bool speak_here(const std::string& text, Pcm& out, std::string& error) {
  const int rate =
      espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT);
  if (rate <= 0) {
    error = "cannot start espeak-ng (packages espeak-ng-data and libespeak-ng1)";
    return false;
  }
  espeak_SetSynthCallback(collect);
  if (espeak_SetVoiceByName(kVoice) != EE_OK) {
    error = std::string("espeak-ng has no voice '") + kVoice + "'";
    return false;
  }
  espeak_SetParameter(espeakPITCH, kPitch, 0);
  espeak_SetParameter(espeakRANGE, kRange, 0);
  espeak_SetParameter(espeakRATE, kRate, 0);
  out.rate = rate;
  out.s.clear();
  if (espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr,
                   &out) != EE_OK ||
      espeak_Synchronize() != EE_OK || out.s.empty()) {
    error = "espeak-ng could not say \"" + text + "\"";
    return false;
  }
  return true;
}

bool write_all(int fd, const void* data, size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    ssize_t n = write(fd, p, size);
    if (n <= 0) return false;
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool read_all(int fd, void* data, size_t size) {
  char* p = static_cast<char*>(data);
  while (size > 0) {
    ssize_t n = read(fd, p, size);
    if (n <= 0) return false;
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

// espeak-ng keeps state from one utterance to the next (its pitch flutter runs on) and cannot
// be started twice in a process, so each word is spoken by a child process of its own: a word
// then sounds the same, to the byte, whatever was spoken before it.
bool speak(const std::string& text, Pcm& out, std::string& error) {
  int fds[2];
  if (pipe(fds) != 0) {
    error = "cannot start espeak-ng: no pipe";
    return false;
  }
  std::fflush(nullptr);
  pid_t child = fork();
  if (child < 0) {
    close(fds[0]);
    close(fds[1]);
    error = "cannot start espeak-ng: no process";
    return false;
  }
  if (child == 0) {
    close(fds[0]);
    Pcm pcm;
    std::string why;
    bool ok = speak_here(text, pcm, why);
    // Reply: ok, rate, count, samples (or the message's length and text).
    int32_t head[3] = {ok, pcm.rate, static_cast<int32_t>(ok ? pcm.s.size() : why.size())};
    bool sent = write_all(fds[1], head, sizeof head) &&
                (ok ? write_all(fds[1], pcm.s.data(), pcm.s.size() * sizeof(float))
                    : write_all(fds[1], why.data(), why.size()));
    _exit(sent ? 0 : 1);
  }
  close(fds[1]);
  int32_t head[3] = {};
  bool ok = read_all(fds[0], head, sizeof head) && head[2] >= 0;
  if (ok && head[0]) {
    out.rate = head[1];
    out.s.resize(static_cast<size_t>(head[2]));
    ok = read_all(fds[0], out.s.data(), out.s.size() * sizeof(float));
    if (!ok) error = "espeak-ng stopped while saying \"" + text + "\"";
  } else if (ok) {
    error.assign(static_cast<size_t>(head[2]), ' ');
    read_all(fds[0], error.data(), error.size());
    ok = false;
  } else {
    error = "espeak-ng stopped while saying \"" + text + "\"";
  }
  close(fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return ok;
}

}  // namespace salon_art
