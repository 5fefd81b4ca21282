// The typical road through the game (scripts/road.script): launch, the splash and the main
// menu, the hub, the face spa's first step, lips 4 at the makeup table, the wardrobe with the
// lips carried over and a dress put on, the hub again through the settings overlay, the photo
// view with the outfit, its camera and a share. Checked against the trace record by record,
// with the delays the screens promise, the shared globals at each `state` and the saved picture.
#include <string>
#include <vector>

#include "e2e_support.h"

namespace e2e {
namespace {

// `count` records in a row that match `pattern`; a null pattern stands for one reward effect:
// its log line and its sound, of the same one of the three rows.
struct Expect {
  int count;
  const char* pattern;
};
constexpr const char* kReward = nullptr;

using Road = std::vector<Expect>;

// The settings overlay (of the main menu or an activity) made with the sound on.
const Road kOverlay = {
    {1, R"({"kind":"volume","target":"music","value":0.5})"},
    {1, R"({"kind":"volume","target":"effects","value":1})"},
    {1, R"({"kind":"resume_music"})"},
};
// Every creation of the hub asks for a full-screen advertisement.
const Road kHub = {
    {1, R"({"kind":"host","method":"showFullAd","found":false})"},
    {1, R"({"kind":"log","text":"Android full screen called"})"},
    {1, R"({"kind":"scene","screen":"level_screen"})"},
};
Road the_road() {
  Road road;
  auto add = [&road](const Road& part) { road.insert(road.end(), part.begin(), part.end()); };
  // Launch: the launch music, the first-launch marker, the splash and its chime.
  add({
      {1, R"({"kind":"log","text":"D/main: pearlbox_main"})"},
      {1, R"({"kind":"music","file":"Velvetcastle.mp3","loop":true})"},
      {1, R"({"kind":"volume","target":"music","value":0.5})"},
      {1, R"({"kind":"volume","target":"effects","value":1})"},
      {1, R"({"kind":"store","key":"temp","value":1})"},
      {1, R"({"kind":"flush"})"},
      {1, R"({"kind":"scene","screen":"Loading_Screen"})"},
      {1, R"({"kind":"effect","file":"335908__brookmere__correct.mp3","loop":false})"},
  });
  // The main menu at 3.5 s, with its music and its advertisement request.
  add({
      {1, R"({"kind":"music","file":"mainmenu.mp3","loop":true})"},
      {1, R"({"kind":"host","method":"showChartboost_FULLAD","found":false})"},
      {1, R"({"kind":"log","text":"CHARTBOOST FULLAD CALLED"})"},
  });
  add(kOverlay);
  add({
      {1, R"({"kind":"scene","screen":"HelloWorld"})"},
  });
  // Play: the hub.
  add({
      {1, R"({"kind":"effect","file":"play_btn.mp3","loop":false})"},
  });
  add(kHub);
  // The face-spa tile, then the face spa with its overlay.
  add({
      {1, R"({"kind":"effect","file":"level_viewtap.mp3","loop":false})"},
  });
  add(kOverlay);
  add({
      {1, R"({"kind":"scene","screen":"spa_screen_playarea"})"},
  });
  // The applier picked up; its loop starts with the first move over the face; eighty moves
  // raise the mask by 3 to 240 and cap it at 255; the step completes in that move.
  add({
      {1, R"({"kind":"effect","file":"click.mp3","loop":false})"},
      {1, R"({"kind":"stop_effects"})"},
      {1, R"({"kind":"effect","file":"Cream_playing.mp3","loop":true})"},
      {80, R"({"kind":"log","text":"intersects...."})"},
      {1, R"({"kind":"log","text":"opacity increase...."})"},
      {2, R"({"kind":"stop_effects"})"},
      {1, R"({"kind":"effect","file":"ohwow.mp3","loop":false})"},
      {1, R"({"kind":"effect","file":"Particle_sound.mp3","loop":false})"},
      {1, R"({"kind":"dispatch","enabled":false})"},
      {1, R"({"kind":"dispatch","enabled":true})"},
  });
  // The rest of the drag fell in the lock; a tap with no tool runs step 2's release.
  add({
      {1, R"({"kind":"stop_effects"})"},
      {1, R"({"kind":"log","text":"TOOL USING =500"})"},
      {1, R"({"kind":"log","text":"tool_needto_use =2"})"},
  });
  // Back to the hub, then the makeup table.
  add({
      {1, R"({"kind":"log","text":"You pressed back button"})"},
  });
  add(kHub);
  add({
      {1, R"({"kind":"effect","file":"level_viewtap.mp3","loop":false})"},
  });
  add(kOverlay);
  add({
      {1, R"({"kind":"scene","screen":"Makeup_screen_playarea"})"},
  });
  // The tool panel's second page, the lips opened (0.7 s lock), lips 4 put on (0.7 s lock).
  add({
      {1, R"({"kind":"effect","file":"click.mp3","loop":false})"},
      {1, R"({"kind":"dispatch","enabled":false})"},
      {1, R"({"kind":"effect","file":"tap_sound.mp3","loop":false})"},
      {1, R"({"kind":"dispatch","enabled":true})"},
      {1, R"({"kind":"effect","file":"texture_change.mp3","loop":false})"},
      {1, R"({"kind":"dispatch","enabled":false})"},
      {1, kReward},
      {1, R"({"kind":"dispatch","enabled":true})"},
  });
  // Back to the hub, then the wardrobe (the hand-over logs nothing).
  add({
      {1, R"({"kind":"log","text":"You pressed back button"})"},
  });
  add(kHub);
  add({
      {1, R"({"kind":"effect","file":"level_viewtap.mp3","loop":false})"},
  });
  add(kOverlay);
  add({
      {1, R"({"kind":"scene","screen":"Dressup_playarea"})"},
  });
  // The dresses opened (1 s lock), dress 4 put on (1 s lock).
  add({
      {1, R"({"kind":"dispatch","enabled":false})"},
      {1, R"({"kind":"effect","file":"tap_sound.mp3","loop":false})"},
      {1, R"({"kind":"dispatch","enabled":true})"},
      {1, R"({"kind":"effect","file":"texture_change.mp3","loop":false})"},
      {1, R"({"kind":"dispatch","enabled":false})"},
      {1, kReward},
      {1, R"({"kind":"dispatch","enabled":true})"},
  });
  // The overlay spread, its hub button: the hub half a second later.
  add({
      {1, R"({"kind":"effect","file":"tap_sound.mp3","loop":false})"},
      {1, R"({"kind":"effect","file":"tap_sound.mp3","loop":false})"},
  });
  add(kHub);
  // The photo-view tile hands the outfit over, then the photo view.
  add({
      {1, R"({"kind":"log","text":"Dress Class Variable=2"})"},
      {1, R"({"kind":"log","text":"Dress Class Item"})"},
      {1, R"({"kind":"log","text":"dress for photoview=4"})"},
      {1, R"({"kind":"effect","file":"level_viewtap.mp3","loop":false})"},
  });
  add(kOverlay);
  add({
      {1, R"({"kind":"scene","screen":"photo_view_playarea"})"},
  });
  // The camera: an interstitial request, the click, the picture saved once its file is whole.
  add({
      {1, R"({"kind":"host","method":"AppLovin_FullAd","found":false})"},
      {1, R"({"kind":"log","text":"AppLovin_FullAd CALLED"})"},
      {1, R"({"kind":"effect","file":"camera_Click.wav","loop":false})"},
      {1, R"({"kind":"saved","file":"Image_Save.png"})"},
  });
  // The popup's Facebook button.
  add({
      {1, R"({"kind":"effect","file":"click.mp3","loop":false})"},
      {1, R"({"kind":"host","method":"shareFb","found":false})"},
      {1, R"({"kind":"log","text":"ShareFb"})"},
  });
  return road;
}

Json parsed(const std::string& text) {
  Json j;
  std::string error;
  EXPECT_TRUE(parse_json(text, &j, &error)) << error << ": " << text;
  return j;
}

// Whether records[at] and records[at + 1] are one row of the reward effects.
bool is_reward(const std::vector<const Json*>& records, size_t at) {
  static const char* const kRows[][2] = {
      {"case1", "pretty.mp3"}, {"case2", "ohwow.mp3"}, {"case3", "Perfect.mp3"}};
  if (at + 1 >= records.size()) return false;
  for (const auto& row : kRows)
    if (matches(*records[at], Json{{"kind", "log"}, {"text", row[0]}}) &&
        matches(*records[at + 1], Json{{"kind", "effect"}, {"file", row[1]}, {"loop", false}}))
      return true;
  return false;
}

// The game time of every record matching the pattern.
std::vector<double> times_of(const Trace& trace, const std::string& pattern) {
  std::vector<double> out;
  for (const Json* r : trace.all(pattern))
    out.push_back(r->at("t").get<double>());
  return out;
}

// The shared globals at launch.
Json launch_globals() {
  Json g = Json::object();
  for (const char* carried :
       {"pass_blush_count", "pass_lash_count", "pass_shadow_count", "pass_lence_count",
        "pass_lips_count", "pass_dress_count", "pass_hair_count", "pass_earing_count",
        "pass_neckles_count", "pass_shoes_count", "pass_braclate_count"})
    g[carried] = 10;
  for (const char* category : {"blush", "lash", "shadow", "lence", "lips", "dress", "hair",
                               "earing", "neckless", "shoes", "braclate"}) {
    g[std::string(category) + "_count"] = 0;
    g[std::string("change_") + category] = 0;
  }
  g["makeup_set"] = 1;
  g["dress_set"] = 1;
  g["FullScreen_ad"] = 0;
  g["LanguageID"] = 0;
  g["is_music_on"] = true;
  g["set_language"] = true;  // the store's handle, set at launch
  g["temp"] = true;          // set at the first launch
  for (const char* overlay :
       {"Setting_Playarea", "Setting_Playareahair", "Setting_Playareanail", "Setting_Playarea1"})
    g[overlay] = nullptr;
  return g;
}

class RoadTest : public SalonTest {};

TEST_F(RoadTest, TypicalRoadFromLaunchToTheShareMatchesRecordByRecord) {
  RunResult r = play_file("road.script", {"--seed", "7"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  ASSERT_TRUE(r.trace_error.empty()) << r.trace_error;

  // Every record but the touch logs and the globals, in order.
  std::vector<const Json*> records;
  for (const Json& record : r.trace.records()) {
    if (record["kind"] == "state") continue;
    if (record["kind"] == "log" && record.value("text", "").rfind("x= ", 0) == 0) continue;
    records.push_back(&record);
  }
  size_t at = 0;
  const Road road = the_road();
  for (size_t step = 0; step < road.size(); ++step) {
    const Expect& e = road[step];
    for (int i = 0; i < e.count; ++i) {
      ASSERT_LT(at, records.size()) << "the trace ends before step " << step << "\n"
                                    << r.trace.dump();
      if (e.pattern == kReward) {
        ASSERT_TRUE(is_reward(records, at))
            << "record " << at << " is no reward effect: " << records[at]->dump() << "\n"
            << r.trace.dump();
        at += 2;
        continue;
      }
      ASSERT_TRUE(matches(*records[at], parsed(e.pattern)))
          << "step " << step << " (" << i + 1 << " of " << e.count << "): want " << e.pattern
          << ", got " << records[at]->dump() << "\n"
          << r.trace.dump();
      ++at;
    }
  }
  EXPECT_EQ(at, records.size()) << "records after the share:\n" << r.trace.dump();
}

TEST_F(RoadTest, TypicalRoadKeepsItsDelaysGlobalsAndPicture) {
  RunResult r = play_file("road.script", {"--seed", "7"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const Trace& t = r.trace;
  auto one = [&](const std::string& pattern) {
    std::vector<double> ts = times_of(t, pattern);
    EXPECT_EQ(ts.size(), 1u) << pattern;
    return ts.empty() ? -100.0 : ts[0];
  };
  const double half_frame = kFrame / 2;

  EXPECT_NEAR(one(R"({"kind":"scene","screen":"HelloWorld"})"), 3.5, half_frame);
  // Each tile opens its activity 1.0 s after the tap sound.
  const std::vector<double> tile_taps =
      times_of(t, R"({"kind":"effect","file":"level_viewtap.mp3"})");
  ASSERT_EQ(tile_taps.size(), 4u);
  const char* const opened[] = {"spa_screen_playarea", "Makeup_screen_playarea", "Dressup_playarea",
                                "photo_view_playarea"};
  for (size_t i = 0; i < 4; ++i)
    EXPECT_NEAR(
        one(std::string(R"({"kind":"scene","screen":")") + opened[i] + "\"}") - tile_taps[i], 1.0,
        half_frame)
        << opened[i];

  // The mask step completes in the move that caps the mask, and locks input for 1 s; the
  // makeup locks for 0.7 s on opening and on the item, the wardrobe for 1 s.
  const std::vector<double> moves = times_of(t, R"({"kind":"log","text":"intersects...."})");
  ASSERT_EQ(moves.size(), 80u);
  EXPECT_EQ(one(R"({"kind":"effect","file":"ohwow.mp3"})"), moves.back());
  const std::vector<double> off = times_of(t, R"({"kind":"dispatch","enabled":false})");
  const std::vector<double> on = times_of(t, R"({"kind":"dispatch","enabled":true})");
  ASSERT_EQ(off.size(), 5u);
  ASSERT_EQ(on.size(), 5u);
  EXPECT_EQ(off[0], moves.back());
  const double locks[] = {1.0, 0.7, 0.7, 1.0, 1.0};
  for (size_t i = 0; i < 5; ++i)
    EXPECT_NEAR(on[i] - off[i], locks[i], half_frame) << "lock " << i;

  // The overlay's hub button leaves half a second after its tap. The picture is drawn on the
  // frame after the camera's click and its file written over the twenty-five frames that
  // follow (sixteen slices of 64 rows, the write, six frames of the file's sync, the rename,
  // two of the folder's sync): whole before the popup grows, half a second after the click.
  const std::vector<double> overlay_taps =
      times_of(t, R"({"kind":"effect","file":"tap_sound.mp3"})");
  ASSERT_EQ(overlay_taps.size(), 4u);
  const std::vector<double> hubs = times_of(t, R"({"kind":"scene","screen":"level_screen"})");
  ASSERT_EQ(hubs.size(), 4u);
  EXPECT_NEAR(hubs[3] - overlay_taps[3], 0.5, half_frame);
  const double written = one(R"({"kind":"saved","file":"Image_Save.png"})") -
                         one(R"({"kind":"effect","file":"camera_Click.wav"})");
  EXPECT_NEAR(written, 26 * kFrame, half_frame);
  EXPECT_LT(written, 0.5 - half_frame);

  // The globals: after lips 4, in the wardrobe, in the photo view, after the share.
  Json want = launch_globals();
  std::vector<Json> wants;
  want["lips_count"] = 4;
  want["change_lips"] = 1;
  want["makeup_set"] = 2;
  want["FullScreen_ad"] = 1;
  wants.push_back(want);
  want["pass_lips_count"] = 4;  // handed over by the dress-up tile
  want["dress_set"] = 2;
  wants.push_back(want);
  want["dress_count"] = 4;
  want["change_dress"] = 1;
  want["FullScreen_ad"] = 2;
  want["pass_dress_count"] = 4;  // handed over by the photo-view tile
  want["Setting_Playarea1"] = true;
  wants.push_back(want);
  wants.push_back(want);  // the camera and the share change none
  const std::vector<const Json*> states = t.all(R"({"kind":"state"})");
  ASSERT_EQ(states.size(), wants.size());
  for (size_t i = 0; i < states.size(); ++i)
    EXPECT_EQ(states[i]->at("globals"), wants[i]) << "state " << i;

  int w = 0, h = 0;
  EXPECT_TRUE(png_size(data_dir() + "/Image_Save.png", &w, &h));
  EXPECT_EQ(w, 768);
  EXPECT_EQ(h, 1024);
}

}  // namespace
}  // namespace e2e
