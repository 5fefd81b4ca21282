// The application object the platform drives: launch once, then background and foreground.
// The game derives from it; the platform keeps the one instance in the director.
#pragma once

#include <string>

#include "engine/core/director.h"

namespace engine {

enum class LanguageType {
  English,
  Chinese,
  French,
  Italian,
  German,
  Spanish,
  Dutch,
  Russian,
  Korean,
  Japanese,
  Hungarian,
  Portuguese,
  Arabic,
  Norwegian,
  Polish,
  Turkish,
  Ukrainian,
  Romanian,
  Bulgarian,
  Other
};

class Application {
 public:
  explicit Application(Director& director) : director_(director) {}
  virtual ~Application() = default;

  virtual bool application_did_finish_launching() = 0;
  virtual void application_did_enter_background() = 0;
  virtual void application_will_enter_foreground() = 0;
  // Asked before the view is made; passes the wanted context attributes to the view.
  virtual void init_gl_context_attrs() {}

  // The device language, from its ISO 639-1 code ("en", "fr", ...).
  LanguageType get_current_language() const;
  std::string get_current_language_code() const { return director_.device_language(); }
  void set_animation_interval(double seconds) { director_.set_animation_interval(seconds); }

  Director& director() const { return director_; }

 private:
  Director& director_;
};

LanguageType language_from_code(const std::string& code);

}  // namespace engine
