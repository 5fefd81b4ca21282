// The desktop program plays the host activity's part: the exit dialog is a real question
// (asked in the window, over the game that goes on running), every other service only says
// on stdout what a phone would show.
#include "host/desktop_host.h"

#include <cstdio>

#include "engine/core/host_registry.h"
#include "host/AdmobHelper.h"

namespace {

struct HostService {
  const char* method;
  const char* says;
};

constexpr HostService kPrintedServices[] = {
    {"displayVideoAds", "showing a video advertisement"},
    {"AppLovin_FullAd", "showing an interstitial advertisement"},
    {"showFullAd", "showing a full-screen advertisement"},
    {"showChartboost_FULLAD", "showing a full-screen advertisement (second network)"},
    {"shareApp", "sharing the game"},
    {"rateUs", "opening the store page to rate the game"},
    {"moreGames", "opening the more-games page"},
    {"shareFb", "sharing the picture on Facebook"},
    {"shareTwitter", "sharing the picture on Twitter"},
};

}  // namespace

void register_desktop_host(engine::Director& director, engine::AskYesNo ask_yes_no) {
  engine::HostRegistry& host = director.host();
  for (const HostService& service : kPrintedServices) {
    const char* says = service.says;
    host.register_static(AppActivityClassName, service.method, "()V", [says] {
      std::printf("[host] %s\n", says);
      std::fflush(stdout);
    });
  }
  // The host's own spelling of the exit dialog's method.
  host.register_static(AppActivityClassName, "extiDialog", "()V", [&director, ask_yes_no] {
    std::printf("[host] asking whether to leave the game\n");
    std::fflush(stdout);
    if (!ask_yes_no) return;
    ask_yes_no("Leave Pearlbox Salon?", [&director](bool yes) {
      std::printf("[host] the player chose %s\n", yes ? "to leave" : "to stay");
      std::fflush(stdout);
      if (yes) director.request_quit();
    });
  });
}
