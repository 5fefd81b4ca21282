// A desktop run with no display plays the headless tour (docs/tour.script, copied beside the
// program) instead of failing: launch, splash, main menu, hub and back.
#include <filesystem>

#include "e2e_support.h"

namespace fs = std::filesystem;

namespace e2e {
namespace {

TEST(TourTest, NoDisplayPlaysTheHeadlessTour) {
  fs::path program_dir = fs::path(SALON_PROGRAM).parent_path();
  fs::remove_all(program_dir / "tour-shots");
  RunResult r = run_program({}, {"DISPLAY", "WAYLAND_DISPLAY"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.err.find("no display"), std::string::npos) << r.err;
  for (const char* shot :
       {"tour-1-splash.png", "tour-2-main-menu.png", "tour-3-hub.png", "tour-4-main-menu.png"}) {
    int w = 0, h = 0;
    EXPECT_TRUE(png_size((program_dir / "tour-shots" / shot).string(), &w, &h)) << shot;
    EXPECT_EQ(w, 768) << shot;
    EXPECT_EQ(h, 1024) << shot;
  }
}

}  // namespace
}  // namespace e2e
