// The monkey soak: a seeded random player roams the whole game headless on the virtual clock
// (60 frames a game second): taps and drags on what each screen shows, long scrubbing drags,
// presses held for seconds, stray points, back keys, the game sent to the background and
// brought back at any moment (mid-drag included) and waits. It goes through the hub into
// every activity in turn and comes back, so every screen gets its share.
//
//   monkey_soak [--minutes N] [--seed N] [--assets DIR] [--draw-every FRAMES] [--jump]
//
// --jump opens every screen in turn directly (for broken art, where no button can be seen).
// --max-rss-mib N: the most resident memory the run may reach (default 256; 0: no limit, the
// default under the sanitizers, whose own bookkeeping takes more).
// It fails (exit 1, with the seed and its last moves) on a stuck game: no scene change for
// kStuckSeconds although the player keeps asking for one, input switched off for longer
// than kLockedSeconds, timers piling up, one warning written twice; and, at the end of a run of 20
// minutes or more, on an activity it never reached. Under the sanitizer build any sanitizer report,
// crash or leak ends it too. The first line gives the seed; --seed replays a run exactly.
#include <sys/resource.h>
#include <unistd.h>

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "app/salon_config.h"
#include "app/start_hook.h"
#include "engine/audio/sdl_audio.h"
#include "engine/engine.h"
#include "engine/file_store/file_store.h"
#include "engine/frontends/frontends.h"
#include "engine/host_methods/host_method_registry.h"
#include "engine/tooling/options.h"
#include "screens/front/HelloWorld.h"
#include "screens/front/Loading_Screen.h"
#include "screens/hub/level_screen.h"
#include "screens/result/photo_view_playarea.h"
#include "screens/spa/Hair_Spa_Screen_Playarea.h"
#include "screens/spa/Nail_Spa_Playarea.h"
#include "screens/spa/spa_screen_playarea.h"
#include "screens/styling/Dressup_playarea.h"
#include "screens/styling/Makeup_screen_playarea.h"
#include "state/shared_state.h"

namespace {

constexpr double kFrame = 1.0 / 60;
// Longer than any screen's own timers and locks by far; the player asks to leave every
// screen well before this.
constexpr double kStuckSeconds = 240;
constexpr double kLockedSeconds = 30;
constexpr size_t kMostTimers = 1000;

// The six activities and where the hub's tile for each is.
struct Activity {
  const char* screen;
  engine::Vec2 tile;
};
const Activity kActivities[] = {
    {"spa_screen_playarea", {383.00f, 806.52f}}, {"Hair_Spa_Screen_Playarea", {151.38f, 801.52f}},
    {"Nail_Spa_Playarea", {151.38f, 513.00f}},   {"Makeup_screen_playarea", {615.62f, 803.52f}},
    {"Dressup_playarea", {383.00f, 513.00f}},    {"photo_view_playarea", {617.62f, 513.00f}},
};
constexpr engine::Vec2 kPlayButton{650.74f, 495.04f};

// Every screen by its scene factory, for --jump: with broken art no button can be seen, so
// none can be tapped, and the screens are opened directly instead.
using SceneFactory = std::unique_ptr<engine::Scene> (*)(engine::Director&);
const SceneFactory kScreens[] = {
    &Loading_Screen::scene,
    &HelloWorld::scene,
    &level_screen::scene,
    &spa_screen_playarea::scene,
    &Hair_Spa_Screen_Playarea::scene,
    &Nail_Spa_Playarea::scene,
    &Makeup_screen_playarea::scene,
    &Dressup_playarea::scene,
    &photo_view_playarea::scene,
};

struct Options {
  double minutes = 20;
  uint32_t seed = 0;
  bool seed_given = false;
  std::string assets = SALON_TEST_ASSETS_DIR;
  int draw_every = 30;  // frames; 0 draws nothing
  bool jump = false;    // open every screen in turn directly instead of through the hub
#if defined(__SANITIZE_ADDRESS__)
  long max_rss_mib = 0;
#else
  long max_rss_mib = 256;
#endif
};

long peak_rss_mib() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss / 1024;
}

