// The desktop program: the game in a resizable portrait window, played with the mouse or a
// touch screen, with Escape, Backspace (and Android's back key) as the device back key.
// It builds the same services as the headless runner, and writes the same trace (--trace).
//
// Time: the game runs on the headless runner's fixed 60 Hz step. Real time fills an
// accumulator; each whole 1/60 s in it is one step, and the window draws once per display
// frame. Before a step the game gets at most one input event (a long queued run of moves
// counts as its last one), as the headless runner plays one event and then one frame; so a session
// written down with --record (script_recorder.h) replays headless to the same trace.
//
// Points: the window shows the game's design space stretched over it on each axis
// (exact fit, whatever its size; high-DPI windows draw at their full pixel size). A touch
// is mapped onto the design space here and put on a 64th of a point, a grid on which every
// conversion is exact, so the headless runner turns the recorded world point back into the
// very point the game saw. The view's frame is therefore the design size.
//
// The host's yes/no question (the exit dialog) is drawn in the window over the game, which
// goes on running; while it is open it takes every touch and key (window_question.h).
//
// F11 toggles full screen. The window's size is kept in the writable directory (the game's
// window file) for the next run that is given no --window. --fps shows the frame time and
// the draw calls in the top left corner.
//
// SALON_SCREENSHOT=FILE: when the program ends (window closed, or the game quits), the last
// frame is written to FILE as a PNG before the window closes. The window tests use it; it
// is also handy for a picture of a desktop session. SALON_HELD_CLOCK and SALON_STALLS are the
// window tests' (held_clock.h): a clock the test steps, and stalls of the game process.
#include <SDL.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <set>

#include "engine/core/application.h"
#include "engine/core/director.h"
#include "engine/core/events.h"
#include "engine/core/file_io.h"
#include "engine/core/layer.h"
#include "engine/core/sprite.h"
#include "engine/frontends/counting_device.h"
#include "engine/frontends/frontends.h"
#include "engine/frontends/run_services.h"
#include "engine/host_methods/host_method_registry.h"
#include "engine/render/sdl_render_device.h"
#include "engine/render/sdl_text.h"
#include "engine/tooling/held_clock.h"
#include "engine/tooling/options.h"
#include "engine/tooling/script_recorder.h"
#include "engine/tooling/window_question.h"

namespace engine {

namespace {

constexpr double kStepSeconds = 1.0 / 60;
// Real time beyond this in one display frame (a stall, a debugger) is not caught up, so
// that the game does not leap ahead.
constexpr double kMaxFrameSeconds = 0.1;
// Touches land on this fraction of a design point (see the top of the file).
constexpr float kGrid = 64;
// Queued events beyond which a run of moves is taken as its last one (a few frames' lag).
constexpr size_t kMovesKept = 4;

bool is_back_key(SDL_Keycode key) {
  return key == SDLK_ESCAPE || key == SDLK_BACKSPACE || key == SDLK_AC_BACK;
}
bool is_yes_key(SDL_Keycode key) {
  return key == SDLK_RETURN || key == SDLK_KP_ENTER || key == SDLK_RETURN2;
}

float on_grid(float v) {
  return std::round(v * kGrid) / kGrid;
}

// One input event for the game, in view points of the design space (origin top left).
struct GameInput {
  enum class Kind { Down, Move, Up, Back } kind;
  Vec2 view;
};

// Turns SDL's window, mouse, finger and key events into the engine's one touch, back key and
// lifecycle events, queued for the game's steps; while the window's question is open, its
// touches and keys go to the question instead.
class DesktopInput {
 public:
  DesktopInput(Director& director, SDL_Window* window, WindowQuestion& question,
               ScriptRecorder& recorder)
      : d_(director), window_(window), question_(question), recorder_(recorder) {}

