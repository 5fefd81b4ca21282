// libFuzzer target: the headless script reader, on any bytes. What it accepts stays inside
// the runner's limits (coordinates, waits, drag steps, shot names); what it refuses is one
// "NAME:LINE: what" message of bounded length, whatever the input.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/tooling/script.h"

namespace {

bool sane(engine::Vec2 p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::fabs(p.x) <= engine::kMaxCoordinate &&
         std::fabs(p.y) <= engine::kMaxCoordinate;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<engine::ScriptCommand> commands;
  std::string error;
  if (!engine::parse_script(text, "fuzz.script", &commands, &error)) {
    if (error.rfind("fuzz.script:", 0) != 0 || error.size() > 400) __builtin_trap();
    return 0;
  }
  for (const engine::ScriptCommand& c : commands) {
    if (c.line < 1) __builtin_trap();
    switch (c.op) {
      case engine::ScriptOp::Wait:
        if (!(c.seconds >= 0 && c.seconds <= engine::kMaxWaitSeconds)) __builtin_trap();
        break;
      case engine::ScriptOp::Drag:
        if (!sane(c.b) || c.steps < 1 || c.steps > engine::kMaxDragSteps) __builtin_trap();
        [[fallthrough]];
      case engine::ScriptOp::Down:
      case engine::ScriptOp::Move:
      case engine::ScriptOp::Up:
      case engine::ScriptOp::Tap:
        if (!sane(c.a)) __builtin_trap();
        break;
      case engine::ScriptOp::Shot: {
        std::string why;
        if (!engine::valid_shot_name(c.file, &why)) __builtin_trap();
        break;
      }
      default:
        break;
    }
    if (engine::describe(c).empty()) __builtin_trap();
  }
  return 0;
}