// The command line that plays the same run again.
std::string replay(const Options& o) {
  char line[512];
  std::snprintf(line, sizeof line, "monkey_soak --seed %u --minutes %g --draw-every %d%s%s%s",
                o.seed, o.minutes, o.draw_every, o.jump ? " --jump" : "",
                o.assets == SALON_TEST_ASSETS_DIR ? "" : " --assets ",
                o.assets == SALON_TEST_ASSETS_DIR ? "" : o.assets.c_str());
  return line;
}

bool parse(int argc, char** argv, Options* o) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    bool has_value = i + 1 < argc;
    if (a == "--minutes" && has_value) {
      o->minutes = std::atof(argv[++i]);
      if (!(o->minutes > 0 && o->minutes <= 100000)) return false;
    } else if (a == "--seed" && has_value) {
      o->seed = static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 10));
      o->seed_given = true;
    } else if (a == "--assets" && has_value) {
      o->assets = argv[++i];
    } else if (a == "--jump") {
      o->jump = true;
    } else if (a == "--max-rss-mib" && has_value) {
      o->max_rss_mib = std::atol(argv[++i]);
      if (o->max_rss_mib < 0) return false;
    } else if (a == "--draw-every" && has_value) {
      o->draw_every = std::atoi(argv[++i]);
      if (o->draw_every < 0) return false;
    } else {
      return false;
    }
  }
  return true;
}

// What the game tells the outside: scene changes, the input switch, warnings.
class Watch : public engine::Recorder {
 public:
  void scene(const std::string& screen) override {
    current = screen;
    changed_at = now ? *now : 0;
    ++visits[screen];
  }
  void dispatch(bool enabled) override {
    if (!enabled && input_on) off_since = now ? *now : 0;
    input_on = enabled;
  }
  void log(const std::string& text) override {
    if (text.find("warning") != std::string::npos) ++warnings[text];
  }

  const double* now = nullptr;
  std::string current;
  double changed_at = 0;
  bool input_on = true;
  double off_since = 0;
  std::map<std::string, int> visits;
  std::map<std::string, int> warnings;  // each text and how often it came
};

class Monkey {
 public:
  Monkey(const Options& options, engine::Director& d, Watch& watch)
      : o_(options), d_(d), watch_(watch), rng_(options.seed) {}

  // Plays until the game time is up; false (after saying why) on a failure.
  bool play() {
    const double end = o_.minutes * 60;
    while (time_ < end) {
      act();
      if (!check()) return false;
    }
    return true;
  }

  void summary() const {
    std::printf("monkey: %.1f game minutes, %d frames, %ld moves (", time_ / 60, frames_, moves_);
    bool first = true;
    for (const auto& [what, n] : counts_) {
      std::printf("%s%s %d", first ? "" : ", ", what.c_str(), n);
      first = false;
    }
    std::printf(")\nmonkey: scenes entered:");
    for (const auto& [screen, n] : watch_.visits)
      std::printf(" %s %d,", screen.c_str(), n);
    std::printf("\nmonkey: peak resident memory %ld MiB, pictures held at most %llu MiB\n",
                peak_rss_mib(), static_cast<unsigned long long>(d_.textures().peak_bytes() >> 20));
    std::printf("monkey: %zu distinct warnings\n", watch_.warnings.size());
    for (const auto& [w, n] : watch_.warnings)
      std::printf("  %dx %s\n", n, w.c_str());
  }

  std::vector<std::string> activities_missed() const {
    std::vector<std::string> missed;
    for (const Activity& a : kActivities)
      if (!watch_.visits.count(a.screen)) missed.push_back(a.screen);
    return missed;
  }

  // On stderr, unbuffered: the terminal shows it even when ctest keeps the rest in its log.
  void fail(const std::string& why) const {
    std::fprintf(stderr, "monkey: FAILED at %.2f s of game time: %s\nmonkey: the last moves:\n",
                 time_, why.c_str());
    for (const auto& m : recent_)
      std::fprintf(stderr, "  %s\n", m.c_str());
    std::fprintf(stderr, "monkey: seed %u; replay with %s\n", o_.seed, replay(o_).c_str());
  }

