// The web page: the same game as the desktop window, built with Emscripten. The browser calls
// a frame function on each of its display frames; the game itself steps on the fixed 60 Hz
// clock of the headless runner, as many steps as the real time since the last frame holds.
//
// The canvas is the game's design space, a pixel a point; the page's style scales it to the screen,
// and SDL maps mouse and touch positions back onto it. The mouse or one finger is the touch, Escape
// (or the browser's back, through the page: salon_back_key) is the back key, a hidden tab is the
// phone's background. The writable directory /data lives in the browser's storage (IndexedDB,
// mounted and read by the page before the game starts) and is written back after each frame in
// which the store was flushed. A saved picture is offered to the player as a download.
//
// The browser test holds the clock (salon_hold) and grants steps one by one
// (salon_allow_steps), so that the page plays a script frame for frame as the headless runner
// does; a player never meets that mode.
#ifdef __EMSCRIPTEN__

#include <SDL.h>
#include <emscripten.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/director.h"
#include "engine/core/events.h"
#include "engine/core/random.h"
#include "engine/file_store/file_store.h"
#include "engine/frontends/frontends.h"
#include "engine/host_methods/host_method_registry.h"
#include "engine/render/sdl_render_device.h"
#include "engine/tooling/options.h"

namespace engine {

namespace {

constexpr double kStepSeconds = 1.0 / 60;
// The browser's frames are not exactly 1/60 s apart: a step is taken when this little is
// still missing, and owed back on the next frame, so a 60 Hz display gives one step a frame.
constexpr double kStepSlack = 0.002;
// After a stall (a slow frame) the game catches up this much at most, so it does not leap.
constexpr double kMaxCatchUpSeconds = 0.1;
constexpr const char* kDataDir = "/data";      // mounted by the page (web/page/pre.js)
constexpr const char* kAssetsDir = "/assets";  // preloaded into the page's file system

// The device language from the browser: its first two letters, lower case ("en" if odd).
std::string browser_language() {
  char buf[16] = {};
  EM_ASM(
      {
        var lang = (navigator.language || "") + "";
        stringToUTF8(lang.slice(0, 2).toLowerCase(), $0, $1);
      },
      buf, int(sizeof buf));
  std::string code(buf);
  bool ok = code.size() == 2 && std::all_of(code.begin(), code.end(),
                                            [](unsigned char c) { return std::islower(c) != 0; });
  return ok ? code : "en";
}

bool ask_yes_no(const std::string& question) {
  return EM_ASM_INT({ return confirm(UTF8ToString($0)) ? 1 : 0; }, question.c_str()) != 0;
}

// Hears the store flushes and the saved pictures (both are acted on at the end of the frame,
// when the files are complete), and tells the page which screen runs.
class WebRecorder : public Recorder {
 public:
  void flush() override { sync_wanted = true; }
  void saved(const std::string& file) override { saved_files.push_back(file); }
  void scene(const std::string& screen) override {
    EM_ASM({ Module.salonScene(UTF8ToString($0)); }, screen.c_str());
  }

  bool sync_wanted = false;
  std::vector<std::string> saved_files;
};

// SDL's mouse, finger, key and window events as the engine's one touch, back key and
// lifecycle events.
class WebInput {
 public:
  explicit WebInput(Director& director) : d_(director) {}

