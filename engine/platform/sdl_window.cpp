// The desktop program: the game in a resizable portrait window, played with the mouse or a
// touch screen, with Escape, Backspace (and Android's back key) as the device back key.
// It builds the same services as the headless runner, and writes the same trace (--trace).
//
// The window shows the 768 x 1024 design space stretched over it on each axis, and the
// view's frame size is the window size in pixels, so touches convert to world points.
//
// The host's yes/no question (the exit dialog) is drawn in the window over the game, which
// goes on running; while it is open it takes every touch and key (window_question.h).
//
// SALON_SCREENSHOT=FILE: when the program ends (window closed, or the game quits), the last
// frame is written to FILE as a PNG before the window closes. The window smoke test uses it;
// it is also handy for a picture of a desktop session.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

#include "engine/core/application.h"
#include "engine/core/director.h"
#include "engine/core/events.h"
#include "engine/platform/host_registry.h"
#include "engine/platform/options.h"
#include "engine/platform/platform.h"
#include "engine/platform/run_services.h"
#include "engine/platform/window_question.h"
#include "engine/render/sdl_render_device.h"
#include "engine/render/sdl_text.h"

namespace engine {

namespace {

constexpr const char* kWindowTitle = "pearlbox_salon";
// A frame that took longer than this (a message box, a stall) counts as this long, so that
// the game does not leap ahead.
constexpr double kMaxFrameSeconds = 0.1;

bool is_back_key(SDL_Keycode key) {
  return key == SDLK_ESCAPE || key == SDLK_BACKSPACE || key == SDLK_AC_BACK;
}
bool is_yes_key(SDL_Keycode key) {
  return key == SDLK_RETURN || key == SDLK_KP_ENTER || key == SDLK_RETURN2;
}

// Turns SDL's window, mouse, finger and key events into the engine's one touch, back key and
// lifecycle events; while the window's question is open, its touches and keys go to the
// question instead.
class DesktopInput {
 public:
  DesktopInput(Director& director, SDL_Window* window, WindowQuestion& question)
      : d_(director), window_(window), question_(question) {}

  void handle(const SDL_Event& e) {
    if (question_.is_open() && to_question(e)) return;
    EventDispatcher& ev = d_.events();
    switch (e.type) {
      case SDL_QUIT:
        d_.request_quit();
        break;
      case SDL_WINDOWEVENT:
        window_event(e.window);
        break;
      case SDL_APP_WILLENTERBACKGROUND:
        enter_background();
        break;
      case SDL_APP_DIDENTERFOREGROUND:
        enter_foreground();
        break;
      case SDL_MOUSEBUTTONDOWN:
        // Touch screens also send mouse events for the same finger: take only one of them.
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
        if (!e.key.repeat && is_back_key(e.key.keysym.sym)) ev.key_pressed(kKeyBack);
        break;
      case SDL_KEYUP:
        if (is_back_key(e.key.keysym.sym)) ev.key_released(kKeyBack);
        break;
      default:
        break;
    }
  }

  bool in_background() const { return background_; }

  // The question opens: a touch the game holds ends there (cancelled), so that the game
  // never waits for a release that the question takes.
  void end_game_touch() {
    if (!touching()) return;
    mouse_down_ = finger_down_ = false;
    d_.events().touch_cancel();
  }

 private:
  // Input for the open question; false for events it leaves to the window (quit, window,
  // lifecycle).
  bool to_question(const SDL_Event& e) {
    switch (e.type) {
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
          question_.press(d_.convert_to_gl(Vec2{float(e.button.x), float(e.button.y)}));
        return true;
      case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
          question_.release(d_.convert_to_gl(Vec2{float(e.button.x), float(e.button.y)}));
        return true;
      case SDL_FINGERDOWN:
        question_.press(d_.convert_to_gl(finger_point(e.tfinger)));
        return true;
      case SDL_FINGERUP:
        question_.release(d_.convert_to_gl(finger_point(e.tfinger)));
        return true;
      case SDL_KEYDOWN:
        if (e.key.repeat) return true;
        if (is_yes_key(e.key.keysym.sym)) question_.key(WindowQuestion::Key::Yes);
        if (is_back_key(e.key.keysym.sym)) question_.key(WindowQuestion::Key::No);
        return true;
      case SDL_MOUSEMOTION:
      case SDL_MOUSEWHEEL:
      case SDL_FINGERMOTION:
      case SDL_KEYUP:
      case SDL_TEXTINPUT:
      case SDL_TEXTEDITING:
        return true;
      default:
        return false;
    }
  }

  bool touching() const { return mouse_down_ || finger_down_; }

  Vec2 finger_point(const SDL_TouchFingerEvent& f) const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return {f.x * float(w), f.y * float(h)};
  }

