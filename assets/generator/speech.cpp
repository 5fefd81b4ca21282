#include "speech.h"

#include <espeak-ng/speak_lib.h>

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

// espeak-ng is one process-wide synthesiser: started once, on first use.
int start_espeak(std::string& error) {
  static int rate = [] {
    return espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT);
  }();
  if (rate <= 0) {
    error = "cannot start espeak-ng (packages espeak-ng-data and libespeak-ng1)";
    return 0;
  }
  return rate;
}

}  // namespace

bool speak(const std::string& text, Pcm& out, std::string& error) {
  int rate = start_espeak(error);
  if (rate <= 0) return false;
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

}  // namespace salon_art
