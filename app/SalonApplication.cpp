#include "app/SalonApplication.h"

#include <memory>

#include "engine/core/audio_engine.h"
#include "engine/core/store.h"
#include "screens/routes.h"
#include "state/shared_state.h"

bool SalonApplication::application_did_finish_launching() {
  engine::Director& d = director();
  // A view the platform already made is reused.
  if (!d.gl_view()) {
    d.set_gl_view(std::make_unique<engine::GLView>("pearlbox_salon", engine::Size{768, 1024}));
  }
  d.set_display_stats(false);
  set_animation_interval(0.0166667f);
  // Exact fit: every screen lays itself out in 768 x 1024 whatever the window.
  d.gl_view()->set_design_resolution({768, 1024}, engine::ResolutionPolicy::ExactFit);

  d.audio().play_background_music("Velvetcastle.mp3", true);
  d.audio().set_background_music_volume(0.5f);
  d.audio().set_effects_volume(1.0f);

  set_language = &d.store();
  if (d.store().get_integer(kTempKey) != 1) {
    temp = &d.store();
    temp->set_integer(kTempKey, 1);
    temp->flush();
  }

  d.run_with_scene(salon::make_scene(d, salon::ScreenId::loading));
  return true;
}

// The music is deliberately left playing: only the frame loop stops.
void SalonApplication::application_did_enter_background() {
  director().stop_animation();
}

void SalonApplication::application_will_enter_foreground() {
  director().start_animation();
}

void SalonApplication::init_gl_context_attrs() {
  director().set_gl_context_attrs(engine::GLContextAttrs{8, 8, 8, 8, 24, 8});
}
