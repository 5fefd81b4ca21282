// The salon program's flags: what each sets, and the clear refusal of bad ones.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>

#include "engine/tooling/options.h"

using engine::LaunchOptions;
using engine::ParseOutcome;

namespace {

// The salon's own names and window size, as its application gives them.
engine::GameConfig salon() {
  // Later tests rest on these values: 576x768 is the window expected when no flag or kept size
  // says otherwise, and data_folder, spelled with an underscore, is the last part of the expected
  // writable directory.
  engine::GameConfig c;
  c.title = "Pearlbox Salon";
  c.design_size = {768, 1024};
  c.data_folder = "pearlbox_salon";
  c.share_folder = "pearlbox-salon";
  c.window_width = 576;
  c.window_height = 768;
  return c;
}

ParseOutcome parse(const std::vector<std::string>& args, LaunchOptions* o, std::string* error) {
  return engine::parse_options(salon(), args, o, error);
}

TEST(OptionsTest, NoFlagsIsTheDesktopGame) {
  LaunchOptions o;
  std::string error;
  ASSERT_EQ(parse({}, &o, &error), ParseOutcome::Run);
  EXPECT_FALSE(o.headless);
  EXPECT_FALSE(o.demo);
  EXPECT_EQ(o.window_width, 576);
  EXPECT_EQ(o.window_height, 768);
  EXPECT_EQ(o.device_language, "en");
  EXPECT_FALSE(o.seed.has_value());
}

TEST(OptionsTest, TheWindowWritesATraceToo) {
  LaunchOptions o;
  std::string error;
  // --trace is accepted here without --headless, whereas --script and --quiet are refused without
  // it.
  ASSERT_EQ(parse({"--trace", "t.jsonl", "--window", "600x800"}, &o, &error), ParseOutcome::Run)
      << error;
  EXPECT_FALSE(o.headless);
  EXPECT_EQ(o.trace, "t.jsonl");
  EXPECT_EQ(o.window_width, 600);
}

TEST(OptionsTest, EveryHeadlessFlag) {
  LaunchOptions o;
  std::string error;
  // The seed 4294967295 is 2^32 - 1, the largest accepted; the refusal table below tries
  // 4294967296, one more, and expects an error.
  ASSERT_EQ(parse({"--headless", "--script", "s.script", "--trace", "t.jsonl", "--shots", "shots",
                   "--data-dir", "data", "--assets", "art", "--device-language", "fr", "--seed",
                   "4294967295", "--host", "all", "--demo", "--quiet"},
                  &o, &error),
            ParseOutcome::Run)
      << error;
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.script, "s.script");
  EXPECT_EQ(o.trace, "t.jsonl");
  EXPECT_EQ(o.shots, "shots");
  EXPECT_EQ(o.data_dir, "data");
  EXPECT_EQ(o.assets, "art");
  EXPECT_EQ(o.device_language, "fr");
  EXPECT_EQ(o.seed, 4294967295u);
  EXPECT_TRUE(o.host_all);
  EXPECT_TRUE(o.demo);
  EXPECT_TRUE(o.quiet);
}

TEST(OptionsTest, ValuesMayFollowAnEqualsSign) {
  LaunchOptions o;
  std::string error;
  // The arguments arrive already separated, so the space in "a b.script" belongs to the value and
  // must not end it.
  ASSERT_EQ(parse({"--headless", "--script=a b.script", "--seed=7"}, &o, &error), ParseOutcome::Run)
      << error;
  EXPECT_EQ(o.script, "a b.script");
  EXPECT_EQ(o.seed, 7u);
}

TEST(OptionsTest, DesktopWindowSize) {
  LaunchOptions o;
  std::string error;
  ASSERT_EQ(parse({"--window", "600x800", "--demo"}, &o, &error), ParseOutcome::Run) << error;
  EXPECT_EQ(o.window_width, 600);
  EXPECT_EQ(o.window_height, 800);
}

TEST(OptionsTest, Help) {
  LaunchOptions o;
  std::string error;
  EXPECT_EQ(parse({"--help"}, &o, &error), ParseOutcome::Help);
  // --headless alone is an error for want of --script, yet with -h it gives Help: asking for help
  // lifts that requirement, though not the checks on each flag and value.
  EXPECT_EQ(parse({"--headless", "-h"}, &o, &error), ParseOutcome::Help);
  // When both are given, help wins over the version.
  EXPECT_EQ(parse({"-h", "--version"}, &o, &error), ParseOutcome::Help);
  auto text = engine::usage_text(salon(), "salon");
  for (const char* flag : {"--headless", "--script", "--trace", "--shots", "--data-dir", "--assets",
                           "--device-language", "--seed", "--host", "--demo", "--window"})
    EXPECT_NE(text.find(flag), std::string::npos) << flag;
}

