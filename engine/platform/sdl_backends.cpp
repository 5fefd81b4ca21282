// Temporary stand-ins until the SDL render and mixer back ends exist.
#include "engine/platform/platform.h"

namespace engine {

std::unique_ptr<RenderDevice> create_headless_render_device(Log&) {
  return std::make_unique<NullRenderDevice>();
}

std::unique_ptr<AudioEngine> create_audio_backend(Log&, const std::string&, bool) {
  return std::make_unique<SilentAudio>();
}

bool save_frame_png(RenderDevice&, const std::string&, std::string* error) {
  if (error) *error = "screenshots are not available yet";
  return false;
}

int run_desktop(const LaunchOptions&, StartHook, DesktopHostSetup) {
  std::fprintf(stderr, "salon: the desktop window is not available yet; use --headless\n");
  return 1;
}

}  // namespace engine