  void window_event(const SDL_WindowEvent& w) {
    switch (w.event) {
      case SDL_WINDOWEVENT_SIZE_CHANGED:
        if (d_.gl_view()) d_.gl_view()->set_frame_size(Size{float(w.data1), float(w.data2)});
        break;
      case SDL_WINDOWEVENT_MINIMIZED:
        enter_background();
        break;
      case SDL_WINDOWEVENT_RESTORED:
      case SDL_WINDOWEVENT_MAXIMIZED:
        enter_foreground();
        break;
      default:
        break;
    }
  }
  void enter_background() {
    if (background_) return;
    background_ = true;
    if (d_.application()) d_.application()->application_did_enter_background();
  }
  void enter_foreground() {
    if (!background_) return;
    background_ = false;
    if (d_.application()) d_.application()->application_will_enter_foreground();
  }

  Director& d_;
  SDL_Window* window_;
  WindowQuestion& question_;
  bool mouse_down_ = false;
  bool finger_down_ = false;
  SDL_FingerID finger_ = 0;
  bool background_ = false;
};

int play(Director& director, SdlRenderDevice& device, DesktopInput& input, Log& log) {
  const char* shot = std::getenv("SALON_SCREENSHOT");
  const double freq = double(SDL_GetPerformanceFrequency());
  Uint64 last = SDL_GetPerformanceCounter();
  for (;;) {
    Uint64 frame_start = SDL_GetPerformanceCounter();
    SDL_Event e;
    while (SDL_PollEvent(&e))
      input.handle(e);
    bool quitting = director.quit_requested();

    Uint64 now = SDL_GetPerformanceCounter();
    double dt = std::min(double(now - last) / freq, kMaxFrameSeconds);
    last = now;
    // Minimised, no frame runs and no time passes for the game, whatever it does itself.
    if (!quitting && !input.in_background()) director.step(dt);
    quitting = director.quit_requested();

    if (input.in_background() && !quitting) {
      // Minimised: nothing is shown and no time passes for the game; wait for the window.
      SDL_WaitEventTimeout(nullptr, 100);
      last = SDL_GetPerformanceCounter();
      continue;
    }
    if (quitting && shot && shot[0]) device.capture_next_frame(shot);
    director.draw();
    if (quitting) {
      if (shot && shot[0]) {
        std::string error;
        if (device.capture_status(&error))
          log.print("salon: screenshot written to %s", shot);
        else
          log.warn("salon: screenshot %s not written: %s", shot, error.c_str());
      }
      return 0;
    }
    // Vsync paces the loop on most machines; without it (software renderer, virtual display)
    // wait out the rest of the frame.
    double spent = double(SDL_GetPerformanceCounter() - frame_start) / freq;
    double interval = director.animation_interval() > 0 ? director.animation_interval() : 1.0 / 60;
    if (spent < interval) SDL_Delay(Uint32((interval - spent) * 1000));
  }
}

}  // namespace

int run_desktop(const LaunchOptions& options, StartHook hook, DesktopHostSetup host_setup) {
  if (options.window_width <= 0 || options.window_height <= 0) {
    std::fprintf(stderr, "salon: bad window size %dx%d\n", options.window_width,
                 options.window_height);
    return 2;
  }

  // The mouse and the fingers are told apart by the events themselves; SDL should not make
  // one out of the other.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "salon: cannot open a window: %s (--headless needs no display)\n",
                 SDL_GetError());
    return 1;
  }
  SDL_Window* window =
      SDL_CreateWindow(kWindowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                       options.window_width, options.window_height, SDL_WINDOW_RESIZABLE);
  if (!window) {
    std::fprintf(stderr, "salon: cannot open a window: %s\n", SDL_GetError());
    SDL_Quit();
    return 1;
  }
  std::string error;
  std::unique_ptr<SdlRenderDevice> device = SdlRenderDevice::create_for_window(window, &error);
  if (!device) {
    std::fprintf(stderr, "salon: %s\n", error.c_str());
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 1;
  }

  int rc = 0;
  {
    // The services outlive the director, which is declared after them; the window's own
    // overlay and input, which hold nodes and the director, come after it.
    RunServices run;
    if (!run.open(options, /*headless=*/false, "salon")) {
      device.reset();
      SDL_Quit();
      return 1;
    }
    Director director(run.services(device.get()));
    run.attach(director);
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    director.set_gl_view(std::make_unique<GLView>(kWindowTitle, Size{float(w), float(h)}));

    std::string font_error;
    std::unique_ptr<SdlText> text = SdlText::open(SALON_UI_FONT, &font_error);
    if (!text)
      run.log().warn("salon: %s; the window's question shows no words", font_error.c_str());
    TextMaker make_text;
    if (text)
      make_text = [&text, &device](const std::string& words, int height, Color4B color) {
        return text->render(*device, words, height, color);
      };
    WindowQuestion question(director, make_text);
    DesktopInput input(director, window, question);
    AskYesNo ask = [&question, &input](const std::string& words, std::function<void(bool)> answer) {
      input.end_game_touch();
      question.ask(words, std::move(answer));
    };
    if (host_setup) host_setup(director, ask);
    rc = start_game(director, hook) ? play(director, *device, input, run.log()) : 1;
    if (!run.trace_ok()) rc = 1;
  }
  device.reset();  // also closes the window
  SDL_Quit();
  return rc;
}

}  // namespace engine
