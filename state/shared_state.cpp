#include "state/shared_state.h"

#include <initializer_list>

int pass_blush_count = 10;
int pass_lash_count = 10;
int pass_shadow_count = 10;
int pass_lence_count = 10;
int pass_lips_count = 10;
int pass_dress_count = 10;
int pass_hair_count = 10;
int pass_earing_count = 10;
int pass_neckles_count = 10;
int pass_shoes_count = 10;
int pass_braclate_count = 10;

int blush_count = 0;
int change_blush = 0;
int lash_count = 0;
int change_lash = 0;
int shadow_count = 0;
int change_shadow = 0;
int lence_count = 0;
int change_lence = 0;
int lips_count = 0;
int change_lips = 0;
int dress_count = 0;
int change_dress = 0;
int hair_count = 0;
int change_hair = 0;
int earing_count = 0;
int change_earing = 0;
int neckless_count = 0;
int change_neckless = 0;
int shoes_count = 0;
int change_shoes = 0;
int braclate_count = 0;
int change_braclate = 0;

int makeup_set = 1;
int dress_set = 1;
bool is_music_on = true;
int FullScreen_ad = 0;
int LanguageID = 0;

engine::Store* set_language = nullptr;
engine::Store* temp = nullptr;

class Setting_Playarea* Setting_Playarea = nullptr;
class Setting_Playarea* Setting_Playareahair = nullptr;
class Setting_Playarea* Setting_Playareanail = nullptr;
class Setting_Playarea* Setting_Playarea1 = nullptr;

void reset_shared_state() {
  for (int* carried : {&pass_blush_count, &pass_lash_count, &pass_shadow_count, &pass_lence_count,
                       &pass_lips_count, &pass_dress_count, &pass_hair_count, &pass_earing_count,
                       &pass_neckles_count, &pass_shoes_count, &pass_braclate_count}) {
    *carried = 10;
  }
  for (int* current :
       {&blush_count,    &change_blush,   &lash_count,      &change_lash, &shadow_count,
        &change_shadow,  &lence_count,    &change_lence,    &lips_count,  &change_lips,
        &dress_count,    &change_dress,   &hair_count,      &change_hair, &earing_count,
        &change_earing,  &neckless_count, &change_neckless, &shoes_count, &change_shoes,
        &braclate_count, &change_braclate}) {
    *current = 0;
  }
  makeup_set = 1;
  dress_set = 1;
  is_music_on = true;
  FullScreen_ad = 0;
  LanguageID = 0;
  set_language = nullptr;
  temp = nullptr;
  Setting_Playarea = nullptr;
  Setting_Playareahair = nullptr;
  Setting_Playareanail = nullptr;
  Setting_Playarea1 = nullptr;
}
