// The hair and nail spas end to end: from the hub through every tool to the end, where the
// screen opens its overlay's panel, then back to the hub through the overlay's hub button,
// read back from the trace.
#include <initializer_list>
#include <string>
#include <vector>

#include "e2e_support.h"

namespace e2e {
namespace {

class HairNailSpaTest : public SalonTest {};

// One screen's part of the trace: sounds, input switches and the lines its steps log, without
// the effect-stops and the per-move lines.
std::vector<std::string> steps_of(const Trace& trace, const std::string& screen) {
  std::vector<std::string> out;
  bool in_screen = false;
  for (const Json& r : trace.records()) {
    const std::string kind = r.value("kind", "");
    if (kind == "scene") in_screen = r.value("screen", "") == screen;
    if (!in_screen) continue;
    if (kind == "effect")
      out.push_back(r.value("file", "") + (r.value("loop", false) ? " loop" : ""));
    if (kind == "dispatch") out.push_back(r.value("enabled", false) ? "on" : "off");
    if (kind == "log") {
      const std::string text = r.value("text", "");
      if (text == "opacity decres...." || text == "water... drop...." ||
          text.rfind("tool_needto_use", 0) == 0 || text.rfind("soap_mask[", 0) == 0)
        out.push_back(text);
    }
  }
  return out;
}

std::string lines(const std::vector<std::string>& v) {
  std::string all;
  for (const std::string& l : v)
    all += l + "\n";
  return all;
}

void add(std::vector<std::string>& to, std::initializer_list<const char*> more) {
  to.insert(to.end(), more.begin(), more.end());
}

double t_of(const Json* r) {
  return r ? r->at("t").get<double>() : -1;
}

TEST_F(HairNailSpaTest, HairSpaPlaysFromTheHubToTheDryerAndBackThroughTheOverlay) {
  RunResult r = play_file("hair_spa_road.script");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_IN_ORDER(r.trace, R"({"kind":"scene","screen":"level_screen"})",
                  R"({"kind":"effect","file":"level_viewtap.mp3"})",
                  R"({"kind":"scene","screen":"Hair_Spa_Screen_Playarea"})",
                  R"({"kind":"log","text":"tool_needto_use =6"})",
                  R"({"kind":"state","globals":{"Setting_Playareahair":true}})",
                  R"({"kind":"scene","screen":"level_screen"})");

  // Each step's end in order: its sound, star burst and input lock. The pour's release and
  // the completing drag's release come during locks and are not reported; the towel and the
  // dryer hum while they are held; the dryer ends by its timer, without a lock, and opens
  // the overlay's panel (its tap sound). The shower's 31 moves leave some dust on the hair
  // (it takes 36 to wash it off), which does not hold the step back.
  std::vector<std::string> expected;
  // 1: the pour, released at once; then the second drag.
  add(expected, {"click.mp3", "tool_needto_use =1"});
  add(expected, {"click.mp3", "ohwow.mp3", "Particle_sound.mp3", "off", "on"});
  // 2: scrub.
  add(expected, {"click.mp3", "ohwow.mp3", "Particle_sound.mp3", "off", "on"});
  // 3: shower.
  add(expected, {"click.mp3", "shower.mp3 loop", "water... drop....", "cool.mp3",
                 "Particle_sound.mp3", "off", "on"});
  // 4: towel.
  add(expected,
      {"click.mp3", "towel_playing.mp3 loop", "cool.mp3", "Particle_sound.mp3", "off", "on"});
  // 5: dryer; then the overlay's hub button.
  add(expected, {"click.mp3", "steam_playing.mp3 loop", "ohwow.mp3", "tap_sound.mp3",
                 "tool_needto_use =6", "tap_sound.mp3"});
  EXPECT_EQ(lines(steps_of(r.trace, "Hair_Spa_Screen_Playarea")), lines(expected));

  // The dryer ends 6 s after its first move although it moves again in between; the panel
  // opens on the same frame; the hub comes 0.5 s after the overlay's hub button.
  const double hum = t_of(r.trace.first(R"({"kind":"effect","file":"steam_playing.mp3"})"));
  const double end = t_of(r.trace.all(R"({"kind":"effect","file":"ohwow.mp3"})").back());
  EXPECT_NEAR(end - hum, 6.0, 1.5 * kFrame);
  const auto taps = r.trace.all(R"({"kind":"effect","file":"tap_sound.mp3"})");
  ASSERT_EQ(taps.size(), 2u);
  EXPECT_NEAR(t_of(taps.front()), end, 1e-6);
  const auto scenes = r.trace.all(R"({"kind":"scene"})");
  EXPECT_NEAR(t_of(scenes.back()) - t_of(taps.back()), 0.5, 1.5 * kFrame);
  // Every completion's lock lasts 1 s.
  const auto offs = r.trace.all(R"({"kind":"dispatch","enabled":false})");
  const auto ons = r.trace.all(R"({"kind":"dispatch","enabled":true})");
  ASSERT_EQ(offs.size(), 4u);
  ASSERT_EQ(ons.size(), 4u);
  for (size_t i = 0; i < offs.size(); ++i)
    EXPECT_NEAR(t_of(ons[i]) - t_of(offs[i]), 1.0, 1e-6) << i;
}

TEST_F(HairNailSpaTest, NailSpaPlaysFromTheHubToTheLastNailAndBackThroughTheOverlay) {
  RunResult r = play_file("nail_spa_road.script");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_IN_ORDER(r.trace, R"({"kind":"scene","screen":"level_screen"})",
                  R"({"kind":"effect","file":"level_viewtap.mp3"})",
                  R"({"kind":"scene","screen":"Nail_Spa_Playarea"})",
                  R"({"kind":"state","globals":{"Setting_Playareanail":true}})",
                  R"({"kind":"scene","screen":"level_screen"})");

  std::vector<std::string> expected;
  // 1: both hands; 2: scrub.
  add(expected, {"click.mp3", "ohwow.mp3", "Particle_sound.mp3", "off", "on"});
  add(expected, {"click.mp3", "ohwow.mp3", "Particle_sound.mp3", "off", "on"});
  // 3: shower; 4: towel.
  add(expected, {"click.mp3", "shower.mp3 loop", "water... drop....", "cool.mp3",
                 "Particle_sound.mp3", "off", "on"});
  add(expected,
      {"click.mp3", "towel_playing.mp3 loop", "cool.mp3", "Particle_sound.mp3", "off", "on"});
  // 5: dust remover, one sparkle and one second without input a nail.
  add(expected, {"click.mp3"});
  for (int i = 0; i < 10; ++i)
    add(expected, {"off", "pretty.mp3", "on"});
  // 6: clipper, likewise for the first nine nails.
  add(expected, {"cool.mp3", "Particle_sound.mp3", "off", "on", "click.mp3"});
  for (int i = 0; i < 9; ++i)
    add(expected, {"off", "pretty.mp3", "on"});
  // The last nail: the completion locks input and opens the panel at once; its sparkle
  // comes 0.1 s later within the same lock. The finger is lifted after it; then the overlay's
  // hub button.
  add(expected, {"cool.mp3", "Particle_sound.mp3", "off", "tap_sound.mp3", "pretty.mp3", "on",
                 "tool_needto_use =7", "tap_sound.mp3"});
  EXPECT_EQ(lines(steps_of(r.trace, "Nail_Spa_Playarea")), lines(expected));

  // Every lock, the sparkles' and the completions', lasts 1 s; the last sparkle's does not
  // put the last completion's end off.
  const auto offs = r.trace.all(R"({"kind":"dispatch","enabled":false})");
  const auto ons = r.trace.all(R"({"kind":"dispatch","enabled":true})");
  ASSERT_EQ(offs.size(), ons.size());
  for (size_t i = 0; i < offs.size(); ++i)
    EXPECT_NEAR(t_of(ons[i]) - t_of(offs[i]), 1.0, 1e-6) << i;
  const auto sparkles = r.trace.all(R"({"kind":"effect","file":"pretty.mp3"})");
  ASSERT_EQ(sparkles.size(), 20u);
  EXPECT_NEAR(t_of(sparkles.back()) - t_of(offs.back()), 0.1, 1.5 * kFrame);
  const auto taps = r.trace.all(R"({"kind":"effect","file":"tap_sound.mp3"})");
  ASSERT_EQ(taps.size(), 2u);
  EXPECT_NEAR(t_of(taps.front()), t_of(offs.back()), 1e-6);
  const auto scenes = r.trace.all(R"({"kind":"scene"})");
  EXPECT_NEAR(t_of(scenes.back()) - t_of(taps.back()), 0.5, 1.5 * kFrame);
}

}  // namespace
}  // namespace e2e
