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

// Carried choices: item numbers 1..10 handed on by the hub; 10 shows the default image.
extern int pass_blush_count;
extern int pass_lash_count;
extern int pass_shadow_count;
extern int pass_lence_count;
extern int pass_lips_count;
extern int pass_dress_count;
extern int pass_hair_count;
extern int pass_earing_count;
extern int pass_neckles_count;
extern int pass_shoes_count;
extern int pass_braclate_count;

// Current choices: the item last put on (1..10) and whether the category was ever changed.
extern int blush_count;
extern int change_blush;
extern int lash_count;
extern int change_lash;
extern int shadow_count;
extern int change_shadow;
extern int lence_count;
extern int change_lence;
extern int lips_count;
extern int change_lips;
extern int dress_count;
extern int change_dress;
extern int hair_count;
extern int change_hair;
extern int earing_count;
extern int change_earing;
extern int neckless_count;
extern int change_neckless;
extern int shoes_count;
extern int change_shoes;
extern int braclate_count;
extern int change_braclate;

extern int makeup_set;     // 2 once the makeup screen has been opened
extern int dress_set;      // 2 once the dress-up screen has been opened
extern bool is_music_on;   // the settings panels' sound switch
extern int FullScreen_ad;  // the interstitial counter of the item taps
extern int LanguageID;     // index 0..10 of the language button last tapped

// Non-owning handles to the key-value store.
extern engine::Store* set_language;
extern engine::Store* temp;

// The activities' settings overlays. Non-owning: each belongs to its screen's tree and is
// used only while that screen runs. The first bears the overlay class's own name, so code
// that sees it names the class as `class Setting_Playarea`.
extern Setting_Playarea* Setting_Playarea;
extern class Setting_Playarea* Setting_Playareahair;
extern class Setting_Playarea* Setting_Playareanail;
extern class Setting_Playarea* Setting_Playarea1;

// Puts every value back to its launch value (tests run many screens in one process).
void reset_shared_state();
