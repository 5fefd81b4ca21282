// TEMPORARY stand-in until the shared state writes its globals: delete this file when
// state/ defines shared_state_json() for real.
#include "state/state_json.h"

std::string shared_state_json() {
  return "{}";
}
