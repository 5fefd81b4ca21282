// The face spa end to end: from the hub through all eleven tools to the end, then back to the
// hub through the settings overlay, read back from the trace.
#include <string>
#include <vector>

#include "e2e_support.h"

namespace e2e {
namespace {

class FaceSpaTest : public SalonTest {};

double time_of(const Trace& trace, const std::string& pattern) {
  const Json* r = trace.first(pattern);
  return r ? r->at("t").get<double>() : -1;
}

// The face spa's part of the trace: sounds, input switches and the lines the steps log,
// without the effect-stops and the per-move lines.
std::vector<std::string> steps_of(const Trace& trace) {
  std::vector<std::string> out;
  bool in_spa = false;
  for (const Json& r : trace.records()) {
    const std::string kind = r.value("kind", "");
    if (kind == "scene") in_spa = r.value("screen", "") == "spa_screen_playarea";
    if (!in_spa) continue;
    if (kind == "effect") out.push_back(r.value("file", ""));
    if (kind == "dispatch") out.push_back(r.value("enabled", false) ? "on" : "off");
    if (kind == "log") {
      const std::string text = r.value("text", "");
      if (text == "opacity increase...." || text == "opacity decres...." ||
          text == "water... drop...." || text.rfind("tool_needto_use", 0) == 0)
        out.push_back(text);
    }
  }
  return out;
}

TEST_F(FaceSpaTest, PlaysFromTheHubToTheLastStepAndBackThroughTheOverlay) {
  RunResult r = play_file("face_spa_road.script");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_IN_ORDER(r.trace, R"({"kind":"scene","screen":"level_screen"})",
                  R"({"kind":"effect","file":"level_viewtap.mp3"})",
                  R"({"kind":"scene","screen":"spa_screen_playarea"})",
                  R"({"kind":"log","text":"tool_needto_use =12"})",
                  R"({"kind":"state","globals":{"Setting_Playarea":true}})",
                  R"({"kind":"effect","file":"tap_sound.mp3"})",
                  R"({"kind":"effect","file":"tap_sound.mp3"})",
                  R"({"kind":"scene","screen":"level_screen"})");

  // Each step's ending in order: its sound, star burst and input lock. The first mask caps
  // at 255, the washes floor to 0 (the first one's drops logged at its completion, the
  // second one's in every pass), the slices move on by their timers, the steamer by its own.
  std::vector<std::string> expected = {"click.mp3", "Cream_playing.mp3", "opacity increase....",
                                       "ohwow.mp3", "Particle_sound.mp3", "off", "on",
                                       // 2: shower
                                       "click.mp3", "shower.mp3", "opacity decres....",
                                       "water... drop....", "cool.mp3", "Particle_sound.mp3", "off",
                                       "on",
                                       // 3: dark circles, one floor per eye
                                       "click.mp3", "opacity decres....", "opacity decres....",
                                       "ohwow.mp3", "Particle_sound.mp3", "off", "on",
                                       // 4: tweezers, no star burst
                                       "click.mp3", "ohwow.mp3", "off", "on",
                                       // 5, 6: pimples and red spots
                                       "click.mp3", "ohwow.mp3", "Particle_sound.mp3", "off", "on",
                                       "click.mp3", "ohwow.mp3", "Particle_sound.mp3", "off", "on",
                                       // 7: second mask
                                       "click.mp3", "Cream_playing.mp3", "opacity increase....",
                                       "ohwow.mp3", "Particle_sound.mp3", "off", "on",
                                       // 8: second wash
                                       "click.mp3", "shower.mp3"};
  // 23 moves of five passes, then three passes in the 24th.
  for (int i = 0; i < 23 * 5 + 3; ++i)
    expected.push_back("water... drop....");
  for (const char* s : {"opacity decres....", "cool.mp3", "Particle_sound.mp3", "off", "on",
                        // 9, 10: slices; cucumber_method2 locks for 0.8 s on its own
                        "click.mp3", "off", "on", "click.mp3", "off", "on", "cool.mp3", "off", "on",
                        // 11: steamer, ended by its timer without a lock
                        "click.mp3", "steam_playing.mp3", "ohwow.mp3", "tool_needto_use =12",
                        // the overlay: settings button, then hub button
                        "tap_sound.mp3", "tap_sound.mp3"})
    expected.push_back(s);
  auto lines = [](const std::vector<std::string>& v) {
    std::string all;
    for (const std::string& l : v)
      all += l + "\n";
    return all;
  };
  EXPECT_EQ(lines(steps_of(r.trace)), lines(expected));

  // Timings: the slices move on 1 s and 2 s after they are placed, the steamer ends 6 s after
  // its first move although it is moved again in between, the hub comes 0.5 s after the
  // overlay's hub button.
  const double steam = time_of(r.trace, R"({"kind":"effect","file":"steam_playing.mp3"})");
  const Json* last_ohwow = r.trace.all(R"({"kind":"effect","file":"ohwow.mp3"})").back();
  EXPECT_NEAR(last_ohwow->at("t").get<double>() - steam, 6.0, 1.5 * kFrame);
  const auto offs = r.trace.all(R"({"kind":"dispatch","enabled":false})");
  const auto cools = r.trace.all(R"({"kind":"effect","file":"cool.mp3"})");
  ASSERT_GE(offs.size(), 3u);
  ASSERT_EQ(cools.size(), 3u);
  // The last three locks: left slice placed, right slice placed, cucumber_method2.
  const double left = offs[offs.size() - 3]->at("t").get<double>();
  const double right = offs[offs.size() - 2]->at("t").get<double>();
  const double ended = offs.back()->at("t").get<double>();
  EXPECT_NEAR(cools.back()->at("t").get<double>() - right, 2.0, 1.5 * kFrame);
  EXPECT_NEAR(ended - right, 2.0, 1.5 * kFrame);
  const auto ons = r.trace.all(R"({"kind":"dispatch","enabled":true})");
  EXPECT_NEAR(ons.back()->at("t").get<double>() - ended, 0.8, 1.5 * kFrame);
  EXPECT_GT(right - left, 1.0) << "the right slice is live only after cucumber_method";
  const auto taps = r.trace.all(R"({"kind":"effect","file":"tap_sound.mp3"})");
  ASSERT_EQ(taps.size(), 2u);
  const auto scenes = r.trace.all(R"({"kind":"scene"})");
  EXPECT_NEAR(scenes.back()->at("t").get<double>() - taps.back()->at("t").get<double>(), 0.5,
              1.5 * kFrame);
}

}  // namespace
}  // namespace e2e
