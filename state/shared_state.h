// The game's process-wide state: every value that one screen leaves for another. All of it
// lives on the main thread, starts with the values below at every launch and is never saved;
// only the two store keys survive a restart.
#pragma once

namespace engine {
class Store;
}
class Setting_Playarea;

// The store keys the game keeps.
inline constexpr const char* kTempKey = "temp";                 // 1 once the game has been launched
inline constexpr const char* kSetLanguageKey = "set_language";  // language number 1..11

// Every shared global, written once: X(type, name, first value). The declarations below, the
// definitions and the reset (shared_state.cpp) and the trace's JSON (state_json.cpp) are all
// made from this one table. The overlays' type is spelt `class Setting_Playarea*`: once the
// first of them is declared, the bare name is that global, not the class.
#define SALON_SHARED_GLOBALS(X)                                                                  \
  /* Carried choices: item numbers 1..10 handed on by the hub; 10 shows the default image. */    \
  X(int, pass_blush_count, 10)                                                                   \
  X(int, pass_lash_count, 10)                                                                    \
  X(int, pass_shadow_count, 10)                                                                  \
  X(int, pass_lence_count, 10)                                                                   \
  X(int, pass_lips_count, 10)                                                                    \
  X(int, pass_dress_count, 10)                                                                   \
  X(int, pass_hair_count, 10)                                                                    \
  X(int, pass_earing_count, 10)                                                                  \
  X(int, pass_neckles_count, 10)                                                                 \
  X(int, pass_shoes_count, 10)                                                                   \
  X(int, pass_braclate_count, 10)                                                                \
  /* Current choices: the item last put on (1..10) and whether the category was ever changed. */ \
  X(int, blush_count, 0)                                                                         \
  X(int, change_blush, 0)                                                                        \
  X(int, lash_count, 0)                                                                          \
  X(int, change_lash, 0)                                                                         \
  X(int, shadow_count, 0)                                                                        \
  X(int, change_shadow, 0)                                                                       \
  X(int, lence_count, 0)                                                                         \
  X(int, change_lence, 0)                                                                        \
  X(int, lips_count, 0)                                                                          \
  X(int, change_lips, 0)                                                                         \
  X(int, dress_count, 0)                                                                         \
  X(int, change_dress, 0)                                                                        \
  X(int, hair_count, 0)                                                                          \
  X(int, change_hair, 0)                                                                         \
  X(int, earing_count, 0)                                                                        \
  X(int, change_earing, 0)                                                                       \
  X(int, neckless_count, 0)                                                                      \
  X(int, change_neckless, 0)                                                                     \
  X(int, shoes_count, 0)                                                                         \
  X(int, change_shoes, 0)                                                                        \
  X(int, braclate_count, 0)                                                                      \
  X(int, change_braclate, 0)                                                                     \
  X(int, makeup_set, 1)      /* 2 once the makeup screen has been opened */                      \
  X(int, dress_set, 1)       /* 2 once the dress-up screen has been opened */                    \
  X(bool, is_music_on, true) /* the settings panels' sound switch */                             \
  X(int, FullScreen_ad, 0)   /* the interstitial counter of the item taps */                     \
  X(int, LanguageID, 0)      /* index 0..10 of the language button last tapped */                \
  /* Non-owning handles to the key-value store. */                                               \
  X(engine::Store*, set_language, nullptr)                                                       \
  X(engine::Store*, temp, nullptr)                                                               \
  /* The activities' settings overlays. Non-owning: each belongs to its screen's tree and is */  \
  /* used only while that screen runs. The first bears the overlay class's own name. */          \
  X(class Setting_Playarea*, Setting_Playarea, nullptr)                                          \
  X(class Setting_Playarea*, Setting_Playareahair, nullptr)                                      \
  X(class Setting_Playarea*, Setting_Playareanail, nullptr)                                      \
  X(class Setting_Playarea*, Setting_Playarea1, nullptr)

#define SALON_DECLARE_GLOBAL(type, name, first) extern type name;
SALON_SHARED_GLOBALS(SALON_DECLARE_GLOBAL)
#undef SALON_DECLARE_GLOBAL

// Puts every value back to its launch value (tests run many screens in one process).
void reset_shared_state();
