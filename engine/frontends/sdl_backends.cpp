// The platform's SDL back ends, each with a safe fallback: a device that cannot be made
// gives the null (or silent) one and one warning, and the game goes on.
#include "engine/audio/sdl_audio.h"
#include "engine/frontends/frontends.h"
#include "engine/render/sdl_render_device.h"

namespace engine {

std::unique_ptr<RenderDevice> create_headless_render_device(Size design, Log& log) {
  std::string error;
  if (auto device = SdlRenderDevice::create_headless(design, &error)) return device;
  log.warn("no software renderer (%s); frames and captures are not drawn", error.c_str());
  return std::make_unique<NullRenderDevice>();
}

std::unique_ptr<AudioEngine> create_audio_backend(Log& log, const std::string& assets_dir,
                                                  bool headless) {
  // Headless runs are never heard: the recording back end alone, no device opened (opening
  // SDL_mixer, even on its dummy driver, starts a mixing thread and costs the start time).
  if (headless) return std::make_unique<SilentAudio>();
  std::string error;
  if (auto audio = create_sdl_audio(log, assets_dir, headless, &error)) return audio;
  log.warn("no audio device (%s); the game runs silent", error.c_str());
  return std::make_unique<SilentAudio>();
}

bool save_frame_png(RenderDevice& device, const std::string& path, std::string* error) {
  auto* sdl = dynamic_cast<SdlRenderDevice*>(&device);
  if (!sdl) {
    if (error) *error = "this render device keeps no picture";
    return false;
  }
  return sdl->save_output_png(path, error);
}

}  // namespace engine
