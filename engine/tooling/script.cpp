/*
 * Turns script text into a list of ScriptCommand and turns single commands back into text for
 * messages. load_script reads the file and hands its text to parse_script, which cuts each line
 * into words and lets parse_words look up the command, check its arguments and fill in the fields.
 * Inside the parser an error is a returned string, with "" for success; parse_script puts the
 * script's name and line number in front. The caller's list is replaced only once the whole text
 * has parsed, so a failed parse leaves it as it was.
 */
#include "engine/tooling/script.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "engine/core/events.h"
#include "engine/core/file_io.h"
#include "engine/core/number_text.h"

namespace engine {

namespace {

// A run of blanks gives no empty words: "tap  3\t4" gives "tap", "3" and "4", and a blank line
// gives an empty list.
std::vector<std::string> split_words(const std::string& line) {
  std::vector<std::string> words;
  std::string word;
  for (char c : line) {
    if (c == ' ' || c == '\t') {
      if (!word.empty()) words.push_back(std::move(word));
      // A moved-from string holds an unspecified value, so it is emptied before the next word is
      // built in it.
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

// On failure *out keeps its old value. The isfinite test keeps NaN and infinity out, which the
// range checks further on rely on: NaN compares false with every limit and would pass them.
bool parse_number(const std::string& text, double* out) {
  double v = 0;
  if (!parse_double(text, &v) || !std::isfinite(v)) return false;
  *out = v;
  return true;
}

// A number written well but too large or too small for a double ("1e400", "1e-400").
bool out_of_range(const std::string& text) {
  // strtod reads more forms than the parser does (hexadecimal, blanks, a '+'): only a text
  // the parser could have read is asked about.
  if (text.empty() || text[0] == '+' || text.find_first_of("xXpP \t\n\v\f\r") != std::string::npos)
    return false;
  char* end = nullptr;
  // strtod sets errno on a range error but does not reset it on success, so an ERANGE left by an
  // earlier call would be taken for this one's.
  errno = 0;
  std::strtod(text.c_str(), &end);
  // The whole text must be a number: "1e400x" stops at the x and is reported as not a number, not
  // as out of range.
  return end == text.c_str() + text.size() && errno == ERANGE;
}

// from_chars skips no blanks and takes no '+'. It stops at the first character that does not fit,
// so "3.5" reads 3, leaves ".5" and is refused by the ptr test; a value too big for int comes back
// as an error in ec.
bool parse_int(const std::string& text, int* out) {
  int v = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || ptr != text.data() + text.size()) return false;
  *out = v;
  return true;
}

struct CommandForm {
  const char* name;
  ScriptOp op;
  const char* args;  // how the arguments are shown in messages ("" for none)
  int count;
};

// A new command needs a row here, its name in the unknown-command message, and a case in the
// switches of parse_words and describe. `count` must agree with the words in `args`. Two rows
// share ScriptOp::Key, so the op alone does not tell which word was written.
const CommandForm kCommandForms[] = {
    {"wait", ScriptOp::Wait, "S", 1},
    {"down", ScriptOp::Down, "X Y", 2},
    {"move", ScriptOp::Move, "X Y", 2},
    {"up", ScriptOp::Up, "X Y", 2},
    {"tap", ScriptOp::Tap, "X Y", 2},
    {"drag", ScriptOp::Drag, "X1 Y1 X2 Y2 N", 5},
    {"back", ScriptOp::Key, "", 0},
    {"key", ScriptOp::Key, "CODE", 1},
    {"background", ScriptOp::Background, "", 0},
    {"foreground", ScriptOp::Foreground, "", 0},
    {"state", ScriptOp::State, "", 0},
    {"shot", ScriptOp::Shot, "NAME.png", 1},
};

// A stream's default precision is six significant digits, so 1234.567 becomes "1234.57": good
// enough for a message, not for an exact copy of the number.
std::string format_number(double v) {
  std::ostringstream s;
  s << v;
  return s.str();
}

// Parses one line's words into *c; returns "" or what is wrong.
std::string parse_words(const std::vector<std::string>& w, ScriptCommand* c) {
  // w[0] is read unchecked, so the list must hold at least one word; parse_script skips lines
  // without any.
  const CommandForm* form = nullptr;
  for (const auto& s : kCommandForms)
    if (w[0] == s.name) form = &s;
  if (!form) {
    return "unknown command " + short_quote(w[0]) +
           " (commands: wait, down, move, up, tap, drag, back, key, background, foreground, "
           "state, shot)";
  }
  // The command word is not an argument, so "tap 3 4" has three words and two given. Once this
  // count matches the form, the cases below can index w up to form->count.
  int given = static_cast<int>(w.size()) - 1;
  if (given != form->count) {
    std::string usage = std::string(form->name) + (form->count ? " " : "") + form->args;
    return std::string(form->name) + " takes " +
           (form->count == 0
                ? std::string("no arguments")
                : std::to_string(form->count) + " argument" + (form->count > 1 ? "s" : "")) +
           ", got " + std::to_string(given) + " (usage: " + usage + ")";
  }
  c->op = form->op;
  auto number = [&](int i, const char* what, double* out) -> std::string {
    if (!parse_number(w[i], out))
      return std::string(form->name) + ": " + what +
             (out_of_range(w[i]) ? " is out of range: " : " is not a number: ") + short_quote(w[i]);
    return "";
  };
  // A point far off the screen is a typo; one past float's range would not even convert.
  auto coordinate = [&](int i, const char* what, double* out) -> std::string {
    std::string err = number(i, what, out);
    if (!err.empty()) return err;
    // The limit itself is allowed: 100000 passes and 100000.5 does not. The test runs on the
    // double, before the cases narrow it to float.
    if (std::fabs(*out) > kMaxCoordinate)
      return std::string(form->name) + ": " + what + " must be between " +
             format_number(-kMaxCoordinate) + " and " + format_number(kMaxCoordinate) +
             " points, got " + short_quote(w[i]);
    return "";
  };
  std::string err;
  switch (form->op) {
    case ScriptOp::Wait:
      if (!(err = number(1, "S", &c->seconds)).empty()) return err;
      if (c->seconds < 0) return "wait: S must not be negative, got " + short_quote(w[1]);
      if (c->seconds > kMaxWaitSeconds)
        return "wait: S must be at most " + format_number(kMaxWaitSeconds) + " seconds, got " +
               short_quote(w[1]);
      return "";
    case ScriptOp::Down:
    case ScriptOp::Move:
    case ScriptOp::Up:
    case ScriptOp::Tap: {
      double x, y;
      // The || stops at the first bad coordinate, so the message names the leftmost one, and x and
      // y are both set by the time they are used.
      if (!(err = coordinate(1, "X", &x)).empty() || !(err = coordinate(2, "Y", &y)).empty())
        return err;
      c->a = {static_cast<float>(x), static_cast<float>(y)};
      return "";
    }
    case ScriptOp::Drag: {
      double x1, y1, x2, y2;
      if (!(err = coordinate(1, "X1", &x1)).empty() || !(err = coordinate(2, "Y1", &y1)).empty() ||
          !(err = coordinate(3, "X2", &x2)).empty() || !(err = coordinate(4, "Y2", &y2)).empty())
        return err;
      // Zero moves are refused as well as negative ones, so a parsed drag has between 1 and
      // kMaxDragSteps steps.
      if (!parse_int(w[5], &c->steps) || c->steps < 1)
        return "drag: N must be a positive whole number, got " + short_quote(w[5]);
      if (c->steps > kMaxDragSteps)
        return "drag: N must be at most " + std::to_string(kMaxDragSteps) + ", got " +
               short_quote(w[5]);
      c->a = {static_cast<float>(x1), static_cast<float>(y1)};
      c->b = {static_cast<float>(x2), static_cast<float>(y2)};
      return "";
    }
    case ScriptOp::Key:
      // `back` takes no argument, so w[1] does not exist for it; the name has to be tested before
      // the code is read.
      if (w[0] == "back") {
        c->key = kKeyBack;
        return "";
      }
      if (!parse_int(w[1], &c->key) || c->key < 0)
        return "key: CODE must be a whole number >= 0, got " + short_quote(w[1]);
      return "";
    case ScriptOp::Shot: {
      std::string why;
      if (!valid_shot_name(w[1], &why)) return "shot: " + why;
      c->file = w[1];
      return "";
    }
    case ScriptOp::Background:
    case ScriptOp::Foreground:
    case ScriptOp::State:
      return "";
  }
  // Reached only by an op with no case above. The text is not empty, so the line fails instead of
  // passing half filled.
  return "unhandled command";
}

}  // namespace

// `why` may be null when the caller wants just the yes or no; it is written only on failure.
bool valid_shot_name(const std::string& name, std::string* why) {
  auto fail = [&](const std::string& w) {
    if (why) *why = w;
    return false;
  };
  const std::string ext = ".png";
  // The length test comes first because a name shorter than ".png" would make the subtraction wrap
  // around. It also refuses ".png" alone, which has no name before the ending.
  if (name.size() <= ext.size() || name.compare(name.size() - ext.size(), ext.size(), ext) != 0)
    return fail("the name must be NAME.png, got " + short_quote(name));
  if (name.size() > kMaxShotNameBytes)
    return fail("the name must be at most " + std::to_string(kMaxShotNameBytes) +
                " bytes long, got " + std::to_string(name.size()) + " bytes: " + short_quote(name));
  // Works on bytes with fixed ASCII ranges, so the locale plays no part and an accented letter in
  // UTF-8 is refused, as are '/' and '\\'.
  for (unsigned char ch : name) {
    bool ok = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ||
              ch == '_' || ch == '-' || ch == '.';
    if (!ok)
      return fail("the name may hold only letters, digits, '_', '-' and '.' (no folders), got " +
                  short_quote(name));
  }
  // Catches "a..png" too, where the second dot belongs to the ending.
  if (name.find("..") != std::string::npos)
    return fail("the name must not contain \"..\", got " + short_quote(name));
  if (name[0] == '.') return fail("the name must not start with '.', got " + short_quote(name));
  return true;
}

bool parse_script(const std::string& text, const std::string& name,
                  std::vector<ScriptCommand>* commands, std::string* error) {
  std::vector<ScriptCommand> out;
  // Editors on some systems start a UTF-8 file with a byte-order mark: it is no command.
  const std::string bom = "\xEF\xBB\xBF";
  // compare looks at no more than the text holds, so a text shorter than the mark, or an empty
  // one, simply does not match.
  std::istringstream in(text.compare(0, bom.size(), bom) == 0 ? text.substr(bom.size()) : text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    // Counted before blank and comment lines are skipped, so the number matches the one an editor
    // shows.
    ++number;
    // A '#' cuts the line wherever it stands, even inside a word: "shot a#b.png" becomes "shot a"
    // and then fails as a bad name.
    if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    // getline leaves the '\r' of a CRLF ending. Left in place it would stick to the last word, and
    // "state\r" would be an unknown command.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    auto words = split_words(line);
    if (words.empty()) continue;
    ScriptCommand c;
    c.line = number;
    std::string err = parse_words(words, &c);
    if (!err.empty()) {
      if (error) *error = name + ":" + std::to_string(number) + ": " + err;
      return false;
    }
    out.push_back(std::move(c));
  }
  *commands = std::move(out);
  return true;
}

// The path doubles as the script's name in messages. A read failure has no line number, as no line
// was reached.
bool load_script(const std::string& path, std::vector<ScriptCommand>* commands,
                 std::string* error) {
  std::string why;
  auto text = read_regular_file(path, kMaxScriptBytes, &why);
  if (!text) {
    if (error) *error = path + ": cannot read the script: " + why;
    return false;
  }
  return parse_script(*text, path, commands, error);
}

// Key commands are told apart by code, so a `key` line written with kKeyBack's number is shown as
// "back".
std::string describe(const ScriptCommand& c) {
  auto pt = [](Vec2 p) { return format_number(p.x) + " " + format_number(p.y); };
  switch (c.op) {
    case ScriptOp::Wait:
      return "wait " + format_number(c.seconds);
    case ScriptOp::Down:
      return "down " + pt(c.a);
    case ScriptOp::Move:
      return "move " + pt(c.a);
    case ScriptOp::Up:
      return "up " + pt(c.a);
    case ScriptOp::Tap:
      return "tap " + pt(c.a);
    case ScriptOp::Drag:
      return "drag " + pt(c.a) + " " + pt(c.b) + " " + std::to_string(c.steps);
    case ScriptOp::Key:
      return c.key == kKeyBack ? "back" : "key " + std::to_string(c.key);
    case ScriptOp::Background:
      return "background";
    case ScriptOp::Foreground:
      return "foreground";
    case ScriptOp::State:
      return "state";
    case ScriptOp::Shot:
      return "shot " + c.file;
  }
  return "?";
}

}  // namespace engine
