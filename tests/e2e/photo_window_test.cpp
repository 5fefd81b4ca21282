// The photo view's camera in the real desktop window, played with the mouse through xdotool
// on a private display: the picture is drawn on the window's own renderer, taken from its
// target over the frames that write the file and shown in the popup. It must be the picture
// the headless game takes in the same moment.
#include <cstdlib>
#include <string>

#include "e2e_support.h"
#include "picture.h"
#include "window_session.h"

namespace e2e {
namespace {

class PhotoWindow : public WindowTestBase {};

// The share of pixels of `a` within `tolerance` per channel of the same pixel of `b`.
double share_alike(const Picture& a, const Picture& b, int tolerance) {
  if (a.width != b.width || a.height != b.height || a.rgba.empty()) return 0;
  size_t alike = 0;
  for (size_t i = 0; i + 3 < a.rgba.size(); i += 4) {
    bool near = true;
    for (int k = 0; k < 4; ++k)
      near = near && std::abs(a.rgba[i + k] - b.rgba[i + k]) <= tolerance;
    alike += near;
  }
  return double(alike) / double(a.rgba.size() / 4);
}

TEST_F(PhotoWindow, TheCameraSavesThePictureTheHeadlessGameTakes) {
  constexpr int kW = 384, kH = 512;  // the design space at half size
  const std::string shot = path("last-frame.png");
  set_window_size(kW, kH);
  launch({"--window", std::to_string(kW) + "x" + std::to_string(kH)}, {"SALON_SCREENSHOT=" + shot});
  wait(4.5);                // the splash
  click(650.74f, 495.04f);  // play
  wait(1.2);
  click(617.62f, 513);  // the photo-view tile
  wait(1.5);
  click(85, 750);  // the camera
  wait(1.3);       // the file written, the popup grown
  expect_record(R"({"kind":"saved","file":"Image_Save.png"})");
  run.terminate();
  int code = -1;
  ASSERT_TRUE(run.wait_exit(20, &code));
  EXPECT_EQ(code, 0) << run.err();
  const std::string window_picture = read_file(data_dir() + "/Image_Save.png");

  const RunResult headless = play(
      "wait 4.5\ntap 650.74 495.04\nwait 1.2\ntap 617.62 513\nwait 1.5\ntap 85 750\n"
      "wait 1.3\n");
  ASSERT_EQ(headless.exit_code, 0) << headless.err;
  write_file(path("window.png"), window_picture);
  const Picture in_window = Picture::read(path("window.png"));
  const Picture drawn_headless = Picture::read(data_dir() + "/Image_Save.png");
  ASSERT_EQ(in_window.width, 768);
  ASSERT_EQ(in_window.height, 1024);
  // Another renderer blends and filters by its own rules: alike, not equal.
  EXPECT_GT(share_alike(in_window, drawn_headless, 8), 0.95);

  // The popup shows the picture: its snapshot's middle is the picture's middle (the picture
  // at half width and 0.68 of its height about (384, 540)).
  const Picture last = Picture::read(shot);
  ASSERT_EQ(last.width, kW) << shot;
  for (const float y : {400.f, 540.f, 680.f}) {
    const size_t px = 384, py = 1023 - static_cast<size_t>(512 + (y - 540) / 0.68f);
    const unsigned char* c = &drawn_headless.rgba[(py * 768 + px) * 4];
    EXPECT_GT(last.share_near(384, y, 1, 1, {c[0], c[1], c[2]}), 0.5) << "at " << y;
  }
}

}  // namespace
}  // namespace e2e
