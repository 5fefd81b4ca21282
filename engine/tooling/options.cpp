/*
 * Turns the command line and the environment into settings the front ends can use, and takes a
 * game through its launch. parse_options fills a LaunchOptions, which the resolve functions then
 * read: a folder given by flag wins, otherwise one is worked out from the environment or the
 * program's own place. Window sizes from the command line and from the last session pass through
 * the same parser, so they obey the same limits. Problems come back as text for the caller to
 * show, except in make_writable_dir and start_game, which print to stderr themselves.
 */
#include "engine/tooling/options.h"

#include "engine/core/application.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>

namespace engine {

namespace {

// from_chars accepts no sign or leading space and reports overflow, so "-1" and "4294967296" fail.
// Comparing ptr with the end refuses leftovers, as in "12x".
bool parse_uint32(const std::string& text, uint32_t* out) {
  uint32_t v = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (text.empty() || ec != std::errc() || ptr != text.data() + text.size()) return false;
  *out = v;
  return true;
}

}  // namespace

// Splits at the first x, so "800x600x2" fails on its second half, "600x2". The outputs are written
// only when both numbers pass.
bool parse_window_size(const std::string& text, int* w, int* h) {
  auto x = text.find('x');
  if (x == std::string::npos) return false;
  uint32_t a = 0, b = 0;
  if (!parse_uint32(text.substr(0, x), &a) || !parse_uint32(text.substr(x + 1), &b)) return false;
  if (a < 64 || b < 64 || a > 16384 || b > 16384) return false;
  *w = static_cast<int>(a);
  *h = static_cast<int>(b);
  return true;
}

// *width and *height come in holding the default size and keep it when nothing was kept or the
// text is unreadable. *warning ends up empty unless the kept size was refused or shrunk.
void restore_window_size(const std::string* kept, int usable_width, int usable_height, int* width,
                         int* height, std::string* warning) {
  warning->clear();
  if (!kept) return;
  std::string text = *kept;
  // A line end left on the kept text would make parse_window_size refuse it as leftover
  // characters.
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
    text.pop_back();
  int w = 0, h = 0;
  if (!parse_window_size(text, &w, &h)) {
    *warning = "the kept window size \"" + text.substr(0, 32) +
               "\" is not WIDTHxHEIGHT (64 to 16384 pixels): the window opens at " +
               std::to_string(*width) + "x" + std::to_string(*height);
    return;
  }
  // A usable size of zero or less skips the limit, and the kept size is taken as it is.
  if (usable_width > 0 && usable_height > 0 && (w > usable_width || h > usable_height)) {
    // One factor for both sides keeps the shape: 2000x1000 on a usable 1000x900 takes the smaller
    // of 0.5 and 0.9 and becomes 1000x500. The floor of 64 matches the parser's lower limit and
    // can bend the shape: 6400x64 on 3200x1000 becomes 3200x64, not 3200x32.
    const double fit = std::min(double(usable_width) / w, double(usable_height) / h);
    const int fitted_w = std::max(64, static_cast<int>(w * fit));
    const int fitted_h = std::max(64, static_cast<int>(h * fit));
    *warning = "the kept window size " + text + " is larger than the screen's " +
               std::to_string(usable_width) + "x" + std::to_string(usable_height) +
               ": the window opens at " + std::to_string(fitted_w) + "x" + std::to_string(fitted_h);
    w = fitted_w;
    h = fitted_h;
  }
  *width = w;
  *height = h;
}

namespace {

bool valid_language(const std::string& code) {
  if (code.size() != 2) return false;
  for (char c : code)
    if (c < 'a' || c > 'z') return false;
  return true;
}

}  // namespace

// A null function means the real environment is read; passing one lets a caller supply the
// variables. With LANG=fr_FR.UTF-8 alone the result is "fr"; adding LANGUAGE=de:en makes it "de".
std::string device_language_from_locale(const std::function<const char*(const char*)>& getenv) {
  auto look = [&](const char* name) -> std::string {
    const char* v = getenv ? getenv(name) : std::getenv(name);
    return v ? v : "";
  };
  std::string locale;
  // The first variable that is not empty wins, so an LC_ALL set to nothing does not hide LANG.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    locale = look(name);
    if (!locale.empty()) break;
  }
  // gettext's rule: $LANGUAGE's list counts only when the locale is not plain C.
  std::string language = look("LANGUAGE");
  if (!language.empty() && !locale.empty() && locale != "C" && locale != "POSIX")
    locale = language.substr(0, language.find(':'));
  // Cuts off country, encoding and variant, so "pt_BR.UTF-8" leaves "pt". Whatever is not two
  // letters then falls back to "en", which covers "C", "POSIX" and an empty locale.
  std::string code = locale.substr(0, locale.find_first_of("_.@-"));
  for (char& c : code)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return valid_language(code) ? code : "en";
}