  void handle(const SDL_Event& e) {
    if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F11 && !e.key.repeat) {
      toggle_full_screen();
      return;
    }
    if (question_.is_open() && to_question(e)) return;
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
        queue(GameInput::Kind::Down, mouse_point(e.button.x, e.button.y));
        break;
      case SDL_MOUSEMOTION:
        if (mouse_down_ && e.motion.which != SDL_TOUCH_MOUSEID)
          queue(GameInput::Kind::Move, mouse_point(e.motion.x, e.motion.y));
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.button != SDL_BUTTON_LEFT || !mouse_down_ ||
            e.button.which == SDL_TOUCH_MOUSEID)
          break;
        mouse_down_ = false;
        queue(GameInput::Kind::Up, mouse_point(e.button.x, e.button.y));
        break;
      case SDL_FINGERDOWN:
        if (touching()) break;  // one touch at a time: later fingers are ignored
        finger_ = e.tfinger.fingerId;
        finger_down_ = true;
        queue(GameInput::Kind::Down, finger_point(e.tfinger));
        break;
      case SDL_FINGERMOTION:
        if (finger_down_ && e.tfinger.fingerId == finger_)
          queue(GameInput::Kind::Move, finger_point(e.tfinger));
        break;
      case SDL_FINGERUP:
        if (!finger_down_ || e.tfinger.fingerId != finger_) break;
        finger_down_ = false;
        queue(GameInput::Kind::Up, finger_point(e.tfinger));
        break;
      case SDL_KEYUP:
        // The release of a key pressed for the question is the question's too.
        if (answered_keys_.erase(e.key.keysym.sym)) break;
        // The game hears key releases only, as the headless `back` gives them.
        if (is_back_key(e.key.keysym.sym)) queue(GameInput::Kind::Back, {});
        break;
      default:
        break;
    }
  }

  // Before a step: hands the game the next queued event, if any, and records it (or the
  // idle step). Every move counts (a spa tool works move by move), one a step, until more
  // than kMovesKept events wait (a fast mouse sends several a frame): then a run of queued
  // moves is taken as its last one, so the game never lags behind the pointer.
  void before_step() {
    if (pending_.empty()) {
      recorder_.idle_step();
      return;
    }
    GameInput in = pending_.front();
    pending_.pop_front();
    while (in.kind == GameInput::Kind::Move && pending_.size() > moves_kept_ &&
           pending_.front().kind == GameInput::Kind::Move) {
      in = pending_.front();
      pending_.pop_front();
    }
    EventDispatcher& ev = d_.events();
    const Vec2 world = d_.convert_to_gl(in.view);
    switch (in.kind) {
      case GameInput::Kind::Down:
        recorder_.down(world);
        ev.touch_down(in.view);
        break;
      case GameInput::Kind::Move:
        recorder_.move(world);
        ev.touch_move(in.view);
        break;
      case GameInput::Kind::Up:
        recorder_.up(world);
        ev.touch_up(in.view);
        break;
      case GameInput::Kind::Back:
        recorder_.key(kKeyBack);
        ev.key_released(kKeyBack);
        break;
    }
  }

  // On the held clock every move counts, however many wait: the test, not the pointer, sets
  // the pace.
  void keep_every_move() { moves_kept_ = SIZE_MAX; }

  bool in_background() const { return background_; }
  bool full_screen() const {
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  }

  // The question opens: input the game has not had yet is dropped, and a touch the game holds
  // ends there (cancelled), so that the game never waits for a release that the question
  // takes.
  void question_opens() {
    pending_.clear();
    if (!touching()) return;
    mouse_down_ = finger_down_ = false;
    d_.events().touch_cancel();
    // The runner has no cancel: its next `down` ends the held touch the same way.
    recorder_.note("the window's question ended the touch held here");
  }

 private:
  void queue(GameInput::Kind kind, Vec2 view) { pending_.push_back({kind, view}); }

  // Input for the open question; false for events it leaves to the window (quit, window,
  // lifecycle).
  bool to_question(const SDL_Event& e) {
    switch (e.type) {
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
          question_.press(d_.convert_to_gl(mouse_point(e.button.x, e.button.y)));
        return true;
      case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
          question_.release(d_.convert_to_gl(mouse_point(e.button.x, e.button.y)));
        return true;
      case SDL_FINGERDOWN:
        question_.press(d_.convert_to_gl(finger_point(e.tfinger)));
        return true;
      case SDL_FINGERUP:
        question_.release(d_.convert_to_gl(finger_point(e.tfinger)));
        return true;
      case SDL_KEYDOWN:
        if (e.key.repeat) return true;
        answered_keys_.insert(e.key.keysym.sym);
        if (is_yes_key(e.key.keysym.sym)) question_.key(WindowQuestion::Key::Yes);
        if (is_back_key(e.key.keysym.sym)) question_.key(WindowQuestion::Key::No);
        return true;
      case SDL_KEYUP:
        answered_keys_.erase(e.key.keysym.sym);
        return true;
      case SDL_MOUSEMOTION:
      case SDL_MOUSEWHEEL:
      case SDL_FINGERMOTION:
      case SDL_TEXTINPUT:
      case SDL_TEXTEDITING:
        return true;
      default:
        return false;
    }
  }

  bool touching() const { return mouse_down_ || finger_down_; }

  // A window point (SDL's mouse coordinates, which are not pixels on a high-DPI screen) as
  // a view point of the design space, on the grid.
  Vec2 mouse_point(int x, int y) const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    if (w <= 0 || h <= 0) return {0, 0};
    Size design = d_.game().design_size;
    return {on_grid(float(x) * design.width / float(w)),
            on_grid(float(y) * design.height / float(h))};
  }
  // Fingers come in fractions of the window.
  Vec2 finger_point(const SDL_TouchFingerEvent& f) const {
    Size design = d_.game().design_size;
    return {on_grid(f.x * design.width), on_grid(f.y * design.height)};
  }

  void toggle_full_screen() {
    SDL_SetWindowFullscreen(window_, full_screen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  }

  void window_event(const SDL_WindowEvent& w) {
    switch (w.event) {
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
    // A phone delivers nothing to an app in the background.
    pending_.clear();
    recorder_.background();
    if (d_.application()) d_.application()->application_did_enter_background();
  }
  void enter_foreground() {
    if (!background_) return;
    background_ = false;
    recorder_.foreground();
    if (d_.application()) d_.application()->application_will_enter_foreground();
  }

  Director& d_;
  SDL_Window* window_;
  WindowQuestion& question_;
  ScriptRecorder& recorder_;
  std::deque<GameInput> pending_;
  size_t moves_kept_ = kMovesKept;
  // Keys pressed while the question was open, whose releases it takes even once closed.
  std::set<SDL_Keycode> answered_keys_;
  bool mouse_down_ = false;
  bool finger_down_ = false;
  SDL_FingerID finger_ = 0;
  bool background_ = false;
};

// The --fps corner: the mean display-frame time and the draw calls of the last frame,
// renewed twice a second, bottom left.
class FrameCounter {
 public:
  FrameCounter(Director& d, Node& overlay, TextMaker make_text)
      : d_(d), overlay_(overlay), make_text_(std::move(make_text)) {}

  void frame_done(double seconds, int draw_calls) {
    spent_ += seconds;
    ++frames_;
    draws_ = draw_calls;
    if (spent_ < 0.5 || !make_text_) return;
    char text[64];
    std::snprintf(text, sizeof text, "%.1f ms  %d draws", 1000 * spent_ / frames_, draws_);
    spent_ = 0;
    frames_ = 0;
    if (label_) label_->remove_from_parent();
    label_ = nullptr;
    std::shared_ptr<Texture> picture = make_text_(text, 22, {255, 255, 255, 255});
    if (!picture) return;
    // White words on a dark strip in the bottom left corner, where the screens keep no label.
    const Size words = picture->size();
    ColorLayer* strip = overlay_.add_child(ColorLayer::create(d_, {0, 0, 0, 160}));
    strip->set_content_size({words.width + 12, words.height + 6});
    strip->set_position({4, 4});
    Sprite* label = strip->add_child(Sprite::create_with_texture(d_, std::move(picture)));
    label->set_anchor_point({0, 0});
    label->set_position({6, 3});
    label_ = strip;
  }

 private:
  Director& d_;
  Node& overlay_;
  TextMaker make_text_;
  Node* label_ = nullptr;
  double spent_ = 0;
  int frames_ = 0;
  int draws_ = 0;
};

// The last frame, kept in SALON_SCREENSHOT's file if it names one, as the program ends.
int last_frame(Director& director, SdlRenderDevice& device, Log& log) {
  const char* shot = std::getenv("SALON_SCREENSHOT");
  if (shot && shot[0]) device.capture_next_frame(shot);
  director.draw();
  if (shot && shot[0]) {
    std::string error;
    if (device.capture_status(&error))
      log.print("%s: screenshot written to %s", director.game().program.c_str(), shot);
    else
      log.warn("%s: screenshot %s not written: %s", director.game().program.c_str(), shot,
               error.c_str());
  }
  return 0;
}

int play(Director& director, SdlRenderDevice& device, CountingDevice& counter, DesktopInput& input,
         FrameCounter* fps, const StallInjector& stalls, Log& log) {
  const double freq = double(SDL_GetPerformanceFrequency());
  Uint64 last = SDL_GetPerformanceCounter();
  double owed = 0;  // real time not yet turned into steps
  long steps = 0;
  for (;;) {
    Uint64 frame_start = SDL_GetPerformanceCounter();
    SDL_Event e;
    while (SDL_PollEvent(&e))
      input.handle(e);

    Uint64 now = SDL_GetPerformanceCounter();
    double dt = std::min(double(now - last) / freq, kMaxFrameSeconds);
    last = now;
    // Minimised, no step runs and no time passes for the game, whatever it does itself.
    if (!input.in_background()) {
      owed += dt;
      while (owed >= kStepSeconds && !director.quit_requested()) {
        owed -= kStepSeconds;
        stalls.before_step(++steps);
        input.before_step();
        director.step(kStepSeconds);
      }
    }
    const bool quitting = director.quit_requested();

    if (input.in_background() && !quitting) {
      // Minimised: nothing is shown and no time passes for the game; wait for the window.
      SDL_WaitEventTimeout(nullptr, 100);
      last = SDL_GetPerformanceCounter();
      owed = 0;
      continue;
    }
    if (quitting) return last_frame(director, device, log);
    director.draw();
    // Vsync paces the loop on most machines; without it (software renderer, virtual display)
    // wait out the rest of the frame.
    double spent = double(SDL_GetPerformanceCounter() - frame_start) / freq;
    if (spent < kStepSeconds) SDL_Delay(Uint32((kStepSeconds - spent) * 1000));
    if (fps)
      fps->frame_done(double(SDL_GetPerformanceCounter() - frame_start) / freq,
                      counter.draw_calls());
  }
}

// The loop on the test's held clock (held_clock.h): steps run only when the test asks, the
// window's input queued meanwhile as ever; the mouse wheel's turns are the test's markers.
int play_held(Director& director, SdlRenderDevice& device, DesktopInput& input, HeldClock& clock,
              const StallInjector& stalls, Log& log) {
  long steps = 0, markers = 0;
  input.keep_every_move();
  HeldClock::Command command;
  for (;;) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      if (e.type == SDL_MOUSEWHEEL)
        ++markers;
      else
        input.handle(e);
    }
    if (director.quit_requested()) return last_frame(director, device, log);
    if (command.kind == HeldClock::Kind::None) command = clock.next(5);
    switch (command.kind) {
      case HeldClock::Kind::None:
        continue;
      case HeldClock::Kind::Closed:
        director.request_quit();  // the test has gone
        continue;
      case HeldClock::Kind::Sync:
        if (markers < command.count) {
          SDL_WaitEventTimeout(nullptr, 5);
          continue;
        }
        break;
      case HeldClock::Kind::Step:
        for (long i = 0; i < command.count && !director.quit_requested(); ++i) {
          if (input.in_background()) break;  // minimised, no game time passes
          stalls.before_step(++steps);
          input.before_step();
          director.step(kStepSeconds);
        }
        director.draw();
        break;
    }
    clock.answer(steps);
    command = {};
  }
}