TEST(OptionsTest, RejectsBadFlagsClearly) {
  struct Case {
    std::vector<std::string> args;
    std::string says;
  };
  // Each entry pairs a command line with a part of the message it must produce. An empty value, as
  // in "--script=", counts as no value, and a flag given twice is refused instead of the last one
  // winning. The desktop-only flags are tried with a complete headless line, so that the missing
  // script cannot be the reason for the refusal.
  const std::vector<Case> cases = {
      {{"--bogus"}, "unknown flag --bogus"},
      {{"-x"}, "unknown flag -x"},
      {{"stray"}, "unexpected argument \"stray\""},
      {{"--headless"}, "--headless needs --script FILE"},
      {{"--script", "s"}, "--script needs --headless"},
      {{"--quiet"}, "--quiet needs --headless"},
      {{"--headless", "--script"}, "--script needs a value"},
      {{"--headless", "--script="}, "--script needs a value"},
      {{"--headless", "--script", "a", "--script", "b"}, "--script is given twice"},
      {{"--headless", "--script", "s", "--seed", "-1"}, "--seed needs a whole number"},
      {{"--headless", "--script", "s", "--seed", "12ab"}, "--seed needs a whole number"},
      {{"--headless", "--script", "s", "--seed", "4294967296"}, "--seed needs a whole number"},
      {{"--headless", "--script", "s", "--host", "some"}, "--host takes only \"all\""},
      {{"--headless", "--script", "s", "--device-language", "english"}, "two-letter code"},
      {{"--headless", "--script", "s", "--device-language", "FR"}, "two-letter code"},
      {{"--window", "600"}, "--window needs WIDTHxHEIGHT"},
      {{"--window", "0x800"}, "--window needs WIDTHxHEIGHT"},
      {{"--window", "600x800x2"}, "--window needs WIDTHxHEIGHT"},
      {{"--headless", "--script", "s", "--window", "600x800"}, "--window is for the desktop"},
      {{"--headless", "--script", "s", "--record", "r"}, "--record is for the desktop window"},
      {{"--headless", "--script", "s", "--fps"}, "--fps is for the desktop window"},
      {{"--record"}, "--record needs a value"},
      {{"--fps=1"}, "--fps takes no value"},
      {{"--demo=yes"}, "--demo takes no value"},
      // --help and --version do not make the rest of the line acceptable.
      {{"--version", "--bogus"}, "unknown flag --bogus"},
      {{"--help", "--help"}, "--help is given twice"},
      {{"--version", "--version"}, "--version is given twice"},
      {{"-h", "stray"}, "unexpected argument \"stray\""},
      {{"--help", "--seed", "x"}, "--seed needs a whole number"},
      {{"--version", "--script"}, "--script needs a value"},
  };
  for (const auto& c : cases) {
    LaunchOptions o;
    // A marker to show that nothing is written before the whole line is accepted. In "--headless
    // --script a --script b" the value "a" is good by itself and the mistake comes after it, yet
    // script must still read "untouched".
    o.script = "untouched";
    std::string error;
    EXPECT_EQ(parse(c.args, &o, &error), ParseOutcome::Error) << c.says;
    EXPECT_NE(error.find(c.says), std::string::npos) << "wanted: " << c.says << "\ngot: " << error;
    EXPECT_EQ(o.script, "untouched") << "options are left alone on error";
  }
}

TEST(OptionsTest, TheWindowsOwnFlags) {
  LaunchOptions o;
  std::string error;
  ASSERT_EQ(parse({"--record", "s.script", "--fps", "--device-language", "de"}, &o, &error),
            ParseOutcome::Run)
      << error;
  EXPECT_EQ(o.record, "s.script");
  EXPECT_TRUE(o.fps);
  // A language flag sets its own "given" mark, so a caller can tell a chosen language from the
  // default "en". No --window was passed, so window_given stays false although the size fields
  // hold the default.
  EXPECT_TRUE(o.device_language_given);
  EXPECT_FALSE(o.window_given);
  EXPECT_EQ(parse({"--version"}, &o, &error), ParseOutcome::Version);
}

