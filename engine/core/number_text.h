// Floating-point numbers to and from text, as std::from_chars and std::to_chars do them: the
// "C" locale, the whole text a number with no blanks or '+' in front, and the shortest text
// that reads back to the same float. The web's C++ library (libc++ 13) lacks the
// floating-point forms of both; there a strtod / "%.*g" stand-in gives the same results for
// the numbers the game writes and reads.
#pragma once

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace engine {

// True, with *out set, when all of `text` is one decimal number ("inf" and "nan" included,
// as from_chars reads them).
inline bool parse_double(std::string_view text, double* out) {
#if defined(__cpp_lib_to_chars)
  double v = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || ptr != text.data() + text.size()) return false;
  *out = v;
  return true;
#else
  if (text.empty() || text.size() > 64) return false;
  char c = text.front();
  bool starts_well = c == '-' || c == '.' || (c >= '0' && c <= '9') || c == 'i' || c == 'I' ||
                     c == 'n' || c == 'N';
  // from_chars reads no hexadecimal; strtod would.
  if (!starts_well || text.find_first_of("xX") != std::string_view::npos) return false;
  std::string copy(text);
  char* end = nullptr;
  double v = std::strtod(copy.c_str(), &end);
  if (end != copy.c_str() + copy.size()) return false;
  *out = v;
  return true;
#endif
}

// The shortest text that reads back as v (v finite).
inline std::string shortest_float(float v) {
  char buf[32];
#if defined(__cpp_lib_to_chars)
  auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, v);
  if (ec != std::errc()) return {};
  return std::string(buf, ptr);
#else
  for (int digits = 1; digits <= 9; ++digits) {
    std::snprintf(buf, sizeof buf, "%.*g", digits, double(v));
    if (std::strtof(buf, nullptr) == v) break;
  }
  return buf;
#endif
}

}  // namespace engine
