// The asset manifest: one generated asset a line, "name | kind | size | look | colour | label".
// Parsing never throws: a bad line yields a message "FILE:LINE: what is wrong" and the whole
// manifest is rejected, so a typo can never silently drop an asset from the game.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace salon_art {

enum class Kind { kImage, kParticles, kSound, kMusic };

struct Colour {
  double r = 1, g = 1, b = 1, a = 1;  // 0..1, not premultiplied
};

struct Entry {
  std::string name;
  Kind kind = Kind::kImage;
  int width = 0, height = 0;                   // images only
  double seconds = 0;                          // sounds and music only
  std::string recipe;                          // "button" in "button:round n=3"
  std::string variant;                         // "round"
  std::map<std::string, std::string> options;  // "n" -> "3"
  std::optional<Colour> colour;
  std::string label;  // "" when the manifest says "-"
  int line = 0;

  int number(int fallback = 0) const;   // the n= option
  bool at(double& x, double& y) const;  // the at=X,Y option
  std::string option(const std::string& key, const std::string& fallback = "") const;
};

struct Manifest {
  std::vector<Entry> entries;
  const Entry* find(const std::string& name) const;
};

// Parses manifest text; `file` is used in messages only. Returns false and fills `error`
// with "file:line: message" on the first bad line.
bool parse_manifest(const std::string& text, const std::string& file, Manifest& out,
                    std::string& error);
bool load_manifest(const std::string& path, Manifest& out, std::string& error);

const char* kind_name(Kind kind);
bool parse_colour(const std::string& text, Colour& out);

}  // namespace salon_art