// The guiding hints are on unless --no-hints, in the window and headless alike.
TEST(OptionsTest, HintsAreOnUnlessNoHints) {
  LaunchOptions o;
  std::string error;
  ASSERT_EQ(parse({}, &o, &error), ParseOutcome::Run);
  EXPECT_TRUE(o.hints);
  ASSERT_EQ(parse({"--no-hints"}, &o, &error), ParseOutcome::Run) << error;
  EXPECT_FALSE(o.hints);
  EXPECT_FALSE(o.headless);
  // --no-hints is accepted on both sides, so it is tried with a complete headless line as well as
  // alone.
  ASSERT_EQ(parse({"--headless", "--script", "s", "--no-hints"}, &o, &error), ParseOutcome::Run)
      << error;
  EXPECT_FALSE(o.hints);
  EXPECT_TRUE(o.headless);
  EXPECT_NE(engine::usage_text(salon(), "salon").find("--no-hints"), std::string::npos);
  const std::vector<std::pair<std::vector<std::string>, std::string>> bad = {
      {{"--no-hints=yes"}, "--no-hints takes no value"},
      {{"--no-hints", "--no-hints"}, "--no-hints is given twice"},
  };
  for (const auto& [args, says] : bad) {
    EXPECT_EQ(parse(args, &o, &error), ParseOutcome::Error) << says;
    EXPECT_NE(error.find(says), std::string::npos) << error;
  }
}

TEST(OptionsTest, TheDeviceLanguageComesFromTheLocale) {
  struct Case {
    std::map<std::string, std::string> env;
    const char* language;
  };
  // The cases fix the order of precedence: LC_ALL beats LC_MESSAGES, which beats LANG, and the
  // first entry of LANGUAGE beats LANG unless the locale is C. From the chosen value the language
  // part is taken in lower case, so "PT_br" gives "pt". A part that is not two letters, such as
  // "klingon" or "f1", falls back to "en".
  const Case cases[] = {
      {{{"LANG", "fr"}}, "fr"},
      {{{"LANG", "fr_FR.UTF-8"}}, "fr"},
      {{{"LANG", "de_DE@euro"}}, "de"},
      {{{"LANG", "PT_br"}}, "pt"},
      {{{"LANG", "fr_FR.UTF-8"}, {"LC_MESSAGES", "ja_JP.UTF-8"}}, "ja"},
      {{{"LANG", "fr_FR.UTF-8"}, {"LC_MESSAGES", "ja_JP.UTF-8"}, {"LC_ALL", "ru_RU.UTF-8"}}, "ru"},
      {{{"LANG", "fr_FR.UTF-8"}, {"LANGUAGE", "it:en"}}, "it"},
      // gettext's rule: the language list does not count under the C locale.
      {{{"LANG", "C"}, {"LANGUAGE", "it:en"}}, "en"},
      {{{"LANG", "C.UTF-8"}}, "en"},
      {{{"LANG", "POSIX"}}, "en"},
      {{{"LANG", ""}}, "en"},
      {{}, "en"},
      {{{"LANG", "klingon"}}, "en"},
      {{{"LANG", "f1"}}, "en"},
  };
  for (const Case& c : cases) {
    // Stands in for getenv, so the cases do not depend on the machine's own locale. An absent name
    // gives null while LANG="" gives an empty string, and both must end in "en". The returned
    // pointer refers into c.env, which outlives the call.
    auto lookup = [&c](const char* name) -> const char* {
      auto it = c.env.find(name);
      return it == c.env.end() ? nullptr : it->second.c_str();
    };
    std::string shown;
    for (const auto& [k, v] : c.env)
      shown += k + "=" + v + " ";
    EXPECT_EQ(engine::device_language_from_locale(lookup), c.language) << shown;
  }
}

TEST(OptionsTest, AWindowSizeIsWidthByHeightWithinBounds) {
  int w = 0, h = 0;
  EXPECT_TRUE(engine::parse_window_size("600x800", &w, &h));
  EXPECT_EQ(w, 600);
  EXPECT_EQ(h, 800);
  // The sides are bounded at 64 and 16384: 63 and 16385 are each one step outside, while the next
  // test accepts 16384x64. "6OOx800" has the letter O in place of zeros, and the last entry begins
  // with a space; both must be refused, not read in part.
  for (const char* bad : {"", "600", "600x", "x800", "63x800", "600x16385", "-1x5", "6OOx800",
                          "600x800x2", " 600x800"})
    EXPECT_FALSE(engine::parse_window_size(bad, &w, &h)) << bad;
}