// The flags are listed by hand, so one added to parse_options needs its own line here. Folder
// names and the default window size come from the GameConfig.
std::string usage_text(const GameConfig& game, const std::string& program) {
  const std::string window_size =
      std::to_string(game.window_width) + "x" + std::to_string(game.window_height);
  return "usage: " + program +
         " [--window WxH]                 play in a desktop window\n"
         "       " +
         program +
         " --headless --script FILE [options]  play a script with no display\n"
         "\n"
         "  --headless              run without a window, on a virtual 60 Hz clock\n"
         "  --script FILE           the script of touches to play (with --headless)\n"
         "  --trace FILE            write the JSON Lines trace there\n"
         "  --shots DIR             folder for `shot` pictures (default: the current one)\n"
         "  --data-dir DIR          writable folder (default: $XDG_DATA_HOME/" +
         game.data_folder +
         "\n"
         "                          or ~/.local/share/" +
         game.data_folder +
         ")\n"
         "  --assets DIR            assets folder (default: assets/ beside the program, else\n"
         "                          ../share/" +
         game.share_folder +
         "/assets from it, as installed)\n"
         "  --device-language CODE  the device's language, two letters (default: the\n"
         "                          locale's in the window, en headless)\n"
         "  --seed N                seed the random source, for repeatable runs\n"
         "  --host all              headless: every host method exists (calls are traced)\n"
         "  --demo                  the engine's demo scene instead of the game\n"
         "  --quiet                 headless: log lines go to the trace only\n"
         "  --window WxH            desktop window size in pixels (default: the size it had\n"
         "                          when it was last closed, else " +
         window_size +
         ")\n"
         "  --record FILE           window: write the session as a headless script there\n"
         "  --fps                   window: show the frame time and the draw calls\n"
         "  --no-hints              no guiding hints (the glow, the hand, the celebrations)\n"
         "  --version               the program's version\n"
         "  --help                  this text\n";
}