  double time() const { return time_; }
  const double* clock() const { return &time_; }

 private:
  // --- the moves ------------------------------------------------------------------------

  void act() {
    const std::string screen = watch_.current;
    double in_scene = time_ - watch_.changed_at;
    if (screen != entered_) {
      entered_ = screen;
      dwell_ = o_.jump ? uniform(4, 10) : uniform(40, 150);
    }
    // Guidance first, so that every screen gets its turn; the rest is random.
    if (o_.jump) {
      if (in_scene > dwell_) {
        note("jump", {});
        d_.replace_scene(kScreens[next_screen_++ % std::size(kScreens)](d_));
        frames(1);
        return;
      }
    } else if (screen == "level_screen" && chance(0.3))
      return tap_tile();
    if (screen == "HelloWorld" && in_scene > 15 && chance(0.3)) return tap(kPlayButton, "play");
    if (is_activity(screen) && in_scene > dwell_ && chance(0.3)) return back();
    // Asked to leave long ago and still here: keep asking.
    if (in_scene > 180 && chance(0.5)) return back();

    double r = uniform(0, 1);
    if (r < 0.30) return tap(target(), "tap");
    if (r < 0.36) return tap(anywhere(), "tap anywhere");
    if (r < 0.50) return drag(target(), target(), pick(2, 30), "drag");
    if (r < 0.58) return long_drag();
    if (r < 0.62) return hold();
    if (r < 0.64) return double_down();
    if (r < 0.67) return back();
    if (r < 0.69) return background("background");
    wait(uniform(0.05, r < 0.9 ? 1.0 : 4.0));
  }

  void tap_tile() {
    // The activity entered least so far, ties at random.
    int least = 1 << 30;
    std::vector<const Activity*> best;
    for (const Activity& a : kActivities) {
      int n = watch_.visits.count(a.screen) ? watch_.visits.at(a.screen) : 0;
      if (n < least) best.clear(), least = n;
      if (n == least) best.push_back(&a);
    }
    const Activity* a = best[pick(0, static_cast<int>(best.size()) - 1)];
    tap(a->tile, std::string("tile ") + a->screen);
  }

  void tap(engine::Vec2 p, const std::string& what) {
    note(what, p);
    down(p);
    frames(pick(1, 6));
    up(p);
    frames(1);
  }

  void drag(engine::Vec2 a, engine::Vec2 b, int steps, const std::string& what) {
    note(what + " to " + point(b) + " in " + std::to_string(steps), a);
    down(a);
    frames(1);
    for (int i = 1; i <= steps; ++i) {
      float f = static_cast<float>(i) / static_cast<float>(steps);
      move(a + (b - a) * f);
      frames(1);
      // The phone may take the game away in the middle of a drag.
      if (chance(0.003)) background("background mid-drag");
    }
    up(b);
    frames(1);
  }

