#include "host/AdmobHelper.h"

#include "engine/core/host_registry.h"

namespace {

// Looked up on every call: the host may gain or lose a method while the game runs. A host
// without the method makes the call a no-op, and the log line is written either way.
void call_host(engine::Director& director, const char* method, const char* log_line) {
  if (const engine::HostRegistry::Method* m =
          director.host().find_static(AppActivityClassName, method, "()V")) {
    if (*m) (*m)();
  }
  if (log_line) director.log().print("%s", log_line);
}

}  // namespace

void AdmobHelper::showVideo(engine::Director& d) {
  call_host(d, "displayVideoAds", "showVideo");
}
void AdmobHelper::AppLovin_FullAd(engine::Director& d) {
  call_host(d, "AppLovin_FullAd", "AppLovin_FullAd CALLED");
}
void AdmobHelper::showAdFullScreen(engine::Director& d) {
  call_host(d, "showFullAd", "Android full screen called");
}
void AdmobHelper::SHOW_CHARTBOOST_FULLSCREEN(engine::Director& d) {
  call_host(d, "showChartboost_FULLAD", "CHARTBOOST FULLAD CALLED");
}
void AdmobHelper::shareApp(engine::Director& d) {
  call_host(d, "shareApp", nullptr);
}
void AdmobHelper::rateUs(engine::Director& d) {
  call_host(d, "rateUs", nullptr);
}
void AdmobHelper::moreGames(engine::Director& d) {
  call_host(d, "moreGames", nullptr);
}
void AdmobHelper::exitDialog(engine::Director& d) {
  call_host(d, "extiDialog", nullptr);
}
void AdmobHelper::ShareFb(engine::Director& d) {
  call_host(d, "shareFb", "ShareFb");
}
void AdmobHelper::shareTwitter(engine::Director& d) {
  call_host(d, "shareTwitter", "shareTwitter");
}
