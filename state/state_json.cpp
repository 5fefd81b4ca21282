#include "state/state_json.h"

#include <string>

#include "state/shared_state.h"

namespace {

void add_key(std::string& out, const char* name) {
  if (out.size() > 1) out += ",";
  out += "\"";
  out += name;
  out += "\":";
}

// The integers first, then the sound switch, then the handles and pointers, which show only
// whether they are set: the order the trace's state records have always had.
enum class Pass { Numbers, Flags, Handles };

void add(std::string& out, Pass pass, const char* name, int value) {
  if (pass != Pass::Numbers) return;
  add_key(out, name);
  out += std::to_string(value);
}
void add(std::string& out, Pass pass, const char* name, bool value) {
  if (pass != Pass::Flags) return;
  add_key(out, name);
  out += value ? "true" : "false";
}
void add(std::string& out, Pass pass, const char* name, const void* value) {
  if (pass != Pass::Handles) return;
  add_key(out, name);
  out += value ? "true" : "null";
}

}  // namespace

std::string shared_state_json() {
  std::string out = "{";
  for (Pass pass : {Pass::Numbers, Pass::Flags, Pass::Handles}) {
#define SALON_GLOBAL_JSON(type, name, first) add(out, pass, #name, name);
    SALON_SHARED_GLOBALS(SALON_GLOBAL_JSON)
#undef SALON_GLOBAL_JSON
  }
  out += "}";
  return out;
}
