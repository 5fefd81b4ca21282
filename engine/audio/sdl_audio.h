// The SDL_mixer back end of the audio engine: one music track (decoded by content, so WAV
// data under an ".mp3" name plays) and effects on mixer channels, with loop, pan and gain.
// SDL_mixer has no pitch control; the pitch argument is accepted and ignored.
//
// Opening: the default audio driver, then SDL's dummy driver (no sound card needed); if both
// fail, null and *error set, and the caller goes on with SilentAudio. Headless runs use the
// dummy driver only, so they never touch a sound card.
//
// Loading: music tracks and effects are opened and decoded on a loader thread of the back
// end's own, so that no frame waits for a file; a sound starts as soon as it is ready (a few
// milliseconds after it was asked for the first time), unless it was stopped meanwhile.
// Effects are decoded whole, at most 8 MiB each (about 47 s; a longer one is refused with one
// warning) and 48 MiB together; after a scene change those the last two scenes did not play
// are let go of. Music is streamed, whatever its length.
//
// Ownership: the back end owns the mixer, its decoded sounds, its loader thread and the SDL
// audio subsystem; create at most one at a time. Volumes are 0..1, pan -1 (left) .. 1 (right).
#pragma once

#include <memory>
#include <string>

#include "engine/core/audio_engine.h"
#include "engine/core/log.h"

namespace engine {

std::unique_ptr<AudioEngine> create_sdl_audio(Log& log, const std::string& assets_dir,
                                              bool headless, std::string* error);

}  // namespace engine
