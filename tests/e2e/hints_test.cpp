// The guiding hints, seen from outside: every road plays to the same trace, record for record,
// with hints and with --no-hints; at a spa's start the live icon's corner of the panel changes
// within half a second with hints and not without; after 3 s without a touch a hand moves over
// the scene; each spa's end shows its celebration for about 1.5 s, under the overlay's buttons.
#include <filesystem>
#include <sstream>

#include "e2e_support.h"
#include "picture.h"

namespace fs = std::filesystem;

namespace e2e {
namespace {

const fs::path kSource = fs::path(E2E_SCRIPTS_DIR) / ".." / ".." / "..";

// A box of the design space (origin bottom left).
struct Box {
  float x0, y0, x1, y1;
};

// The share of the box's pixels that differ between two shots of the design space.
double share_differing(const Picture& a, const Picture& b, Box box) {
  if (a.width != b.width || a.height != b.height || a.width == 0) return -1;
  const int px0 = static_cast<int>(box.x0 * a.width / 768);
  const int px1 = static_cast<int>(box.x1 * a.width / 768);
  const int py0 = a.height - 1 - static_cast<int>(box.y1 * a.height / 1024);
  const int py1 = a.height - 1 - static_cast<int>(box.y0 * a.height / 1024);
  int differ = 0, all = 0;
  for (int y = std::max(py0, 0); y <= std::min(py1, a.height - 1); ++y)
    for (int x = std::max(px0, 0); x <= std::min(px1, a.width - 1); ++x) {
      const size_t i = (static_cast<size_t>(y) * a.width + x) * 4;
      ++all;
      differ += a.rgba[i] != b.rgba[i] || a.rgba[i + 1] != b.rgba[i + 1] ||
                a.rgba[i + 2] != b.rgba[i + 2];
    }
  return all ? static_cast<double>(differ) / all : -1;
}

class HintsTest : public SalonTest {
 protected:
  // One run in its own folder (its own store, so each run is a first launch).
  RunResult run(const std::string& script_path, const std::string& tag, bool hints) {
    const std::string trace = path(tag + ".jsonl");
    std::vector<std::string> args = {"--headless", "--script", script_path,  "--trace",
                                     trace,        "--seed",   "3",          "--host",
                                     "all",        "--quiet",  "--data-dir", path(tag + "-data"),
                                     "--shots",    shots(tag)};
    if (!hints) args.push_back("--no-hints");
    RunResult r = run_program(args);
    if (fs::exists(trace)) r.trace = Trace::read(trace, &r.trace_error);
    return r;
  }
  RunResult run_text(const std::string& script, const std::string& tag, bool hints) {
    const std::string file = path(tag + ".script");
    write_file(file, script);
    return run(file, tag, hints);
  }
  std::string shots(const std::string& tag) const { return path(tag + "-shots"); }
  Picture shot(const std::string& tag, const std::string& file) const {
    return Picture::read(shots(tag) + "/" + file);
  }
};

// Two traces equal record for record; on failure, the first record that differs.
void expect_same_trace(const RunResult& a, const RunResult& b) {
  ASSERT_EQ(a.exit_code, 0) << a.err;
  ASSERT_EQ(b.exit_code, 0) << b.err;
  ASSERT_TRUE(a.trace_error.empty()) << a.trace_error;
  ASSERT_TRUE(b.trace_error.empty()) << b.trace_error;
  ASSERT_GT(a.trace.size(), 10u);
  const size_t n = std::min(a.trace.size(), b.trace.size());
  for (size_t i = 0; i < n; ++i)
    ASSERT_EQ(a.trace.records()[i], b.trace.records()[i]) << "record " << i;
  EXPECT_EQ(a.trace.size(), b.trace.size());
}

// Every game script of the e2e tests and the tour, each its own case.
std::vector<std::string> road_scripts() {
  std::vector<std::string> out;
  for (const fs::directory_entry& e : fs::directory_iterator(E2E_SCRIPTS_DIR)) {
    const std::string name = e.path().filename().string();
    if (e.path().extension() != ".script" || name.rfind("demo_", 0) == 0 ||
        name == "malformed.script")
      continue;
    out.push_back(e.path().string());
  }
  std::sort(out.begin(), out.end());
  out.push_back((kSource / "docs" / "tour.script").lexically_normal().string());
  return out;
}

class SameTraceTest : public HintsTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(SameTraceTest, WithAndWithoutHints) {
  expect_same_trace(run(GetParam(), "on", true), run(GetParam(), "off", false));
}

INSTANTIATE_TEST_SUITE_P(EveryRoad, SameTraceTest, ::testing::ValuesIn(road_scripts()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           std::string name = fs::path(info.param).stem().string();
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

// From the main menu into a spa by its hub tile; the screen is made 1 s after the tap.
std::string into_spa(const std::string& tile) {
  return "wait 5\ntap 650.74 495.04\nwait 0.5\ntap " + tile + "\nwait 1\n";
}

struct Spa {
  const char* name;
  const char* tile;
  Box live_icon;  // round the first tool's icon on the panel
};
const Spa kSpas[] = {
    {"face", "383 806.52", {58, 90, 258, 300}},
    {"hair", "151.38 801.52", {58, 140, 258, 340}},
    {"nail", "151.38 513", {58, 140, 258, 340}},
};

TEST_F(HintsTest, AtASpasStartTheLiveIconsCornerChangesWithinHalfASecondOnlyWithHints) {
  for (const Spa& spa : kSpas) {
    SCOPED_TRACE(spa.name);
    const std::string script = into_spa(spa.tile) + "wait 0.1\nshot a.png\nwait 0.3\nshot b.png\n";
    const std::string on = std::string(spa.name) + "-on", off = std::string(spa.name) + "-off";
    ASSERT_EQ(run_text(script, on, true).exit_code, 0);
    ASSERT_EQ(run_text(script, off, false).exit_code, 0);
    EXPECT_GT(share_differing(shot(on, "a.png"), shot(on, "b.png"), spa.live_icon), 0.05);
    EXPECT_EQ(share_differing(shot(off, "a.png"), shot(off, "b.png"), {0, 0, 768, 1024}), 0)
        << "without hints the start stands still";
    // Elsewhere the two runs draw the same screen.
    EXPECT_EQ(share_differing(shot(on, "a.png"), shot(off, "a.png"), {0, 420, 768, 1024}), 0);
  }
}

TEST_F(HintsTest, AfterThreeSecondsWithoutATouchAHandMovesOverTheScene) {
  // The face spa's scene, above the panel: nothing moves there without hints.
  const Box scene{0, 330, 768, 900};
  const std::string script = into_spa("383 806.52") +
                             "wait 2.5\nshot before.png\nwait 1.3\nshot a.png\nwait 0.4\n"
                             "shot b.png\ntap 700 600\nwait 0.1\nshot touched.png\n";
  ASSERT_EQ(run_text(script, "on", true).exit_code, 0);
  ASSERT_EQ(run_text(script, "off", false).exit_code, 0);
  EXPECT_EQ(share_differing(shot("on", "before.png"), shot("off", "before.png"), scene), 0)
      << "no hand before 3 s";
  EXPECT_GT(share_differing(shot("on", "a.png"), shot("off", "a.png"), scene), 0.005);
  EXPECT_GT(share_differing(shot("on", "a.png"), shot("on", "b.png"), scene), 0.005)
      << "the hand moves";
  EXPECT_EQ(share_differing(shot("off", "a.png"), shot("off", "b.png"), scene), 0);
  EXPECT_EQ(share_differing(shot("on", "touched.png"), shot("off", "touched.png"), scene), 0)
      << "a touch sends the hand away";
}

// The tour shoots each spa's end half a second in, and again once the celebration is over.
TEST_F(HintsTest, EachSpaEndsWithACelebrationUnderTheOverlaysButtons) {
  const std::string tour = (kSource / "docs" / "tour.script").string();
  ASSERT_EQ(run(tour, "on", true).exit_code, 0);
  ASSERT_EQ(run(tour, "off", false).exit_code, 0);
  const Box badge{304, 514, 464, 674};   // round the middle of the scene
  const Box overlay{0, 900, 768, 1024};  // the overlay's row of buttons
  for (const char* spa : {"face", "hair", "nail"}) {
    SCOPED_TRACE(spa);
    const std::string during = std::string(spa) + "-spa-celebration.png";
    const std::string after = std::string(spa) + "-spa-end.png";
    EXPECT_GT(share_differing(shot("on", during), shot("off", during), badge), 0.5);
    EXPECT_EQ(share_differing(shot("on", during), shot("off", during), overlay), 0);
    EXPECT_EQ(share_differing(shot("on", after), shot("off", after), badge), 0) << "over by then";
  }
  // The hand and the glow are in the tour's shots too.
  EXPECT_GT(share_differing(shot("on", "face-spa-hand.png"), shot("off", "face-spa-hand.png"),
                            {0, 330, 768, 900}),
            0.005);
  EXPECT_GT(share_differing(shot("on", "face-spa-start.png"), shot("off", "face-spa-start.png"),
                            kSpas[0].live_icon),
            0.05);
}

}  // namespace
}  // namespace e2e
