// The game's application object: launch prepares the view, the music, the first-launch
// marker and the first scene; background and foreground stop and restart the frame loop.
#pragma once

#include "engine/core/application.h"

class SalonApplication : public engine::Application {
 public:
  explicit SalonApplication(engine::Director& director) : engine::Application(director) {}
  ~SalonApplication() override = default;

  bool application_did_finish_launching() override;
  void application_did_enter_background() override;
  void application_will_enter_foreground() override;
  void init_gl_context_attrs() override;
};
