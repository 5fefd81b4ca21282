// The host bridge: which host method each call looks up, its log line, found or not, and the
// desktop host's stand-ins.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game_world.h"
#include "host/AdmobHelper.h"
#include "host/desktop_host.h"

namespace salon::testing {
namespace {

// Each row ties one AdmobHelper call to the host method name it must look up and the text it must
// log. Three of the tests below loop over the rows, so a bridge call added to the table is checked
// for a missing method, a registered one and the desktop host at once.
struct BridgeCase {
  void (*call)(engine::Director&);
  const char* method;
  const char* log_line;  // "" for none
};

// The method strings must match the bridge's lookups letter for letter, "extiDialog" included; a
// spelling changed here alone makes the tests fail.
const BridgeCase kBridge[] = {
    {&AdmobHelper::showVideo, "displayVideoAds", "showVideo"},
    {&AdmobHelper::AppLovin_FullAd, "AppLovin_FullAd", "AppLovin_FullAd CALLED"},
    {&AdmobHelper::showAdFullScreen, "showFullAd", "Android full screen called"},
    {&AdmobHelper::SHOW_CHARTBOOST_FULLSCREEN, "showChartboost_FULLAD", "CHARTBOOST FULLAD CALLED"},
    {&AdmobHelper::shareApp, "shareApp", ""},
    {&AdmobHelper::rateUs, "rateUs", ""},
    {&AdmobHelper::moreGames, "moreGames", ""},
    {&AdmobHelper::exitDialog, "extiDialog", ""},
    {&AdmobHelper::ShareFb, "shareFb", "ShareFb"},
    {&AdmobHelper::shareTwitter, "shareTwitter", "shareTwitter"},
};

// Gives the whole event list of one call, host line first. For showVideo with no method registered
// that is "host displayVideoAds missing", then "log showVideo"; for shareApp, whose log text is
// empty, the host line stands alone.
std::vector<std::string> expected_lines(const BridgeCase& c, bool found) {
  std::vector<std::string> out{std::string("host ") + c.method + (found ? " found" : " missing")};
  if (*c.log_line) out.push_back(std::string("log ") + c.log_line);
  return out;
}

TEST(HostBridge, AMissingMethodIsLookedUpAndTheLogLineStillWritten) {
  for (const BridgeCase& c : kBridge) {
    // The complete event list is compared, so each row needs a world with no lines from the row
    // before.
    GameWorld w;
    c.call(*w.director);
    EXPECT_EQ(w.events.lines, expected_lines(c, false)) << c.method;
  }
}

TEST(HostBridge, CallsTheRegisteredMethodOnEveryCall) {
  for (const BridgeCase& c : kBridge) {
    GameWorld w;
    int calls = 0;
    w.host.register_static(AppActivityClassName, c.method, "()V", [&calls] { ++calls; });
    // A method of the same name on another class or signature is not ours.
    int strays = 0;
    w.host.register_static("com/other/Activity", c.method, "()V", [&strays] { ++strays; });
    c.call(*w.director);
    c.call(*w.director);
    EXPECT_EQ(calls, 2) << c.method;
    EXPECT_EQ(strays, 0) << c.method;
    // The lookup is expected to be recorded again on the second call, so a bridge that looked the
    // method up once and kept it would fail here.
    std::vector<std::string> once = expected_lines(c, true);
    std::vector<std::string> twice = once;
    twice.insert(twice.end(), once.begin(), once.end());
    EXPECT_EQ(w.events.lines, twice) << c.method;
  }
}

TEST(DesktopHost, RegistersEveryMethodTheBridgeCalls) {
  GameWorld w;
  // The question callback does nothing, so exitDialog can run in the loop without an answer ever
  // arriving.
  register_desktop_host(*w.director, [](const std::string&, std::function<void(bool)>) {});
  ::testing::internal::CaptureStdout();
  for (const BridgeCase& c : kBridge)
    c.call(*w.director);
  std::string out = ::testing::internal::GetCapturedStdout();
  for (const BridgeCase& c : kBridge) {
    EXPECT_TRUE(w.events.has(std::string("host ") + c.method + " found")) << c.method;
  }
  EXPECT_NE(out.find("[host] showing a video advertisement"), std::string::npos) << out;
}

TEST(DesktopHost, ExitDialogAsksAndQuitsOnlyOnYes) {
  for (bool answer : {false, true}) {
    GameWorld w;
    std::string question;
    std::function<void(bool)> pending;
    register_desktop_host(*w.director, [&](const std::string& q, std::function<void(bool)> a) {
      question = q;
      pending = std::move(a);
    });
    ::testing::internal::CaptureStdout();
    AdmobHelper::exitDialog(*w.director);
    EXPECT_EQ(question, "Leave Pearlbox Salon?");
    // Calling an empty std::function throws, so the test stops here if the dialog never handed
    // over its answer callback.
    ASSERT_TRUE(pending);
    // The question is open while the game goes on; nothing is decided until the answer.
    w.frames(10);
    EXPECT_FALSE(w.director->quit_requested());
    pending(answer);
    std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find(answer ? "chose to leave" : "chose to stay"), std::string::npos) << out;
    EXPECT_EQ(w.director->quit_requested(), answer);
  }
}

}  // namespace
}  // namespace salon::testing