// The size the window had when the last run ended, from the writable directory, fitted to
// the screen the window opens on.
void saved_window_size(const GameConfig& game, const std::string& path, int* w, int* h, Log& log) {
  std::string error;
  auto text = read_regular_file(path, 64, &error);
  SDL_Rect usable{0, 0, 0, 0};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, 0, 0};
  std::string warning;
  restore_window_size(text ? &*text : nullptr, usable.w, usable.h, w, h, &warning);
  if (!warning.empty()) log.warn("%s: %s", game.program.c_str(), warning.c_str());
}

void save_window_size(const GameConfig& game, SDL_Window* window, const std::string& path,
                      Log& log) {
  if (SDL_GetWindowFlags(window) &
      (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_MINIMIZED))
    return;
  int w = 0, h = 0;
  SDL_GetWindowSize(window, &w, &h);
  if (w < 64 || h < 64) return;
  std::string error;
  if (!write_file_atomically(path, std::to_string(w) + "x" + std::to_string(h) + "\n", &error))
    log.warn("%s: the window size is not kept in %s: %s", game.program.c_str(), path.c_str(),
             error.c_str());
}

// The recording's first lines: what it is, and how to play it again to the same trace.
std::string recording_header(const GameConfig& game, const LaunchOptions& o,
                             const std::string& data_dir) {
  char when[64] = "";
  std::time_t now = std::time(nullptr);
  if (std::tm tm{}; gmtime_r(&now, &tm))
    std::strftime(when, sizeof when, "%Y-%m-%d %H:%M UTC", &tm);
  std::string h =
      game.recording_header + ": a session played in the window, recorded " + when + "\n";
  h += "# seed " + std::to_string(*o.seed) + "\n";
  h += "# device language " + o.device_language + "\n";
  std::string error;
  auto store = read_regular_file(data_dir + "/" + game.store_file, 1 << 16, &error);
  if (store && !store->empty()) {
    h += "# the store (" + game.store_file + " in the writable folder) at the start:\n";
    size_t from = 0;
    while (from < store->size()) {
      size_t end = store->find('\n', from);
      if (end == std::string::npos) end = store->size();
      h += "#   " + store->substr(from, end - from) + "\n";
      from = end + 1;
    }
  } else {
    h += "# the store was empty at the start (a first launch)\n";
  }
  h += "# Play it again (with a writable folder whose store is as above):\n";
  h += "#   " + game.program + " --headless --host all --seed " + std::to_string(*o.seed) +
       " --device-language " + o.device_language + " --data-dir DIR --script FILE\n";
  return h;
}

}  // namespace

