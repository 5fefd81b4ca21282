// Floating-point numbers to and from text, as std::from_chars and std::to_chars do them: the
// "C" locale, the whole text a number with no blanks or '+' in front, and the shortest text
// that reads back to the same float. The web's C++ library (libc++ 13) lacks the
// floating-point forms of both; there the strtod / "%.*g" stand-ins below are used, which
// read the same numbers and write texts that read back the same.
#pragma once

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace engine {

// The stand-ins, built everywhere so that the native tests hold them to the standard forms.
namespace portable {

inline bool parse_double(std::string_view text, double* out) {
  if (text.empty() || text.size() > 64) return false;
  char c = text.front();
  bool starts_well = c == '-' || c == '.' || (c >= '0' && c <= '9') || c == 'i' || c == 'I' ||
                     c == 'n' || c == 'N';
  // from_chars reads no hexadecimal and no blanks after a '-'; strtod would.
  if (!starts_well || text.find_first_of("xXpP \t\n\v\f\r") != std::string_view::npos) return false;
  std::string copy(text);
  char* end = nullptr;
  errno = 0;
  double v = std::strtod(copy.c_str(), &end);
  // Out of range is a failure for from_chars too.
  if (end != copy.c_str() + copy.size() || errno == ERANGE) return false;
  *out = v;
  return true;
}

inline std::string shortest_float(float v) {
  char buf[32];
  for (int digits = 1; digits <= 9; ++digits) {
    std::snprintf(buf, sizeof buf, "%.*g", digits, double(v));
    if (std::strtof(buf, nullptr) == v) break;
  }
  return buf;
}

}  // namespace portable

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
  return portable::parse_double(text, out);
#endif
}

// A text that reads back as v (v finite), as short as it can be.
inline std::string shortest_float(float v) {
#if defined(__cpp_lib_to_chars)
  char buf[32];
  auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, v);
  if (ec != std::errc()) return {};
  return std::string(buf, ptr);
#else
  return portable::shortest_float(v);
#endif
}

}  // namespace engine
