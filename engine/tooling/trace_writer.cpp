/*
 * Writes game events as JSON lines. Each public event method builds its own fields as text, with
 * strings passed through quote, and hands them to record, which adds the time, frame and kind,
 * then writes and flushes the line. With no stream nothing is written and ok_ stays true; after a
 * failed write ok_ stays false.
 */
#include "engine/tooling/trace_writer.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "engine/core/number_text.h"

namespace engine {

namespace {

// Length of the valid UTF-8 sequence starting at s[i], or 0 if there is none.
size_t utf8_sequence(const std::string& s, size_t i) {
  auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char c = byte(i);
  size_t n;
  uint32_t cp;
  if (c < 0x80) return 1;
  // 0xC0 and 0xC1 are left out because they could only start overlong forms. Bytes 0x80 to 0xBF
  // are continuation bytes and cannot start a sequence, so they fall through to 0.
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
    cp = c & 0x1F;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    cp = c & 0x0F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    cp = c & 0x07;
  } else {
    return 0;
  }
  // Checked before the loop so that a sequence cut off by the end of the text is not read past it.
  if (i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k) {
    unsigned char cc = byte(i + k);
    if ((cc & 0xC0) != 0x80) return 0;
    // Each continuation byte adds six bits: E2 82 AC starts as 2, becomes 0x82, then 0x20AC.
    cp = (cp << 6) | (cc & 0x3F);
  }
  // Overlong forms, surrogates and code points past U+10FFFF are not UTF-8.
  if ((n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000) || cp > 0x10FFFF ||
      (cp >= 0xD800 && cp <= 0xDFFF))
    return 0;
  return n;
}

std::string bool_text(bool b) {
  return b ? "true" : "false";
}

}  // namespace

std::string TraceWriter::quote(const std::string& text) {
  std::string out = "\"";
  for (size_t i = 0; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    size_t n = utf8_sequence(text, i);
    if (n == 0) {
      out += "\\ufffd";
      ++i;
      continue;
    }
    if (n > 1) {
      out.append(text, i, n);
      i += n;
      continue;
    }
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      default:
        // JSON does not allow raw control characters below 0x20 in a string; 0x7F is escaped along
        // with them. The escape is six characters, which fits buf with its end mark.
        if (c < 0x20 || c == 0x7F) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
    ++i;
  }
  out += '"';
  return out;
}

// Trimming stops at the decimal point, so 100 gives "100" and not "1". A tiny negative time prints
// as "-0.000000", is cut to "-0" and ends as "0".
std::string TraceWriter::format_seconds(double t) {
  if (!std::isfinite(t)) return "null";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.6f", t);
  std::string s = buf;
  while (!s.empty() && s.back() == '0')
    s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  if (s == "-0") s = "0";
  return s;
}

std::string TraceWriter::format_float(float v) {
  if (!std::isfinite(v)) return "null";  // JSON has no NaN or infinity
  std::string text = shortest_float(v);
  return text.empty() ? "null" : text;
}

// `kind` goes in unescaped, so it must need no escaping, and `fields` must bring its own leading
// comma. The clock functions are called for each record, so the time is that of the call.
void TraceWriter::record(const char* kind, const std::string& fields) {
  if (!out_) return;
  double t = time_ ? time_() : 0.0;
  uint64_t frame = frame_ ? frame_() : 0;
  *out_ << "{\"t\":" << format_seconds(t) << ",\"frame\":" << frame << ",\"kind\":\"" << kind << '"'
        << fields << "}\n";
  out_->flush();
  if (!*out_) ok_ = false;
}

void TraceWriter::log(const std::string& text) {
  record("log", ",\"text\":" + quote(text));
}

void TraceWriter::host_call(const std::string& method, bool found) {
  record("host", ",\"method\":" + quote(method) + ",\"found\":" + bool_text(found));
}

void TraceWriter::effect(const std::string& file, bool loop) {
  record("effect", ",\"file\":" + quote(file) + ",\"loop\":" + bool_text(loop));
}

void TraceWriter::stop_effects() {
  record("stop_effects", "");
}

void TraceWriter::music(const std::string& file, bool loop) {
  record("music", ",\"file\":" + quote(file) + ",\"loop\":" + bool_text(loop));
}

void TraceWriter::resume_music() {
  record("resume_music", "");
}

void TraceWriter::volume(const std::string& target, float value) {
  record("volume", ",\"target\":" + quote(target) + ",\"value\":" + format_float(value));
}

void TraceWriter::scene(const std::string& screen) {
  record("scene", ",\"screen\":" + quote(screen));
}

void TraceWriter::dispatch(bool enabled) {
  record("dispatch", ",\"enabled\":" + bool_text(enabled));
}

void TraceWriter::store(const std::string& key, int value) {
  record("store", ",\"key\":" + quote(key) + ",\"value\":" + std::to_string(value));
}

void TraceWriter::flush() {
  record("flush", "");
}

void TraceWriter::saved(const std::string& file) {
  record("saved", ",\"file\":" + quote(file));
}

// The text goes in unquoted and unchecked: a line break inside it would split the record over two
// lines.
void TraceWriter::state(const std::string& globals_json) {
  record("state", ",\"globals\":" + (globals_json.empty() ? std::string("{}") : globals_json));
}

void TraceWriter::shot(const std::string& file) {
  record("shot", ",\"file\":" + quote(file));
}

}  // namespace engine