  // A scrub: many moves wandering over the screen, as a tool is rubbed over the character.
  void long_drag() {
    engine::Vec2 p = target();
    note("scrub", p);
    down(p);
    frames(1);
    int legs = pick(3, 12);
    for (int leg = 0; leg < legs; ++leg) {
      engine::Vec2 to = chance(0.7) ? target() : anywhere();
      int steps = pick(5, 40);
      engine::Vec2 from = p;
      for (int i = 1; i <= steps; ++i) {
        p = from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps));
        move(p);
        frames(1);
        if (chance(0.002)) background("background mid-scrub");
      }
    }
    up(p);
    frames(1);
  }

  void hold() {
    engine::Vec2 p = target();
    note("hold", p);
    down(p);
    frames(pick(30, 240));
    up(p);
    frames(1);
  }

  // A second finger's touch-down while the first is still down: the first ends unreleased.
  void double_down() {
    engine::Vec2 a = target(), b = target();
    note("second-down at " + point(b), a);
    down(a);
    frames(pick(1, 20));
    down(b);
    frames(1);
    up(b);
    frames(1);
  }

  void back() {
    note("back", {});
    if (!in_background_) d_.events().key_released(engine::kKeyBack);
    frames(1);
  }

  // To the background and back; no frame runs and no time passes meanwhile. Touches and
  // keys while away are lost, as on a phone.
  void background(const std::string& what) {
    note(what, {});
    ++counts_["background"];
    in_background_ = true;
    d_.application()->application_did_enter_background();
    if (chance(0.5)) {
      d_.events().key_released(engine::kKeyBack);  // dropped: the game is away (no delivery)
    }
    in_background_ = false;
    d_.application()->application_will_enter_foreground();
  }

  void wait(double seconds) {
    ++counts_["wait"];
    frames(static_cast<int>(std::lround(seconds / kFrame)));
  }

  // --- the touches ------------------------------------------------------------------------

  void down(engine::Vec2 p) {
    if (!in_background_) d_.events().touch_down(d_.convert_to_ui(p));
  }
  void move(engine::Vec2 p) {
    if (!in_background_) d_.events().touch_move(d_.convert_to_ui(p));
  }
  void up(engine::Vec2 p) {
    if (!in_background_) d_.events().touch_up(d_.convert_to_ui(p));
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      if (!d_.is_animating()) return;  // in the background: no frame, no time
      d_.step(kFrame);
      time_ = d_.time();
      ++frames_;
      if (o_.draw_every > 0 && frames_ % o_.draw_every == 0) d_.draw();
    }
  }

  // --- where to touch ---------------------------------------------------------------------

  // The centre of something the running screen shows (a button, a tool, a thumbnail, the
  // character), or now and then any point.
  engine::Vec2 target() {
    std::vector<engine::Vec2> spots;
    if (engine::Scene* s = d_.running_scene()) collect(*s, &spots);
    if (spots.empty() || chance(0.1)) return anywhere();
    return spots[pick(0, static_cast<int>(spots.size()) - 1)];
  }

  void collect(const engine::Node& n, std::vector<engine::Vec2>* spots) {
    if (!n.is_visible()) return;
    engine::Size cs = n.content_size();
    if (cs.width > 0 && cs.height > 0 && cs.width * cs.height < 0.8f * 768 * 1024) {
      engine::Rect box = n.world_bounding_box();
      engine::Vec2 c{box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2};
      if (c.x >= 0 && c.x <= 768 && c.y >= 0 && c.y <= 1024) spots->push_back(c);
    }
    for (const auto& child : n.children())
      collect(*child, spots);
  }

  engine::Vec2 anywhere() {
    // Mostly on the screen, sometimes just past its edges.
    return {static_cast<float>(uniform(-20, 788)), static_cast<float>(uniform(-20, 1044))};
  }

  // --- checks -----------------------------------------------------------------------------

  bool check() {
    if (time_ - watch_.changed_at > kStuckSeconds) {
      fail("stuck: no scene change for " + std::to_string(int(time_ - watch_.changed_at)) +
           " s in " + watch_.current);
      return false;
    }
    if (!watch_.input_on && time_ - watch_.off_since > kLockedSeconds) {
      fail("input switched off for " + std::to_string(int(time_ - watch_.off_since)) + " s in " +
           watch_.current);
      return false;
    }
    for (const auto& [text, n] : watch_.warnings)
      if (n > 1) {
        fail("a warning came " + std::to_string(n) + " times (once is enough): " + text);
        return false;
      }
    if (d_.scheduler().timer_count() > kMostTimers) {
      fail("timers pile up: " + std::to_string(d_.scheduler().timer_count()) + " armed");
      return false;
    }
    return true;
  }

  // --- bookkeeping ------------------------------------------------------------------------

  void note(const std::string& what, engine::Vec2 p) {
    ++moves_;
    std::string kind = what.substr(0, what.find(' '));
    ++counts_[kind];
    char line[256];
    std::snprintf(line, sizeof line, "%9.3f %-26s %s at %s", time_, watch_.current.c_str(),
                  what.c_str(), point(p).c_str());
    recent_.push_back(line);
    if (recent_.size() > 40) recent_.pop_front();
  }
  static std::string point(engine::Vec2 p) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "(%.1f, %.1f)", p.x, p.y);
    return buf;
  }
  static bool is_activity(const std::string& screen) {
    for (const Activity& a : kActivities)
      if (screen == a.screen) return true;
    return false;
  }
  bool chance(double p) { return uniform(0, 1) < p; }
  double uniform(double lo, double hi) { return std::uniform_real_distribution<>(lo, hi)(rng_); }
  int pick(int lo, int hi) { return std::uniform_int_distribution<>(lo, hi)(rng_); }

  const Options& o_;
  engine::Director& d_;
  Watch& watch_;
  std::mt19937 rng_;
  double time_ = 0;
  int frames_ = 0;
  long moves_ = 0;
  bool in_background_ = false;
  std::string entered_;
  double dwell_ = 60;
  size_t next_screen_ = 0;
  std::map<std::string, int> counts_;
  std::deque<std::string> recent_;
};

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!parse(argc, argv, &o)) {
    std::fprintf(stderr,
                 "usage: monkey_soak [--minutes N] [--seed N] [--assets DIR] [--draw-every "
                 "FRAMES] [--jump] [--max-rss-mib N]\n");
    return 2;
  }
  if (!o.seed_given) o.seed = std::random_device{}();
  std::printf("monkey: seed %u, %g game minutes (replay: %s)\n", o.seed, o.minutes,
              replay(o).c_str());
  std::fflush(stdout);

  char tmpl[] = "/tmp/salon_monkey_XXXXXX";
  if (!mkdtemp(tmpl)) return 1;
  const std::string data_dir = tmpl;
  int status = 0;
  {
    Watch watch;
    engine::Log log;
    log.set_echo(false);
    log.set_recorder(&watch);
    engine::FileStore store(data_dir + "/store.txt", salon_config().store_header, &log, &watch);
    std::unique_ptr<engine::RenderDevice> device =
        engine::create_headless_render_device(salon_config().design_size, log);
    // The window's audio, on SDL's dummy driver: hostile sounds cost here what they would
    // cost a player.
    std::string audio_error;
    std::unique_ptr<engine::AudioEngine> audio =
        engine::create_sdl_audio(log, o.assets, /*headless=*/true, &audio_error);
    if (!audio) {
      std::printf("monkey: no audio (%s); silent\n", audio_error.c_str());
      audio = std::make_unique<engine::SilentAudio>();
    }
    engine::HostMethodRegistry host;
    host.set_recorder(&watch);
    engine::Random random{o.seed};
    engine::Services s;
    s.device = device.get();
    s.audio = audio.get();
    s.store = &store;
    s.host = &host;
    s.log = &log;
    s.random = &random;
    s.recorder = &watch;
    s.assets_dir = o.assets;
    s.writable_dir = data_dir;
    reset_shared_state();
    engine::Director director(s);
    director.set_gl_view(std::make_unique<engine::GLView>("monkey", engine::Size{768, 1024}));
    Monkey monkey(o, director, watch);
    watch.now = monkey.clock();
    if (!engine::start_game(director, &pearlbox_main)) return 1;

    bool ok = monkey.play();
    monkey.summary();
    if (ok && o.minutes >= 20 && !o.jump) {
      auto missed = monkey.activities_missed();
      if (!missed.empty()) {
        std::string all;
        for (const auto& m : missed)
          all += " " + m;
        monkey.fail("activities never reached:" + all);
        ok = false;
      }
    }
    // Hostile art and sounds must not take the game past what a phone gives it.
    if (ok && o.max_rss_mib > 0 && peak_rss_mib() > o.max_rss_mib) {
      monkey.fail("peak resident memory " + std::to_string(peak_rss_mib()) + " MiB, more than " +
                  std::to_string(o.max_rss_mib));
      ok = false;
    }
    status = ok ? 0 : 1;
    if (ok) std::printf("monkey: passed, seed %u\n", o.seed);
  }
  std::filesystem::remove_all(data_dir);
  return status;
}
