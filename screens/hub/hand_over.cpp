/*
 * Copies the current choices into the carried values through tables of pointers to the shared
 * state's variables. A row ties a change flag to a chosen count and its destination, so the loops
 * need no code for a single category. A row whose flag is not 1 leaves its carried value as it
 * was.
 */
#include "screens/hub/hand_over.h"

#include "state/shared_state.h"

namespace salon {

const MakeupHandOverRow kMakeupHandOver[5] = {
    {&change_blush, &blush_count, &pass_blush_count},
    {&change_lash, &lash_count, &pass_lash_count},
    {&change_shadow, &shadow_count, &pass_shadow_count},
    {&change_lence, &lence_count, &pass_lence_count},
    {&change_lips, &lips_count, &pass_lips_count},
};

const DressHandOverRow kDressHandOver[6] = {
    {&change_dress, &dress_count, &pass_dress_count, "dress for photoview=%d"},
    {&change_hair, &hair_count, &pass_hair_count, "hair for photoview=%d"},
    {&change_earing, &earing_count, &pass_earing_count, "earing for photoview=%d"},
    {&change_neckless, &neckless_count, &pass_neckles_count, "neckless for photoview=%d"},
    {&change_shoes, &shoes_count, &pass_shoes_count, "shoes for photoview=%d"},
    {&change_braclate, &braclate_count, &pass_braclate_count, "braclate for photoview=%d"},
};

void makeup_hand_over() {
  if (makeup_set != 2) return;
  // Every changed category, as the photo view's hand-over does: copying only the first one
  // lost every later choice once blusher had been picked.
  for (const MakeupHandOverRow& row : kMakeupHandOver)
    if (*row.change == 1) *row.carried = *row.count;
}

void dress_hand_over(engine::Log& log) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  // The format comes from the row, so the compiler cannot check it: each must take exactly one
  // int. With change_dress 1 and dress_count 4, pass_dress_count becomes 4 and the log reads
  // "dress for photoview=4".
  for (const DressHandOverRow& row : kDressHandOver) {
    if (*row.change != 1) continue;
    *row.carried = *row.count;
    log.print(row.log_format, *row.carried);
  }
#pragma GCC diagnostic pop
}

}  // namespace salon