// Reads the arguments left to right into a local copy, then checks how the flags combine. *options
// is written only when the outcome is Run; *error is written only on Error.
ParseOutcome parse_options(const GameConfig& game, const std::vector<std::string>& args,
                           LaunchOptions* options, std::string* error) {
  LaunchOptions o;
  o.window_width = game.window_width;
  o.window_height = game.window_height;
  // Catches repeats in the loop and afterwards tells which flags were given, which the fields
  // cannot always show: --shots has a default, so its value alone does not say.
  std::set<std::string> seen;
  // --help and --version answer only a command line that is otherwise well formed.
  ParseOutcome asked = ParseOutcome::Run;
  auto fail = [&](const std::string& what) {
    *error = what;
    return ParseOutcome::Error;
  };
  // These two sets decide whether a flag takes a value. A new flag must be in one of them, or it
  // is refused as unknown before the chain of branches below sees it.
  const std::set<std::string> with_value = {
      "--script",          "--trace", "--shots", "--data-dir", "--assets",
      "--device-language", "--seed",  "--host",  "--window",   "--record"};
  const std::set<std::string> switches = {"--headless", "--demo",    "--quiet", "--help",
                                          "-h",         "--version", "--fps",   "--no-hints"};

  for (size_t i = 0; i < args.size(); ++i) {
    std::string flag = args[i];
    std::string value;
    bool inline_value = false;
    if (flag.rfind("--", 0) == 0) {
      // Only the first = splits, so a value may contain more of them: "--trace=a=b" gives the
      // value "a=b". A flag with one dash is not split, so "-h=1" is unknown.
      if (auto eq = flag.find('='); eq != std::string::npos) {
        value = flag.substr(eq + 1);
        flag = flag.substr(0, eq);
        inline_value = true;
      }
    }
    if (switches.count(flag)) {
      if (inline_value) return fail(flag + " takes no value");
      if (flag == "--help" || flag == "-h") asked = ParseOutcome::Help;
      // Help wins over version in either order, because version is taken only while nothing else
      // has been asked.
      if (flag == "--version" && asked == ParseOutcome::Run) asked = ParseOutcome::Version;
    } else if (with_value.count(flag)) {
      if (!inline_value) {
        if (i + 1 >= args.size()) return fail(flag + " needs a value");
        // Stepping i past the value keeps the loop from reading it as a flag.
        value = args[++i];
      }
      // Refusing an empty value in both forms lets an empty string in the options mean that the
      // flag was not given.
      if (value.empty()) return fail(flag + " needs a value");
    } else if (flag.rfind("-", 0) == 0) {
      return fail("unknown flag " + flag);
    } else {
      return fail("unexpected argument \"" + flag + "\" (flags start with --)");
    }
    // The name is stored without its inline value, so "--seed 1 --seed=2" counts as a repeat.
    if (!seen.insert(flag).second) return fail(flag + " is given twice");

    if (flag == "--headless") {
      o.headless = true;
    } else if (flag == "--demo") {
      o.demo = true;
    } else if (flag == "--quiet") {
      o.quiet = true;
    } else if (flag == "--fps") {
      o.fps = true;
    } else if (flag == "--no-hints") {
      o.hints = false;
    } else if (flag == "--record") {
      o.record = value;
    } else if (flag == "--script") {
      o.script = value;
    } else if (flag == "--trace") {
      o.trace = value;
    } else if (flag == "--shots") {
      o.shots = value;
    } else if (flag == "--data-dir") {
      o.data_dir = value;
    } else if (flag == "--assets") {
      o.assets = value;
    } else if (flag == "--device-language") {
      if (!valid_language(value))
        return fail("--device-language needs a two-letter code such as en or fr, got \"" + value +
                    "\"");
      o.device_language = value;
      o.device_language_given = true;
    } else if (flag == "--seed") {
      uint32_t seed = 0;
      if (!parse_uint32(value, &seed))
        return fail("--seed needs a whole number from 0 to 4294967295, got \"" + value + "\"");
      // The optional keeps a given seed of 0 apart from no seed at all.
      o.seed = seed;
    } else if (flag == "--host") {
      if (value != "all") return fail("--host takes only \"all\", got \"" + value + "\"");
      o.host_all = true;
    } else if (flag == "--window") {
      if (!parse_window_size(value, &o.window_width, &o.window_height))
        return fail("--window needs WIDTHxHEIGHT in pixels (64 to 16384), such as " +
                    std::to_string(game.window_width) + "x" + std::to_string(game.window_height) +
                    ", got \"" + value + "\"");
      o.window_given = true;
    }
  }

  // Comes before the combination checks, so "--quiet --version" gives the version although --quiet
  // otherwise needs --headless.
  if (asked != ParseOutcome::Run) return asked;
  for (const char* f : {"--script", "--shots", "--host", "--quiet"})
    if (seen.count(f) && !o.headless) return fail(std::string(f) + " needs --headless");
  if (o.headless && o.script.empty()) return fail("--headless needs --script FILE");
  for (const char* f : {"--window", "--record", "--fps"})
    if (seen.count(f) && o.headless)
      return fail(std::string(f) + " is for the desktop window, not --headless");
  *options = o;
  return ParseOutcome::Run;
}

