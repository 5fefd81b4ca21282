/*
 * Turns the steps of a played session into script lines. Steps without an event are only counted;
 * the count becomes a `wait` line before the next line is written, which keeps the lines in
 * playing order. A failed write clears ok_ for good, and recording carries on.
 */
#include "engine/tooling/script_recorder.h"

#include <cstdio>

#include "engine/core/events.h"

namespace engine {

namespace {

// An exponent form is left alone, since cutting zeros from "1.5e+10" would give "1.5e+1".
std::string trimmed(const char* text) {
  std::string s = text;
  if (s.find('.') != std::string::npos && s.find('e') == std::string::npos) {
    while (s.back() == '0')
      s.pop_back();
    if (s.back() == '.') s.pop_back();
  }
  if (s == "-0") s = "0";
  return s;
}

}  // namespace

ScriptRecorder::ScriptRecorder(std::ostream* out, const std::string& header) : out_(out) {
  if (!out_ || header.empty()) return;
  *out_ << header;
  if (header.back() != '\n') *out_ << '\n';
  out_->flush();
  if (!*out_) ok_ = false;
}

std::string ScriptRecorder::format_coordinate(float v) {
  // Nine significant digits always read back as the same float.
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.9g", double(v));
  return trimmed(buf);
}

std::string ScriptRecorder::format_frames(int n) {
  // Six decimals: the runner's round(S x 60) gives n back for any n up to kMaxIdleFrames.
  char buf[32];
  // One frame is written as 0.016667, and 0.016667 x 60 = 1.00002 rounds back to 1.
  std::snprintf(buf, sizeof buf, "%.6f", n / 60.0);
  return trimmed(buf);
}

void ScriptRecorder::idle_step() {
  ++steps_;
  if (++idle_ >= kMaxIdleFrames) write_idle();
}

void ScriptRecorder::key(int code) {
  write_idle();
  ++steps_;
  line(code == kKeyBack ? std::string("back") : "key " + std::to_string(code));
}

void ScriptRecorder::event(const char* name, const Vec2* at) {
  write_idle();
  ++steps_;
  line(std::string(name) + " " + format_coordinate(at->x) + " " + format_coordinate(at->y));
}

void ScriptRecorder::write_idle() {
  if (idle_ == 0) return;
  int n = idle_;
  // Reset here so that the same idle steps are not written twice.
  idle_ = 0;
  line("wait " + format_frames(n));
}

void ScriptRecorder::line(const std::string& text) {
  if (!out_) return;
  *out_ << text << '\n';
  out_->flush();
  if (!*out_) ok_ = false;
}

}  // namespace engine
