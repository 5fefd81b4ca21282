// The bridge to the host activity: advertisements, sharing, rating, more games and the exit
// dialog. Every call is fire-and-forget; the host never answers and never calls back.
#pragma once

#include "engine/core/director.h"

// The host activity class whose static methods the bridge calls.
inline constexpr const char* AppActivityClassName = "com/pearlbox/salon/AppActivity";

class AdmobHelper {
 public:
  static void showVideo(engine::Director& director);
  static void AppLovin_FullAd(engine::Director& director);
  static void showAdFullScreen(engine::Director& director);
  static void SHOW_CHARTBOOST_FULLSCREEN(engine::Director& director);
  static void shareApp(engine::Director& director);
  static void rateUs(engine::Director& director);
  static void moreGames(engine::Director& director);
  static void exitDialog(engine::Director& director);
  static void ShareFb(engine::Director& director);
  static void shareTwitter(engine::Director& director);
};
