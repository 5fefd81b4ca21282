// The front screens and the hub end to end: launch, splash, main menu, language picker,
// main-menu settings panel and the hub, played headless and read back from the trace.
#include <string>
#include <vector>

#include "e2e_support.h"

namespace e2e {
namespace {

// Plays scripted input through whole runs of the game and judges each run only by the trace it
// leaves. Each test starts a run with play or play_file, stops if the exit code is not 0, then
// looks records up by pattern, by order or by game time. Runs started within one test share the
// game's stored data, so a second launch finds what the first one wrote. A pattern names just the
// fields that matter: an effect can be found by its file without giving its loop flag.
class FrontTest : public SalonTest {};

// Game time of the first record matching, or -1.
double time_of(const Trace& trace, const std::string& pattern) {
  // The result of -1 cannot pass for a game time, so an event that never happened fails the
  // near-checks below instead of looking like one at 0 s.
  const Json* r = trace.first(pattern);
  return r ? r->at("t").get<double>() : -1;
}

// Every record except the touch-up log lines, as text.
std::vector<std::string> without_touch_logs(const Trace& trace) {
  std::vector<std::string> out;
  for (const Json& r : trace.records()) {
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test. Records without a text fall back to an empty string and are kept.
    if (r["kind"] == "log" && r.value("text", "").rfind("x= ", 0) == 0) continue;
    // State snapshots go too, so a script may ask for one without changing the list that is
    // compared.
    if (r["kind"] == "state") continue;
    // Time and frame are removed from a copy because the trace is read-only here. What remains
    // compares content and order, not the exact moment.
    Json copy = r;
    copy.erase("t");
    copy.erase("frame");
    out.push_back(copy.dump());
  }
  return out;
}

TEST_F(FrontTest, RoadFromLaunchThroughTheHubAndBackMatchesLineByLine) {
  RunResult r = play_file("front_road.script");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // The advert call, volumes, resume and HelloWorld scene come twice because going back from the
  // hub builds the menu again. The menu's music starts only once, at the end of the splash.
  const std::vector<std::string> road = {
      R"({"kind":"log","text":"D/main: pearlbox_main"})",
      R"({"kind":"music","file":"Velvetcastle.mp3","loop":true})",
      R"({"kind":"volume","target":"music","value":0.5})",
      R"({"kind":"volume","target":"effects","value":1})",
      R"({"kind":"store","key":"temp","value":1})",
      R"({"kind":"flush"})",
      R"({"kind":"scene","screen":"Loading_Screen"})",
      R"({"kind":"effect","file":"335908__brookmere__correct.mp3","loop":false})",
      R"({"kind":"music","file":"mainmenu.mp3","loop":true})",
      R"({"kind":"host","method":"showChartboost_FULLAD","found":false})",
      R"({"kind":"log","text":"CHARTBOOST FULLAD CALLED"})",
      R"({"kind":"volume","target":"music","value":0.5})",
      R"({"kind":"volume","target":"effects","value":1})",
      R"({"kind":"resume_music"})",
      R"({"kind":"scene","screen":"HelloWorld"})",
      R"({"kind":"effect","file":"play_btn.mp3","loop":false})",
      R"({"kind":"host","method":"showFullAd","found":false})",
      R"({"kind":"log","text":"Android full screen called"})",
      R"({"kind":"scene","screen":"level_screen"})",
      R"({"kind":"log","text":"You pressed back button"})",
      R"({"kind":"host","method":"showChartboost_FULLAD","found":false})",
      R"({"kind":"log","text":"CHARTBOOST FULLAD CALLED"})",
      R"({"kind":"volume","target":"music","value":0.5})",
      R"({"kind":"volume","target":"effects","value":1})",
      R"({"kind":"resume_music"})",
      R"({"kind":"scene","screen":"HelloWorld"})",
  };
  // The expected lines are parsed and dumped by the same writer as the recorded ones, so spacing
  // cannot cause a mismatch.
  std::vector<std::string> want;
  for (const std::string& line : road) {
    Json j;
    std::string error;
    ASSERT_TRUE(parse_json(line, &j, &error)) << error;
    want.push_back(j.dump());
  }
  // Comparing whole lists means that an extra, missing or swapped record fails, which the in-order
  // checks of the other tests would let through.
  EXPECT_EQ(without_touch_logs(r.trace), want) << r.trace.dump();
}

TEST_F(FrontTest, FirstLaunchWritesTheMarkerAndTheSecondDoesNot) {
  RunResult first = play("wait 0.1\n");
  ASSERT_EQ(first.exit_code, 0) << first.err;
  EXPECT_IN_ORDER(first.trace, R"({"kind":"store","key":"temp","value":1})", R"({"kind":"flush"})",
                  R"({"kind":"scene","screen":"Loading_Screen"})");
  RunResult second = play("wait 0.1\n");
  ASSERT_EQ(second.exit_code, 0) << second.err;
  // No key is given, so a store of anything at all would match and fail the test.
  EXPECT_EQ(second.trace.first(R"({"kind":"store"})"), nullptr) << second.trace.dump();
  EXPECT_EQ(second.trace.first(R"({"kind":"flush"})"), nullptr) << second.trace.dump();
  // Shows that the second run really got as far as the splash; otherwise the two absences above
  // would prove nothing.
  EXPECT_NE(second.trace.first(R"({"kind":"scene","screen":"Loading_Screen"})"), nullptr);
}

TEST_F(FrontTest, SplashChimesAtThreeAndHandsOverAtThreeAndAHalfWhateverTheTaps) {
  RunResult r = play_file("front_splash_taps.script");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // An event lands on a frame, not on the exact second, hence the tolerance of one and a half
  // frames.
  EXPECT_NEAR(time_of(r.trace, R"({"kind":"effect","file":"335908__brookmere__correct.mp3"})"), 3.0,
              1.5 * kFrame);
  EXPECT_NEAR(time_of(r.trace, R"({"kind":"music","file":"mainmenu.mp3"})"), 3.5, 1.5 * kFrame);
  EXPECT_NEAR(time_of(r.trace, R"({"kind":"scene","screen":"HelloWorld"})"), 3.5, 1.5 * kFrame);
  // The splash ignored every tap: no button sounds, no hub, no advert but the menu's own.
  EXPECT_EQ(r.trace.first(R"({"kind":"effect","file":"play_btn.mp3"})"), nullptr);
  EXPECT_EQ(r.trace.first(R"({"kind":"host","method":"displayVideoAds"})"), nullptr);
  // Three logged touches at the middle of the 768 x 1024 design space prove that the taps arrived,
  // so the silence checked above means they were ignored.
  EXPECT_EQ(r.trace.all(R"({"kind":"log","text":"x= 384.000000  y = 512.000000"})").size(), 3u);
}

TEST_F(FrontTest, BackKeyOffersTheExitDialogExceptInTheMenusFirstSecond) {
  RunResult r = play_file("front_back_key.script");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  std::vector<const Json*> asks = r.trace.all(R"({"kind":"host","method":"extiDialog"})");
  // Splash at 1.0 s, menu at 3.6 s (too early, nothing), at 4.1 s (still its first second,
  // nothing) and at 4.7 s.
  ASSERT_EQ(asks.size(), 2u) << r.trace.dump();
  EXPECT_NEAR(asks[0]->at("t").get<double>(), 1.0, 2 * kFrame);
  // The menu appears at about 3.5 s, so its first second ends at about 4.5 s. A dialog from the
  // press at 4.1 s would fall below this bound.
  EXPECT_GT(asks[1]->at("t").get<double>(), 4.5);
  // As many log lines as dialogs: a press that comes too early is not even logged.
  EXPECT_EQ(r.trace.all(R"({"kind":"log","text":"You pressed back button"})").size(), 2u);
  EXPECT_NE(r.trace.first(R"({"kind":"scene","screen":"HelloWorld"})"), nullptr);
}

TEST_F(FrontTest, VideoButtonLocksInputForPointEightSeconds) {
  RunResult r = play_file("front_video_lock.script");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  double off = time_of(r.trace, R"({"kind":"dispatch","enabled":false})");
  double on = time_of(r.trace, R"({"kind":"dispatch","enabled":true})");
  // Checked first, because with no lock record off would be -1 and the difference below would mean
  // nothing.
  ASSERT_GT(off, 0) << r.trace.dump();
  EXPECT_NEAR(on - off, 0.8, 1.5 * kFrame);
  EXPECT_IN_ORDER(r.trace, R"({"kind":"effect","file":"click.mp3"})",
                  R"({"kind":"host","method":"displayVideoAds","found":false})",
                  R"({"kind":"log","text":"showVideo"})", R"({"kind":"dispatch","enabled":false})");
  // The panel tap and the first play tap fell into the lock; the later play tap leads on.
  EXPECT_EQ(r.trace.first(R"({"kind":"effect","file":"tap_sound.mp3"})"), nullptr);
  std::vector<const Json*> plays = r.trace.all(R"({"kind":"effect","file":"play_btn.mp3"})");
  // The script taps play twice, but only the tap after the unlock may sound.
  ASSERT_EQ(plays.size(), 1u);
  EXPECT_GT(plays[0]->at("t").get<double>(), on);
  EXPECT_NE(r.trace.first(R"({"kind":"scene","screen":"level_screen"})"), nullptr);
}

TEST_F(FrontTest, PickerIgnoresEarlyTapsAndAChoiceIsStoredAndRebuildsTheMenu) {
  RunResult r = play_file("front_language_pick.script");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  std::vector<const Json*> stores = r.trace.all(R"({"kind":"store","key":"set_language"})");
  ASSERT_EQ(stores.size(), 1u) << "the tap at 0.5 s fell on the backdrop\n" << r.trace.dump();
  // The stored number is one more than the id in the log: lang_id4 goes with 5.
  EXPECT_EQ(stores[0]->at("value").get<double>(), 5);
  EXPECT_IN_ORDER(r.trace, R"({"kind":"effect","file":"click.mp3"})",
                  R"({"kind":"log","text":"lang_id4"})",
                  R"({"kind":"store","key":"set_language","value":5})", R"({"kind":"flush"})",
                  R"({"kind":"log","text":"lockopen"})", R"({"kind":"log","text":"ID4"})",
                  R"({"kind":"scene","screen":"HelloWorld"})");
  EXPECT_EQ(r.trace.all(R"({"kind":"effect","file":"click.mp3"})").size(), 1u)
      << "a choice plays no sound";

  // The stored choice wins over the device language on the next launch.
  RunResult again = play("wait 3.7\n", {"--device-language", "ja"});
  ASSERT_EQ(again.exit_code, 0) << again.err;
  EXPECT_IN_ORDER(again.trace, R"({"kind":"scene","screen":"HelloWorld"})");
  // The menu logs lockopen when it finds a stored choice; with an empty store the line is absent,
  // as the next test checks.
  EXPECT_NE(again.trace.first(R"({"kind":"log","text":"lockopen"})"), nullptr);
}

TEST_F(FrontTest, NothingStoredMeansTheDeviceLanguageDecides) {
  // The splash hands over at 3.5 s, so 3.7 s is just long enough for the menu to be built.
  RunResult r = play("wait 3.7\n", {"--device-language", "it"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.trace.first(R"({"kind":"scene","screen":"HelloWorld"})"), nullptr);
  EXPECT_EQ(r.trace.first(R"({"kind":"log","text":"lockopen"})"), nullptr);
}

TEST_F(FrontTest, PickerCloseButtonWaitsTwoSecondsThenGivesTheMenuBack) {
  RunResult r = play_file("front_picker_close.script");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  std::vector<const Json*> clicks = r.trace.all(R"({"kind":"effect","file":"click.mp3"})");
  ASSERT_EQ(clicks.size(), 2u) << "opening, then only the late close\n" << r.trace.dump();
  EXPECT_GT(clicks[1]->at("t").get<double>() - clicks[0]->at("t").get<double>(), 2.0);
  // Reaching the hub by the play button shows that the closed picker no longer holds back the
  // menu's input.
  EXPECT_IN_ORDER(r.trace, R"({"kind":"effect","file":"play_btn.mp3"})",
                  R"({"kind":"scene","screen":"level_screen"})");
}

TEST_F(FrontTest, PanelLocksForASecondAndTheSoundSwitchOutlivesTheMenu) {
  RunResult r = play_file("front_sound_off.script");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // Open (one tap sound), the locked second tap (none), sound off (one).
  EXPECT_EQ(r.trace.all(R"({"kind":"effect","file":"tap_sound.mp3"})").size(), 2u)
      << r.trace.dump();
  // The first pair of zeros comes from the switch, the second from the menu rebuilt after the
  // language choice. A menu that forgot the switch would set 0.5 and 1 again, as on the launch
  // road.
  EXPECT_IN_ORDER(r.trace, R"({"kind":"volume","target":"effects","value":0})",
                  R"({"kind":"volume","target":"music","value":0})",
                  R"({"kind":"store","key":"set_language","value":1})",
                  R"({"kind":"volume","target":"effects","value":0})",
                  R"({"kind":"volume","target":"music","value":0})",
                  R"({"kind":"scene","screen":"HelloWorld"})",
                  R"({"kind":"state","globals":{"is_music_on":false}})");
  // The rebuilt menu's panel stays silent: it resumes nothing.
  const Json* store = r.trace.first(R"({"kind":"store","key":"set_language"})");
  // The first menu resumes the music while the sound is still on, so only resumes from the store
  // onwards count as failures.
  for (const Json* resume : r.trace.all(R"({"kind":"resume_music"})"))
    EXPECT_LT(resume->at("t").get<double>(), store->at("t").get<double>());

  // Not persisted: the next launch starts with the sound on.
  RunResult again = play("wait 3.7\nstate\n");
  ASSERT_EQ(again.exit_code, 0) << again.err;
  EXPECT_IN_ORDER(again.trace, R"({"kind":"scene","screen":"HelloWorld"})",
                  R"({"kind":"state","globals":{"is_music_on":true}})");
}

TEST_F(FrontTest, HubHandsNothingOnWhenNothingWasChosen) {
  RunResult r = play_file("front_hub_handover.script");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // The last pattern runs over two lines inside its raw string; the break lies between two
  // members, where JSON ignores whitespace.
  EXPECT_IN_ORDER(r.trace, R"({"kind":"scene","screen":"level_screen"})",
                  R"({"kind":"log","text":"Dress Class Variable=1"})",
                  R"({"kind":"log","text":"Dress Class Item"})",
                  R"({"kind":"effect","file":"level_viewtap.mp3"})",
                  R"({"kind":"scene","screen":"photo_view_playarea"})",
                  R"({"kind":"scene","screen":"level_screen"})",
                  R"({"kind":"scene","screen":"Dressup_playarea"})",
                  R"({"kind":"state","globals":{"pass_dress_count":10,"pass_blush_count":10,
                      "pass_lips_count":10,"makeup_set":1}})");
  // The whole trace is searched, since a handover line at any point would mean that the hub passed
  // something on.
  for (const Json& rec : r.trace.records())
    EXPECT_EQ(rec.value("text", "").find("for photoview"), std::string::npos) << rec.dump();
  double tap = time_of(r.trace, R"({"kind":"effect","file":"level_viewtap.mp3"})");
  double opened = time_of(r.trace, R"({"kind":"scene","screen":"photo_view_playarea"})");
  // The hub opens the tapped screen a second after the tap sound, not at once.
  EXPECT_NEAR(opened - tap, 1.0, 2 * kFrame);
}

}  // namespace
}  // namespace e2e
