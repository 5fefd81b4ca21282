// The headless runner's script: one command a line, `#` starts a comment. Coordinates are
// world points of the game's design space (origin bottom left); times are game seconds.
// The whole script is parsed before anything is played, so a malformed line stops the run
// with "FILE:LINE: what is wrong" and nothing happens.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/core/geometry.h"

namespace engine {

enum class ScriptOp {
  Wait,        // seconds
  Down,        // a
  Move,        // a
  Up,          // a
  Tap,         // a
  Drag,        // a -> b in `steps` moves
  Key,         // key (`back` is Key with kKeyBack)
  Background,  //
  Foreground,  //
  State,       //
  Shot,        // file: a plain "NAME.png"
};

struct ScriptCommand {
  ScriptOp op = ScriptOp::Wait;
  int line = 0;  // 1-based line in the script file
  double seconds = 0;
  Vec2 a;
  Vec2 b;
  int steps = 0;
  int key = 0;
  std::string file;
};

// The longest `wait`: a bigger number is almost surely a typo (35000 for 3.5) and would keep
// a headless run busy for hours.
inline constexpr double kMaxWaitSeconds = 3600;
// The most moves a `drag` may take.
inline constexpr int kMaxDragSteps = 10000;
// The farthest a touch may lie from the origin, in points on each axis: about a hundred screens
// off, far past any real touch, well inside what a float holds exactly enough.
inline constexpr double kMaxCoordinate = 100000;
// The largest script file read (a long script is a few hundred KiB).
inline constexpr size_t kMaxScriptBytes = size_t{16} << 20;

// Parses script text. On the first malformed line returns false and sets *error to
// "NAME:LINE: what is wrong" (NAME is how the file is named in messages).
bool parse_script(const std::string& text, const std::string& name,
                  std::vector<ScriptCommand>* commands, std::string* error);
// Reads and parses a script file; an unreadable file (missing, not a regular file, bigger than
// kMaxScriptBytes) is an error too ("NAME: cannot read the script: why").
bool load_script(const std::string& path, std::vector<ScriptCommand>* commands, std::string* error);

// The longest shot file name: well inside any file system's limit, temporary suffix included.
inline constexpr size_t kMaxShotNameBytes = 100;

// Whether `name` may be a shot file: [A-Za-z0-9_.-]+ ending ".png", no "..", at most
// kMaxShotNameBytes long, so that it always stays inside the shots folder and can be written.
bool valid_shot_name(const std::string& name, std::string* why);

// The command as a script line (for messages).
std::string describe(const ScriptCommand& command);

}  // namespace engine
