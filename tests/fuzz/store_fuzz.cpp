// libFuzzer target: the store file reader, on any bytes. What it accepts must write back to a
// file that reads as the same values (the reader and the writer agree on the format).
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "engine/file_store/file_store.h"

namespace {
// Any game's header line will do: the format around it is the same.
constexpr const char* kHeader = "pearlbox-store 1";
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  std::map<std::string, int> values;
  std::string why;
  if (!engine::parse_store_text(kHeader, text, &values, &why)) {
    if (why.empty()) __builtin_trap();
    return 0;
  }
  std::string written = engine::store_file_text(kHeader, values);
  std::map<std::string, int> again;
  if (!engine::parse_store_text(kHeader, written, &again, &why) || again != values)
    __builtin_trap();
  // The writer's form is the one form: a file the writer wrote reads back to itself.
  if (engine::store_file_text(kHeader, again) != written) __builtin_trap();
  return 0;
}
