// The headless runner: plays a script of touches on a virtual 60 Hz clock, with no display
// and no sound card, and writes the trace. The script is parsed whole before the game starts,
// so a malformed line changes nothing (not even the store).
//
// Each touch or key command is one event followed by one frame; `wait S` runs round(S x 60)
// frames. While the game is in the background (after `background`, until `foreground`) no
// frame runs: `wait` lets no game time pass and touches and keys are dropped with a warning,
// as a phone delivers none to a backgrounded app. Frames are drawn only for `shot`.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "engine/core/application.h"
#include "engine/core/director.h"
#include "engine/core/log.h"
#include "engine/frontends/frontends.h"
#include "engine/frontends/run_services.h"
#include "engine/tooling/options.h"
#include "engine/tooling/script.h"
#include "engine/tooling/trace_writer.h"

namespace engine {

namespace {

constexpr double kFrameSeconds = 1.0 / 60;

class Player {
 public:
  Player(Director& director, Log& log, TraceWriter& trace, RenderDevice& device,
         const LaunchOptions& options, StateDump state_dump)
      : d_(director),
        log_(log),
        trace_(trace),
        device_(device),
        options_(options),
        state_dump_(state_dump) {}

  // Plays every command; stops early when the game asks to quit.
  void play(const std::vector<ScriptCommand>& commands) {
    for (size_t i = 0; i < commands.size(); ++i) {
      if (d_.quit_requested()) {
        if (!options_.quiet)
          std::fprintf(stderr,
                       "%s: the game asked to quit before line %d; %zu commands not played\n",
                       d_.game().program.c_str(), commands[i].line, commands.size() - i);
        return;
      }
      run(commands[i]);
    }
  }

 private:
  void frame() {
    if (d_.quit_requested()) return;
    d_.step(kFrameSeconds);
  }

  Vec2 view_point(Vec2 world) const { return d_.convert_to_ui(world); }

  // Touches and keys reach only a game in the foreground.
  bool can_deliver(const ScriptCommand& c) {
    if (!in_background_) return true;
    log_.warn("headless: line %d `%s` dropped: the game is in the background", c.line,
              describe(c).c_str());
    return false;
  }

  void run(const ScriptCommand& c) {
    EventDispatcher& ev = d_.events();
    switch (c.op) {
      case ScriptOp::Wait: {
        if (in_background_) return;  // no frame runs and no game time passes
        long long frames = std::llround(c.seconds / kFrameSeconds);
        for (long long i = 0; i < frames && !d_.quit_requested(); ++i)
          frame();
        return;
      }
      case ScriptOp::Down:
        if (!can_deliver(c)) return;
        ev.touch_down(view_point(c.a));
        frame();
        return;
      case ScriptOp::Move:
        if (!can_deliver(c)) return;
        ev.touch_move(view_point(c.a));
        frame();
        return;
      case ScriptOp::Up:
        if (!can_deliver(c)) return;
        ev.touch_up(view_point(c.a));
        frame();
        return;
      case ScriptOp::Tap:
        if (!can_deliver(c)) return;
        ev.touch_down(view_point(c.a));
        frame();
        if (d_.quit_requested()) return;
        ev.touch_up(view_point(c.a));
        frame();
        return;
      case ScriptOp::Drag: {
        if (!can_deliver(c)) return;
        ev.touch_down(view_point(c.a));
        frame();
        for (int i = 1; i <= c.steps && !d_.quit_requested(); ++i) {
          float f = static_cast<float>(i) / static_cast<float>(c.steps);
          // The last move lands exactly on the end point.
          Vec2 p = i == c.steps ? c.b : c.a + (c.b - c.a) * f;
          ev.touch_move(view_point(p));
          frame();
        }
        if (d_.quit_requested()) return;
        ev.touch_up(view_point(c.b));
        frame();
        return;
      }
      case ScriptOp::Key:
        if (!can_deliver(c)) return;
        ev.key_released(c.key);
        frame();
        return;
      case ScriptOp::Background:
        if (in_background_) {
          log_.warn("headless: line %d `background`: the game is in the background already",
                    c.line);
          return;
        }
        in_background_ = true;
        d_.application()->application_did_enter_background();
        return;
      case ScriptOp::Foreground:
        if (!in_background_) {
          log_.warn("headless: line %d `foreground`: the game is not in the background", c.line);
          return;
        }
        in_background_ = false;
        d_.application()->application_will_enter_foreground();
        return;
      case ScriptOp::State:
        trace_.state(state_dump_ ? state_dump_() : std::string("{}"));
        return;
      case ScriptOp::Shot:
        shot(c);
        return;
    }
  }

  void shot(const ScriptCommand& c) {
    std::error_code ec;
    std::filesystem::create_directories(options_.shots, ec);
    if (ec) {
      log_.warn("shot: line %d: cannot make the shots folder %s: %s", c.line,
                options_.shots.c_str(), ec.message().c_str());
      return;
    }
    std::string path = (std::filesystem::path(options_.shots) / c.file).string();
    d_.draw();
    std::string error;
    if (!save_frame_png(device_, path, &error)) {
      log_.warn("shot: line %d: %s not written: %s", c.line, path.c_str(), error.c_str());
      return;
    }
    trace_.shot(c.file);
  }

  Director& d_;
  Log& log_;
  TraceWriter& trace_;
  RenderDevice& device_;
  const LaunchOptions& options_;
  StateDump state_dump_;
  bool in_background_ = false;
};

}  // namespace

int run_headless(const GameConfig& game, const LaunchOptions& options, StartHook hook,
                 StateDump state_dump) {
  // The whole script first: a malformed line stops the run before anything happens.
  std::vector<ScriptCommand> commands;
  std::string error;
  if (!load_script(options.script, &commands, &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 2;
  }

  RunServices run;
  if (!run.open(game, options, /*headless=*/true, "headless")) return 1;
  std::unique_ptr<RenderDevice> device = create_headless_render_device(game.design_size, run.log());
  Director director(run.services(device.get()));
  run.attach(director);
  director.set_pictures_at_once(options.pictures_at_once);
  // The view is the headless picture, of the design size; the application reuses it.
  director.set_gl_view(std::make_unique<GLView>(game.title, game.design_size));

  if (!start_game(director, hook)) return 1;

  Player player(director, run.log(), run.trace(), *device, options, state_dump);
  player.play(commands);
  // A picture still being written when the script ends is finished and traced.
  director.finish_picture_writes();
  // A store write still waiting for another game's lock is done while the trace has its clock.
  director.store().finish();
  return run.trace_ok() ? 0 : 1;
}

}  // namespace engine
