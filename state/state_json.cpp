#include "state/state_json.h"

#include <string>

#include "state/shared_state.h"

namespace {

struct IntGlobal {
  const char* name;
  const int* value;
};

// Every integer global, in the order the state table of the game lists them.
const IntGlobal kIntGlobals[] = {
    {"pass_blush_count", &pass_blush_count},
    {"pass_lash_count", &pass_lash_count},
    {"pass_shadow_count", &pass_shadow_count},
    {"pass_lence_count", &pass_lence_count},
    {"pass_lips_count", &pass_lips_count},
    {"pass_dress_count", &pass_dress_count},
    {"pass_hair_count", &pass_hair_count},
    {"pass_earing_count", &pass_earing_count},
    {"pass_neckles_count", &pass_neckles_count},
    {"pass_shoes_count", &pass_shoes_count},
    {"pass_braclate_count", &pass_braclate_count},
    {"blush_count", &blush_count},
    {"change_blush", &change_blush},
    {"lash_count", &lash_count},
    {"change_lash", &change_lash},
    {"shadow_count", &shadow_count},
    {"change_shadow", &change_shadow},
    {"lence_count", &lence_count},
    {"change_lence", &change_lence},
    {"lips_count", &lips_count},
    {"change_lips", &change_lips},
    {"dress_count", &dress_count},
    {"change_dress", &change_dress},
    {"hair_count", &hair_count},
    {"change_hair", &change_hair},
    {"earing_count", &earing_count},
    {"change_earing", &change_earing},
    {"neckless_count", &neckless_count},
    {"change_neckless", &change_neckless},
    {"shoes_count", &shoes_count},
    {"change_shoes", &change_shoes},
    {"braclate_count", &braclate_count},
    {"change_braclate", &change_braclate},
    {"makeup_set", &makeup_set},
    {"dress_set", &dress_set},
    {"FullScreen_ad", &FullScreen_ad},
    {"LanguageID", &LanguageID},
};

void add_key(std::string& out, const char* name) {
  if (out.size() > 1) out += ",";
  out += "\"";
  out += name;
  out += "\":";
}

// Handles and pointers show only whether they are set.
void add_handle(std::string& out, const char* name, const void* p) {
  add_key(out, name);
  out += p ? "true" : "null";
}

}  // namespace

std::string shared_state_json() {
  std::string out = "{";
  for (const IntGlobal& g : kIntGlobals) {
    add_key(out, g.name);
    out += std::to_string(*g.value);
  }
  add_key(out, "is_music_on");
  out += is_music_on ? "true" : "false";
  add_handle(out, "set_language", set_language);
  add_handle(out, "temp", temp);
  add_handle(out, "Setting_Playarea", Setting_Playarea);
  add_handle(out, "Setting_Playareahair", Setting_Playareahair);
  add_handle(out, "Setting_Playareanail", Setting_Playareanail);
  add_handle(out, "Setting_Playarea1", Setting_Playarea1);
  out += "}";
  return out;
}
