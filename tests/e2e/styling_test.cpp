// The makeup table and the wardrobe end to end: a makeup choice carried by the hub into the
// wardrobe (read back from the trace and from the shots' pixels), the interstitial counter
// shared by both screens, and the reward effects drawn from the seeded random source.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "e2e_support.h"
#include "picture.h"

namespace e2e {
namespace {

class StylingTest : public SalonTest {};

// The generated art's colours of lips 4 (green) and lips 1 (red).
constexpr std::array<int, 3> kLips4 = {0x6C, 0xC0, 0x4A};
constexpr std::array<int, 3> kLips1 = {0xE5, 0x39, 0x50};

TEST_F(StylingTest, LipsFourOnTheMakeupTableAreWornInTheWardrobe) {
  RunResult r = play_file("styling_road.script");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_IN_ORDER(
      r.trace, R"({"kind":"scene","screen":"Makeup_screen_playarea"})",
      R"({"kind":"effect","file":"click.mp3"})", R"({"kind":"dispatch","enabled":false})",
      R"({"kind":"effect","file":"tap_sound.mp3"})", R"({"kind":"dispatch","enabled":true})",
      R"({"kind":"effect","file":"texture_change.mp3"})", R"({"kind":"dispatch","enabled":false})",
      R"({"kind":"shot","file":"makeup-lips-4.png"})",
      R"({"kind":"log","text":"You pressed back button"})",
      R"({"kind":"scene","screen":"level_screen"})",
      R"({"kind":"effect","file":"level_viewtap.mp3"})",
      R"({"kind":"scene","screen":"Dressup_playarea"})",
      R"({"kind":"state","globals":{"lips_count":4,"change_lips":1,
                      "pass_lips_count":4,"pass_lence_count":10,"makeup_set":2,
                      "dress_set":2,"FullScreen_ad":1}})",
      R"({"kind":"shot","file":"dressup-lips-4.png"})");

  // The worn lips, where each screen places its lips layer: green, not the first red.
  const Picture makeup = Picture::read(shots_dir() + "/makeup-lips-4.png");
  ASSERT_EQ(makeup.width, 768);
  EXPECT_GT(makeup.share_near(375.01f, 524.98f, 30, 10, kLips4), 0.4);
  EXPECT_LT(makeup.share_near(375.01f, 524.98f, 30, 10, kLips1), 0.05);
  const Picture dress = Picture::read(shots_dir() + "/dressup-lips-4.png");
  ASSERT_EQ(dress.width, 768);
  EXPECT_GT(dress.share_near(395.98f, 878.40f, 8, 3, kLips4), 0.4);
  EXPECT_LT(dress.share_near(395.98f, 878.40f, 8, 3, kLips1), 0.05);
}

// Each reward log line, as the random row picked it.
std::vector<std::string> reward_rows(const Trace& trace) {
  std::vector<std::string> rows;
  for (const Json& rec : trace.records()) {
    const std::string text = rec.value("text", "");
    if (rec["kind"] == "log" && text.rfind("case", 0) == 0) rows.push_back(text);
  }
  return rows;
}

TEST_F(StylingTest, ThirtyOneItemTapsAcrossBothScreensAskForExactlyOneInterstitial) {
  RunResult r = play_file("styling_interstitial.script", {"--seed", "5"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const std::vector<Json>& recs = r.trace.records();

  std::vector<size_t> puts_on;  // the item taps' sounds
  std::vector<size_t> asks;     // the interstitial requests
  for (size_t i = 0; i < recs.size(); ++i) {
    if (matches(recs[i], Json::parse(R"({"kind":"effect","file":"texture_change.mp3"})")))
      puts_on.push_back(i);
    if (matches(recs[i], Json::parse(R"({"kind":"host","method":"AppLovin_FullAd"})")))
      asks.push_back(i);
  }
  ASSERT_EQ(puts_on.size(), 31u) << r.trace.dump();
  ASSERT_EQ(asks.size(), 1u) << r.trace.dump();
  // The request comes with the 31st tap, before its sound.
  EXPECT_GT(asks[0], puts_on[29]);
  EXPECT_LT(asks[0], puts_on[30]);
  EXPECT_EQ(recs[asks[0] + 1].value("text", ""), "AppLovin_FullAd CALLED");
  EXPECT_IN_ORDER(r.trace, R"({"kind":"scene","screen":"Makeup_screen_playarea"})",
                  R"({"kind":"state","globals":{"FullScreen_ad":16,"lence_count":1}})",
                  R"({"kind":"scene","screen":"Dressup_playarea"})",
                  R"({"kind":"state","globals":{"FullScreen_ad":1,"dress_count":5,
                      "change_dress":1}})");

  // Every tap's reward: the logged row's sound follows at once.
  const std::vector<std::string> rows = reward_rows(r.trace);
  ASSERT_EQ(rows.size(), 31u);
  const std::vector<std::pair<std::string, std::string>> sound_of = {
      {"case1", "pretty.mp3"}, {"case2", "ohwow.mp3"}, {"case3", "Perfect.mp3"}};
  for (size_t i = 0; i + 1 < recs.size(); ++i) {
    const std::string text = recs[i].value("text", "");
    if (recs[i]["kind"] != "log" || text.rfind("case", 0) != 0) continue;
    for (const auto& [row, sound] : sound_of)
      if (row == text) {
        EXPECT_EQ(recs[i + 1].value("file", ""), sound) << recs[i + 1].dump();
      }
  }

  // The same seed draws the same rewards; another seed draws others.
  RunResult again = play_file("styling_interstitial.script", {"--seed", "5"});
  ASSERT_EQ(again.exit_code, 0) << again.err;
  EXPECT_EQ(reward_rows(again.trace), rows);
  RunResult other = play_file("styling_interstitial.script", {"--seed", "6"});
  ASSERT_EQ(other.exit_code, 0) << other.err;
  EXPECT_NE(reward_rows(other.trace), rows);
  // All three rows come up over 31 draws.
  for (const auto& [row, sound] : sound_of)
    EXPECT_NE(std::find(rows.begin(), rows.end(), row), rows.end()) << row;
}

}  // namespace
}  // namespace e2e
