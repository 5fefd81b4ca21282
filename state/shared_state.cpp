/*
 * Defines and resets the globals from one table, so their values cannot drift apart.
 */
#include "state/shared_state.h"

#define SALON_DEFINE_GLOBAL(type, name, first) type name = first;
SALON_SHARED_GLOBALS(SALON_DEFINE_GLOBAL)
#undef SALON_DEFINE_GLOBAL

void reset_shared_state() {
#define SALON_RESET_GLOBAL(type, name, first) name = first;
  // Pointers are only set to null; nothing they point to is freed.
  SALON_SHARED_GLOBALS(SALON_RESET_GLOBAL)
#undef SALON_RESET_GLOBAL
}