// Follows Linux's link to the running executable, so the answer does not depend on the current
// directory or on how the program was called. If the link cannot be read, it is ".".
std::string program_dir() {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec || exe.empty()) return ".";
  return exe.parent_path().string();
}

// Tries the flag, then an absolute $XDG_DATA_HOME, then the home folder, then the current
// directory. The game's folder name is added to all but the flag's path, which is used exactly as
// given.
std::string resolve_data_dir(const GameConfig& game, const LaunchOptions& options) {
  if (!options.data_dir.empty()) return options.data_dir;
  // XDG: a relative $XDG_DATA_HOME is invalid and is ignored.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && xdg[0] == '/') return std::string(xdg) + "/" + game.data_folder;
  const char* home = std::getenv("HOME");
  std::string base = home && home[0] ? home : "";
  if (base.empty()) {
    // With HOME unset or empty, the home folder comes from the system's user database.
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) base = pw->pw_dir;
  }
  if (base.empty()) return "./.local/share/" + game.data_folder;
  return base + "/.local/share/" + game.data_folder;
}

bool make_writable_dir(const std::string& program, const std::string& dir) {
  std::error_code ec;
  // A directory that already exists is no error here, so later runs pass as the first one did.
  std::filesystem::create_directories(dir, ec);
  if (ec || !std::filesystem::is_directory(dir)) {
    std::fprintf(stderr, "%s: cannot make the writable directory %s: %s\n", program.c_str(),
                 dir.c_str(), ec ? ec.message().c_str() : "not a directory");
    return false;
  }
  return true;
}

// The hook has to call set_application, as demo_main does, since all that follows goes through
// that object. A false return means the reason has already been printed.
bool start_game(Director& director, StartHook hook) {
  hook(director);
  Application* app = director.application();
  if (!app) {
    std::fprintf(stderr, "%s: the start hook made no application (set_application)\n",
                 director.game().program.c_str());
    return false;
  }
  // Has to precede the launch call, which may create the view, as the demo's application does.
  app->init_gl_context_attrs();
  if (!app->application_did_finish_launching()) {
    std::fprintf(stderr, "%s: the application did not finish launching\n",
                 director.game().program.c_str());
    return false;
  }
  return true;
}

std::string resolve_assets_dir(const GameConfig& game, const LaunchOptions& options) {
  if (!options.assets.empty()) return options.assets;
  return resource_dir(program_dir(), game.share_folder) + "/assets";
}

// Looks for an assets folder beside the program first, then in the installed layout: a program in
// /opt/game/bin is matched with /opt/game/share/ plus the share folder's name. The returned folder
// is the one that holds assets, not assets itself. When neither exists the program's folder comes
// back, so a result is no proof that assets were found.
std::string resource_dir(const std::string& program_dir, const std::string& share_folder) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // Passing ec makes a path that cannot be examined count as no directory instead of throwing.
  if (fs::is_directory(fs::path(program_dir) / "assets", ec)) return program_dir;
  // The share folder's name is the package's (the game's packaging installs there).
  fs::path share = fs::path(program_dir).parent_path() / "share" / share_folder;
  if (fs::is_directory(share / "assets", ec)) return share.lexically_normal().string();
  return program_dir;
}

// Relies on resource_dir returning program_dir unchanged unless it settles on the share folder.
// Assets beside the program therefore give false even when the share folder exists too.
bool runs_installed(const std::string& program_dir, const std::string& share_folder) {
  return resource_dir(program_dir, share_folder) != program_dir;
}

}  // namespace engine
