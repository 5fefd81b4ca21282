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

struct PlistValue {
  enum class Type { String, Real, Integer, Bool, Data, Dict, Array };
  Type type = Type::String;
  std::string text;   // String and Data: the text; Real and Integer: the digits as written
  double number = 0;  // Real, Integer, Bool (0 or 1)
  std::vector<std::pair<std::string, PlistValue>> dict;  // in file order
  std::vector<PlistValue> array;

  // The entry of a dict, or null.
  const PlistValue* find(const std::string& key) const;
};

// Parses a whole plist document; nullopt and *error ("line N: what") when it is not one.
std::optional<PlistValue> parse_plist(const std::string& xml, std::string* error);

}  // namespace engine