  void handle(const SDL_Event& e) {
    EventDispatcher& ev = d_.events();
    switch (e.type) {
      case SDL_MOUSEBUTTONDOWN:
        // SDL also makes mouse events out of fingers: the finger's own events are used.
        if (e.button.button != SDL_BUTTON_LEFT || e.button.which == SDL_TOUCH_MOUSEID) break;
        if (touching()) break;
        mouse_down_ = true;
        ev.touch_down(Vec2{float(e.button.x), float(e.button.y)});
        break;
      case SDL_MOUSEMOTION:
        if (mouse_down_ && e.motion.which != SDL_TOUCH_MOUSEID)
          ev.touch_move(Vec2{float(e.motion.x), float(e.motion.y)});
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.button != SDL_BUTTON_LEFT || !mouse_down_ ||
            e.button.which == SDL_TOUCH_MOUSEID)
          break;
        mouse_down_ = false;
        ev.touch_up(Vec2{float(e.button.x), float(e.button.y)});
        break;
      case SDL_FINGERDOWN:
        if (touching()) break;  // one touch at a time: later fingers are ignored
        finger_ = e.tfinger.fingerId;
        finger_down_ = true;
        ev.touch_down(finger_point(e.tfinger));
        break;
      case SDL_FINGERMOTION:
        if (finger_down_ && e.tfinger.fingerId == finger_) ev.touch_move(finger_point(e.tfinger));
        break;
      case SDL_FINGERUP:
        if (!finger_down_ || e.tfinger.fingerId != finger_) break;
        finger_down_ = false;
        ev.touch_up(finger_point(e.tfinger));
        break;
      case SDL_KEYDOWN:
        if (!e.key.repeat && e.key.keysym.sym == SDLK_ESCAPE) ev.key_pressed(kKeyBack);
        break;
      case SDL_KEYUP:
        if (e.key.keysym.sym == SDLK_ESCAPE) ev.key_released(kKeyBack);
        break;
      case SDL_WINDOWEVENT:
        // A hidden tab is the phone's background.
        if (e.window.event == SDL_WINDOWEVENT_HIDDEN) set_background(true);
        if (e.window.event == SDL_WINDOWEVENT_SHOWN) set_background(false);
        break;
      default:
        break;
    }
  }

  bool in_background() const { return background_; }

 private:
  bool touching() const { return mouse_down_ || finger_down_; }

  // Fingers come in fractions of the canvas; the view is the canvas's pixels.
  Vec2 finger_point(const SDL_TouchFingerEvent& f) const {
    Size canvas = d_.game().design_size;
    return {f.x * canvas.width, f.y * canvas.height};
  }

  void set_background(bool on) {
    if (background_ == on) return;
    background_ = on;
    Application* app = d_.application();
    if (!app) return;
    if (on)
      app->application_did_enter_background();
    else
      app->application_will_enter_foreground();
  }

  Director& d_;
  bool mouse_down_ = false;
  bool finger_down_ = false;
  SDL_FingerID finger_ = 0;
  bool background_ = false;
};

// Everything the page's frames need; made once and kept for as long as the page lives.
struct WebSession {
  std::unique_ptr<SdlRenderDevice> device;
  Log log;
  WebRecorder recorder;
  std::unique_ptr<Store> store;
  HostMethodRegistry host;
  std::unique_ptr<AudioEngine> audio;
  std::unique_ptr<Random> random;
  std::unique_ptr<Director> director;
  std::unique_ptr<WebInput> input;
  double last_seconds = 0;
  double owed_seconds = 0;
  // The browser test's hold on the clock: while held, only granted steps are taken.
  bool held = false;
  long long steps_granted = 0;
};

void end_of_frame(WebSession& s) {
  Director& director = *s.director;
  if (s.recorder.sync_wanted) {
    s.recorder.sync_wanted = false;
    EM_ASM({ Module.salonSyncStore(); });
  }
  for (const std::string& file : s.recorder.saved_files)
    EM_ASM({ Module.salonOfferDownload(UTF8ToString($0), UTF8ToString($1)); },
           director.writable_path(file).c_str(), file.c_str());
  s.recorder.saved_files.clear();
  // The game's clock, for the page's own checks (the browser test plays on it), and when the
  // first frame was drawn (milliseconds since the page's navigation began).
  EM_ASM(
      {
        Module.salonFrame = $0;
        Module.salonGameTime = $1;
        if (!Module.salonFirstFrameAt) Module.salonFirstFrameAt = performance.now();
      },
      double(director.frame()), director.time());
}

void web_frame(void* arg) {
  WebSession& s = *static_cast<WebSession*>(arg);
  Director& director = *s.director;
  SDL_Event e;
  while (SDL_PollEvent(&e))
    s.input->handle(e);

  double now = emscripten_get_now() / 1000.0;
  double elapsed = std::min(now - s.last_seconds, kMaxCatchUpSeconds);
  s.last_seconds = now;
  if (s.held) {
    for (; s.steps_granted > 0 && !director.quit_requested(); --s.steps_granted)
      director.step(kStepSeconds);
  } else if (!s.input->in_background()) {
    s.owed_seconds += elapsed;
    while (s.owed_seconds >= kStepSeconds - kStepSlack && !director.quit_requested()) {
      director.step(kStepSeconds);
      s.owed_seconds -= kStepSeconds;
    }
  }

  if (director.quit_requested()) {
    end_of_frame(s);
    s.log.print("%s: the game has ended; reload the page to play again",
                director.game().program.c_str());
    EM_ASM({ Module.salonEnded = true; });
    emscripten_cancel_main_loop();
    return;
  }
  director.draw();
  end_of_frame(s);
}

}  // namespace

