// Property lists (".plist"), the format the game's particle effects are defined in, read
// with tinyxml2 into values: dict, array, string, real, integer, true/false and data (kept as
// its text). No file is touched here: callers pass the file's text. Errors name the line of
// the text where reading stopped.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

struct PlistEntry;

struct PlistValue {
  enum class Type { String, Real, Integer, Bool, Data, Dict, Array };
  Type type = Type::String;
  std::string text;   // String and Data: the text; Real and Integer: the digits as written
  double number = 0;  // Real, Integer, Bool (0 or 1)
  // In file order. Entries of our own type, not std::pair: a pair of an incomplete type is
  // refused by clang's checks of libstdc++.
  std::vector<PlistEntry> dict;
  std::vector<PlistValue> array;

  // The entry of a dict, or null.
  const PlistValue* find(const std::string& key) const;
};

struct PlistEntry {
  std::string first;  // the key
  PlistValue second;
};

// Parses a whole plist document; nullopt and *error ("line N: what") when it is not one.
std::optional<PlistValue> parse_plist(const std::string& xml, std::string* error);

}  // namespace engine