int run_desktop(const GameConfig& game, const LaunchOptions& given, StartHook hook,
                DesktopHostSetup host_setup) {
  LaunchOptions options = given;
  if (!options.device_language_given) options.device_language = device_language_from_locale();
  if (!options.record.empty() && !options.seed) options.seed = std::random_device{}();

  // The mouse and the fingers are told apart by the events themselves; SDL should not make
  // one out of the other.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
  // The tests' aids (held_clock.h), refused before anything opens when they are malformed.
  std::string aid_error;
  std::unique_ptr<HeldClock> held = HeldClock::from_environment(&aid_error);
  StallInjector stalls;
  if (aid_error.empty()) StallInjector::from_environment(&stalls, &aid_error);
  if (!aid_error.empty()) {
    std::fprintf(stderr, "%s: %s\n", game.program.c_str(), aid_error.c_str());
    return 1;
  }
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "%s: cannot open a window: %s (--headless needs no display)\n",
                 game.program.c_str(), SDL_GetError());
    return 1;
  }

  int rc = 0;
  {
    // The services outlive the device and the director, which are declared after them; the
    // window's own overlay and input, which hold nodes and the director, come after those.
    RunServices run;
    if (!run.open(game, options, /*headless=*/false, game.program.c_str())) {
      SDL_Quit();
      return 1;
    }
    if (!given.device_language_given)
      run.log().print("%s: the device language is %s (from the locale)", game.program.c_str(),
                      options.device_language.c_str());

    std::ofstream record_file;
    if (!options.record.empty()) {
      record_file.open(options.record, std::ios::out | std::ios::trunc | std::ios::binary);
      if (!record_file) {
        std::fprintf(stderr, "%s: cannot write the recording %s: %s\n", game.program.c_str(),
                     options.record.c_str(), std::strerror(errno));
        SDL_Quit();
        return 1;
      }
    }
    ScriptRecorder recorder(
        options.record.empty() ? nullptr : &record_file,
        options.record.empty() ? "" : recording_header(game, options, run.data_dir()));

    int width = options.window_width, height = options.window_height;
    const std::string window_file = run.data_dir() + "/" + game.window_file;
    if (!options.window_given) saved_window_size(game, window_file, &width, &height, run.log());
    SDL_Window* window =
        SDL_CreateWindow(game.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                         height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
      std::fprintf(stderr, "%s: cannot open a window: %s\n", game.program.c_str(), SDL_GetError());
      SDL_Quit();
      return 1;
    }
    std::string error;
    std::unique_ptr<SdlRenderDevice> device =
        SdlRenderDevice::create_for_window(window, game.design_size, &error);
    if (!device) {
      std::fprintf(stderr, "%s: %s\n", game.program.c_str(), error.c_str());
      SDL_DestroyWindow(window);
      SDL_Quit();
      return 1;
    }
    {
      CountingDevice counter(*device);
      Director director(run.services(&counter));
      run.attach(director);
      director.set_gl_view(std::make_unique<GLView>(game.title, game.design_size));

      std::string font_error;
      std::unique_ptr<SdlText> text = SdlText::open(SALON_UI_FONT, &font_error);
      if (!text)
        run.log().warn("%s: %s; the window's own words are not shown", game.program.c_str(),
                       font_error.c_str());
      TextMaker make_text;
      if (text)
        make_text = [&text, &device](const std::string& words, int px, Color4B color) {
          return text->render(*device, words, px, color);
        };
      std::unique_ptr<Node> overlay = Node::create(director);
      director.set_overlay(overlay.get());
      WindowQuestion question(director, *overlay, make_text);
      DesktopInput input(director, window, question, recorder);
      std::unique_ptr<FrameCounter> fps;
      if (options.fps) fps = std::make_unique<FrameCounter>(director, *overlay, make_text);
      AskYesNo ask = [&question, &input](const std::string& words,
                                         std::function<void(bool)> answer) {
        input.question_opens();
        question.ask(words, std::move(answer));
      };
      if (host_setup) host_setup(director, ask);
      if (!start_game(director, hook))
        rc = 1;
      else if (held)
        rc = play_held(director, *device, input, *held, stalls, run.log());
      else
        rc = play(director, *device, counter, input, fps.get(), stalls, run.log());
      director.finish_picture_writes();
      recorder.finish();
      if (!recorder.ok()) {
        std::fprintf(stderr, "%s: writing the recording %s failed\n", game.program.c_str(),
                     options.record.c_str());
        rc = 1;
      }
      save_window_size(game, window, window_file, run.log());
      // A store write still waiting for another game's lock is done while the trace has its
      // clock.
      director.store().finish();
      director.set_overlay(nullptr);
      if (!run.trace_ok()) rc = 1;
    }
    device.reset();  // also closes the window
  }
  SDL_Quit();
  return rc;
}

}  // namespace engine