TEST(OptionsTest, AKeptWindowSizeIsFittedToTheScreen) {
  struct Case {
    const char* kept;  // null: no window.txt
    int usable_w, usable_h;
    int want_w, want_h;
    const char* warning;  // part of it; "" for none
  };
  // A size too big for the screen is scaled by the smaller of the two ratios, keeping its shape.
  // For 1200x1600 on 800x900 these are 0.667 and 0.5625, so 0.5625 gives 675x900. For 16384x64 on
  // 1920x1080 the ratio is about 0.117, which would make the height 7.5, so it is held at the
  // minimum of 64. An exact fit, 800x900, is left alone without a warning, and a line ending after
  // the size is accepted.
  const Case cases[] = {
      {nullptr, 800, 900, 576, 768, ""},
      {"600x800\n", 800, 900, 600, 800, ""},
      {"800x900", 800, 900, 800, 900, ""},
      {"16384x16384", 800, 900, 800, 800, "larger than the screen's 800x900"},
      {"1200x1600\r\n", 800, 900, 675, 900, "the window opens at 675x900"},
      {"16384x64", 1920, 1080, 1920, 64, "opens at 1920x64"},
      {"16384x16384", 0, 0, 16384, 16384, ""},  // the screen not known
      {"garbage", 800, 900, 576, 768, "\"garbage\" is not WIDTHxHEIGHT"},
      {"", 800, 900, 576, 768, "is not WIDTHxHEIGHT"},
      {"99999x99999", 800, 900, 576, 768, "is not WIDTHxHEIGHT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kept ? c.kept : "(none)");
    // The size passed in is the fallback: it must still be there afterwards when nothing was kept
    // or the text is malformed.
    int w = 576, h = 768;
    // Starts non-empty so that the cases without a warning prove that the call clears the string.
    std::string warning = "stale";
    std::string kept = c.kept ? c.kept : "";
    // A null pointer means no kept size and passes silently; an empty string means a kept text
    // with nothing in it, which brings a warning.
    engine::restore_window_size(c.kept ? &kept : nullptr, c.usable_w, c.usable_h, &w, &h, &warning);
    EXPECT_EQ(w, c.want_w);
    EXPECT_EQ(h, c.want_h);
    // An empty expectation needs its own branch: find("") succeeds on any string, so the search
    // below would let an unwanted warning through.
    if (*c.warning == 0)
      EXPECT_EQ(warning, "");
    else
      EXPECT_NE(warning.find(c.warning), std::string::npos) << warning;
  }
}

}  // namespace

namespace {

// Sets or clears environment variables for one test and puts them back afterwards.
class EnvGuard {
 public:
  // Saves the present value before changing it, as a copy, since the pointer from getenv may not
  // survive the setenv that follows. A null value clears the variable.
  void set(const char* name, const char* value) {
    const char* old = std::getenv(name);
    saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  // Goes backwards so that the oldest value is written last. If a variable holding 1 is set to 2
  // and then 3, the saved values are 1 and 2; undoing them as 2, then 1, leaves the 1 it began
  // with.
  ~EnvGuard() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->second)
        setenv(it->first.c_str(), it->second->c_str(), 1);
      else
        unsetenv(it->first.c_str());
    }
  }

 private:
  // In order of the calls to set(). No value means the variable was not set, which differs from
  // its being set to an empty string.
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST(OptionsTest, WritableDirectoryFollowsXdg) {
  struct Case {
    const char* xdg;
    const char* home;
    const char* flag;
    std::string want;
  };
  // An empty or relative XDG_DATA_HOME counts as unset, as the XDG rules ask, and the path under
  // HOME is used. The program's data folder is added to either base, but a directory given by flag
  // is taken exactly as it stands.
  const std::vector<Case> cases = {
      {"/xdg", "/home/p", "", "/xdg/pearlbox_salon"},
      {nullptr, "/home/p", "", "/home/p/.local/share/pearlbox_salon"},
      {"", "/home/p", "", "/home/p/.local/share/pearlbox_salon"},
      {"relative/dir", "/home/p", "", "/home/p/.local/share/pearlbox_salon"},
      {"/xdg", "/home/p", "/given", "/given"},
  };
  for (const auto& c : cases) {
    // Made inside the loop, so each case's variables are put back before the next one saves and
    // sets its own.
    EnvGuard env;
    env.set("XDG_DATA_HOME", c.xdg);
    env.set("HOME", c.home);
    LaunchOptions o;
    o.data_dir = c.flag;
    EXPECT_EQ(engine::resolve_data_dir(salon(), o), c.want) << (c.xdg ? c.xdg : "(unset)");
  }
}

TEST(OptionsTest, AssetsDefaultToTheProgramsFolder) {
  LaunchOptions o;
  EXPECT_EQ(engine::resolve_assets_dir(salon(), o), engine::program_dir() + "/assets");
  // The check above has program_dir() on both sides and would hold whatever it returned; this one
  // makes sure that it found a real folder and not just ".".
  EXPECT_NE(engine::program_dir(), ".");
  o.assets = "/art";
  EXPECT_EQ(engine::resolve_assets_dir(salon(), o), "/art");
}

}  // namespace