int run_web(const GameConfig& game, const LaunchOptions& options, StartHook hook,
            DesktopHostSetup host_setup) {
  // The mouse and the fingers are told apart by the events themselves.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "%s: cannot start the video: %s\n", game.program.c_str(), SDL_GetError());
    return 1;
  }
  SDL_Window* window =
      SDL_CreateWindow(game.title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                       int(game.design_size.width), int(game.design_size.height), 0);
  if (!window) {
    std::fprintf(stderr, "%s: cannot use the canvas: %s\n", game.program.c_str(), SDL_GetError());
    return 1;
  }
  // Made once and never freed: the frames use it until the page closes.
  auto* s = new WebSession;
  // The page hands it back to the test's calls below.
  EM_ASM({ Module.salonSession = $0; }, s);
  std::string error;
  s->device = SdlRenderDevice::create_for_window(window, game.design_size, &error);
  if (!s->device) {
    std::fprintf(stderr, "%s: %s\n", game.program.c_str(), error.c_str());
    return 1;
  }
  s->log.set_recorder(&s->recorder);
  s->store = std::make_unique<FileStore>(std::string(kDataDir) + "/" + game.store_file,
                                         game.store_header, &s->log, &s->recorder);
  s->audio = create_audio_backend(s->log, kAssetsDir, false);
  s->random = std::make_unique<Random>(options.seed ? Random(*options.seed) : Random());

  Services services;
  services.device = s->device.get();
  services.audio = s->audio.get();
  services.store = s->store.get();
  services.host = &s->host;
  services.log = &s->log;
  services.random = s->random.get();
  services.recorder = &s->recorder;
  services.assets_dir = kAssetsDir;
  services.writable_dir = kDataDir;
  services.device_language = browser_language();
  services.game = game;

  s->director = std::make_unique<Director>(services);
  s->director->set_gl_view(std::make_unique<GLView>(game.title, game.design_size));
  // The browser's confirm() answers at once.
  if (host_setup)
    host_setup(*s->director, [](const std::string& q, std::function<void(bool)> answer) {
      answer(ask_yes_no(q));
    });
  s->held = EM_ASM_INT({ return Module.salonHoldAtStart ? 1 : 0; }) != 0;
  if (!start_game(*s->director, hook)) return 1;
  s->input = std::make_unique<WebInput>(*s->director);
  s->last_seconds = emscripten_get_now() / 1000.0;
  // Never returns: the browser calls web_frame on each of its frames from here on.
  emscripten_set_main_loop_arg(&web_frame, s, 0, 1);
  return 0;
}

}  // namespace engine

// The page's calls: the browser test's hold on the game's clock (see the top of this file),
// and the browser's back; `session` is Module.salonSession.
extern "C" {
EMSCRIPTEN_KEEPALIVE void salon_hold(void* session, int on) {
  auto* s = static_cast<engine::WebSession*>(session);
  if (!s) return;
  s->held = on != 0;
  s->steps_granted = 0;
  s->owed_seconds = 0;
}
EMSCRIPTEN_KEEPALIVE void salon_allow_steps(void* session, int steps) {
  auto* s = static_cast<engine::WebSession*>(session);
  if (s && steps > 0) s->steps_granted += steps;
}
// The browser's back (gesture or button, which the page hears as a history step) pressed and
// released, queued as the Escape key is, so it reaches the game in the next frame.
EMSCRIPTEN_KEEPALIVE void salon_back_key(void* session) {
  if (!session) return;
  for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
    SDL_Event e{};
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
    e.key.keysym.sym = SDLK_ESCAPE;
    SDL_PushEvent(&e);
  }
}
}

#endif  // __EMSCRIPTEN__
