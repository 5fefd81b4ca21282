/*
 * Turns the text of the asset manifest into a list of checked entries. Reading a file hands its
 * whole text to the parser, which cuts each line into fields, tests them against the rules for
 * that line's kind and appends an entry only when the whole line has passed. The first bad line
 * stops the run with a message. The accessors on an entry read its option strings again on each
 * call, relying on the parser having tested `n` and `at` beforehand.
 */
#include "manifest.h"

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

namespace salon_art {
namespace {

// Dropping '\r' lets a manifest with Windows line endings parse like any other. Text that is all
// blanks gives "".
std::string trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return "";
  size_t e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

// Keeps empty parts, so the result has one part more than there are separators: "a||b" gives "a",
// "", "b", and "" gives one empty part. The field count check in parse_manifest depends on this.
std::vector<std::string> split(const std::string& s, char sep) {
  std::vector<std::string> parts;
  std::string cur;
  for (char c : s) {
    if (c == sep) {
      parts.push_back(trim(cur));
      cur.clear();
    } else {
      cur += c;
    }
  }
  parts.push_back(trim(cur));
  return parts;
}

// The whole string must be consumed, so "12px" fails. `out` is overwritten even on failure.
bool parse_number(const std::string& s, double& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  return end && *end == '\0';
}

// Accepts 1 to 8192 only, for image sides and for `n=` alike. `out` keeps its old value on
// failure.
bool parse_int(const std::string& s, int& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  long v = std::strtol(s.c_str(), &end, 10);
  if (!end || *end != '\0' || v <= 0 || v > 8192) return false;
  out = static_cast<int>(v);
  return true;
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The name must be longer than the extension, so a bare ".png" fails. Case counts: "a.PNG" is not
// a ".png".
bool has_extension(const std::string& name, const char* ext) {
  std::string e(ext);
  return name.size() > e.size() && name.compare(name.size() - e.size(), e.size(), e) == 0;
}

}  // namespace

const char* kind_name(Kind kind) {
  switch (kind) {
    case Kind::kImage:
      return "image";
    case Kind::kParticles:
      return "particles";
    case Kind::kSound:
      return "sound";
    case Kind::kMusic:
      return "music";
  }
  return "?";
}

bool parse_colour(const std::string& text, Colour& out) {
  if (text.size() != 7 && text.size() != 9) return false;
  if (text[0] != '#') return false;
  // Alpha starts at 255, so the short form is opaque: "#FF0000" fills three components and gives
  // 1, 0, 0, 1.
  int v[4] = {0, 0, 0, 255};
  const size_t components = (text.size() - 1) / 2;
  for (size_t i = 0; i < components; ++i) {
    int hi = hex_digit(text[1 + 2 * i]), lo = hex_digit(text[2 + 2 * i]);
    if (hi < 0 || lo < 0) return false;
    v[i] = hi * 16 + lo;
  }
  out = Colour{v[0] / 255.0, v[1] / 255.0, v[2] / 255.0, v[3] / 255.0};
  return true;
}

// atoi reports no errors; for parsed entries the value was already held to 1..8192.
int Entry::number(int fallback) const {
  auto it = options.find("n");
  if (it == options.end()) return fallback;
  return std::atoi(it->second.c_str());
}

// False means either no option or a malformed one; parse_manifest tells them apart by looking for
// the key first.
bool Entry::at(double& x, double& y) const {
  auto it = options.find("at");
  if (it == options.end()) return false;
  auto xy = split(it->second, ',');
  return xy.size() == 2 && parse_number(xy[0], x) && parse_number(xy[1], y);
}

std::string Entry::option(const std::string& key, const std::string& fallback) const {
  auto it = options.find(key);
  return it == options.end() ? fallback : it->second;
}

// The pointer points into `entries`, so adding entries afterwards may leave it dangling.
const Entry* Manifest::find(const std::string& name) const {
  for (const Entry& e : entries)
    if (e.name == name) return &e;
  return nullptr;
}

bool parse_manifest(const std::string& text, const std::string& file, Manifest& out,
                    std::string& error) {
  std::istringstream in(text);
  std::string raw;
  int line_no = 0;
  std::set<std::string> seen;
  // Captures `line_no` by reference, so each message carries the line being read at that moment.
  auto fail = [&](const std::string& what) {
    error = file + ":" + std::to_string(line_no) + ": " + what;
    return false;
  };
  while (std::getline(in, raw)) {
    ++line_no;
    std::string line = trim(raw);
    // Only a '#' that opens the line makes it a comment; one in the colour field is left alone.
    if (line.empty() || line[0] == '#') continue;
    auto f = split(line, '|');
    if (f.size() != 6)
      return fail("expected 6 fields 'name | kind | size | look | colour | label', found " +
                  std::to_string(f.size()));
    Entry e;
    e.line = line_no;
    e.name = f[0];
    if (e.name.empty()) return fail("empty file name");
    if (e.name.find('/') != std::string::npos || e.name.find('\\') != std::string::npos)
      return fail("file name '" + e.name + "' must not contain a path");
    // insert reports false in `second` when the name is already there, so one call both tests and
    // records it.
    if (!seen.insert(e.name).second) return fail("duplicate file name '" + e.name + "'");

    const std::string& kind = f[1];
    if (kind == "image") {
      e.kind = Kind::kImage;
    } else if (kind == "particles") {
      e.kind = Kind::kParticles;
    } else if (kind == "sound") {
      e.kind = Kind::kSound;
    } else if (kind == "music") {
      e.kind = Kind::kMusic;
    } else {
      return fail("unknown kind '" + kind + "' (image, particles, sound or music)");
    }

    if (e.kind == Kind::kImage) {
      if (!has_extension(e.name, ".png")) return fail("image '" + e.name + "' must end in .png");
      // "640x480" splits into "640" and "480"; blanks around the 'x' are trimmed away.
      auto wh = split(f[2], 'x');
      if (wh.size() != 2 || !parse_int(wh[0], e.width) || !parse_int(wh[1], e.height))
        return fail("bad image size '" + f[2] + "' (want WIDTHxHEIGHT, 1..8192)");
    } else if (e.kind == Kind::kParticles) {
      if (!has_extension(e.name, ".plist"))
        return fail("particles '" + e.name + "' must end in .plist");
      if (f[2] != "-") return fail("particles take no size, write '-'");
    } else {
      if (!has_extension(e.name, ".mp3") && !has_extension(e.name, ".wav"))
        return fail("sound '" + e.name + "' must end in .mp3 or .wav");
      std::string s = f[2];
      if (s.empty() || s.back() != 's')
        return fail("bad duration '" + f[2] + "' (want e.g. 0.25s)");
      s.pop_back();
      // Effects are short; a tune may run a few minutes before it loops.
      const double longest = e.kind == Kind::kMusic ? 300 : 30;
      if (!parse_number(s, e.seconds) || e.seconds <= 0 || e.seconds > longest)
        return fail("bad duration '" + f[2] +
                    "' (0 < seconds <= " + std::to_string(static_cast<int>(longest)) + ")");
    }

    // Runs of spaces produce empty parts, which are dropped here so that fields can be padded into
    // columns.
    auto words = split(f[3], ' ');
    std::vector<std::string> kept;
    for (auto& w : words)
      if (!w.empty()) kept.push_back(w);
    if (kept.empty()) return fail("empty look");
    const std::string& head = kept[0];
    size_t colon = head.find(':');
    // Without a colon, substr gets npos as its length and takes the whole word, leaving `variant`
    // empty.
    e.recipe = head.substr(0, colon);
    if (colon != std::string::npos) e.variant = head.substr(colon + 1);
    for (size_t i = 1; i < kept.size(); ++i) {
      // Splits at the first '=', so a value may hold more of them or be empty. A repeated key
      // keeps its last value.
      size_t eq = kept[i].find('=');
      if (eq == std::string::npos || eq == 0)
        return fail("bad look option '" + kept[i] + "' (want key=value)");
      e.options[kept[i].substr(0, eq)] = kept[i].substr(eq + 1);
    }
    // Words were cut at spaces, so "at=10, 20" already failed above on the stray "20"; write
    // "at=10,20".
    if (e.options.count("at")) {
      double x, y;
      if (!e.at(x, y)) return fail("bad at= option '" + e.options["at"] + "' (want at=X,Y)");
    }
    if (e.options.count("n")) {
      int n;
      if (!parse_int(e.options["n"], n)) return fail("bad n= option '" + e.options["n"] + "'");
    }

    // With "-" the optional stays empty, which lets a consumer pick its own default.
    if (f[4] != "-") {
      Colour c;
      if (!parse_colour(f[4], c))
        return fail("bad colour '" + f[4] + "' (want #RRGGBB or #RRGGBBAA)");
      e.colour = c;
    }
    e.label = f[5] == "-" ? "" : f[5];
    if (e.kind == Kind::kParticles && e.label.empty())
      return fail("particles need their texture file name in the label field");
    // Appends to whatever `out` already holds; entries from earlier lines stay there when a later
    // line fails.
    out.entries.push_back(std::move(e));
  }
  return true;
}

bool load_manifest(const std::string& path, Manifest& out, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot open the manifest";
    return false;
  }
  // An empty file gives empty text, which parses as a manifest with no entries and succeeds.
  std::ostringstream ss;
  ss << in.rdbuf();
  return parse_manifest(ss.str(), path, out, error);
}

}  // namespace salon_art
