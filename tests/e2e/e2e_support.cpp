#include "e2e_support.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

extern char** environ;

namespace e2e {

// --- JSON ----------------------------------------------------------------------------------

namespace {

class Parser {
 public:
  explicit Parser(const std::string& s) : s_(s) {}

  bool parse(Json* out, std::string* error) {
    skip_space();
    if (!value(out, 0)) {
      *error = why_ + " at offset " + std::to_string(i_);
      return false;
    }
    skip_space();
    if (i_ != s_.size()) {
      *error = "text after the value at offset " + std::to_string(i_);
      return false;
    }
    return true;
  }

 private:
  bool fail(const std::string& why) {
    why_ = why;
    return false;
  }
  void skip_space() {
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\n' || s_[i_] == '\r'))
      ++i_;
  }
  bool literal(const char* word) {
    size_t n = std::strlen(word);
    if (s_.compare(i_, n, word) != 0) return false;
    i_ += n;
    return true;
  }
  bool value(Json* out, int depth) {
    if (depth > 64) return fail("nested too deep");
    if (i_ >= s_.size()) return fail("unexpected end");
    char c = s_[i_];
    if (c == '{') return object(out, depth);
    if (c == '[') return array(out, depth);
    if (c == '"') {
      out->type = Json::Type::String;
      return string(&out->string);
    }
    if (literal("true")) {
      out->type = Json::Type::Bool;
      out->boolean = true;
      return true;
    }
    if (literal("false")) {
      out->type = Json::Type::Bool;
      return true;
    }
    if (literal("null")) {
      out->type = Json::Type::Null;
      return true;
    }
    return number(out);
  }
  bool number(Json* out) {
    size_t start = i_;
    if (i_ < s_.size() && s_[i_] == '-') ++i_;
    auto digits = [&] {
      size_t k = i_;
      while (i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9')
        ++i_;
      return i_ > k;
    };
    if (!digits()) return fail("not a value");
    if (i_ < s_.size() && s_[i_] == '.') {
      ++i_;
      if (!digits()) return fail("bad number");
    }
    if (i_ < s_.size() && (s_[i_] == 'e' || s_[i_] == 'E')) {
      ++i_;
      if (i_ < s_.size() && (s_[i_] == '+' || s_[i_] == '-')) ++i_;
      if (!digits()) return fail("bad number");
    }
    out->type = Json::Type::Number;
    out->number = std::strtod(s_.substr(start, i_ - start).c_str(), nullptr);
    return true;
  }
  static void append_utf8(std::string* out, unsigned cp) {
    if (cp < 0x80) {
      *out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      *out += static_cast<char>(0xC0 | (cp >> 6));
      *out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      *out += static_cast<char>(0xE0 | (cp >> 12));
      *out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      *out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      *out += static_cast<char>(0xF0 | (cp >> 18));
      *out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      *out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      *out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  bool hex4(unsigned* out) {
    if (i_ + 4 > s_.size()) return fail("bad \\u escape");
    unsigned v = 0;
    for (int k = 0; k < 4; ++k) {
      char h = s_[i_++];
      v <<= 4;
      if (h >= '0' && h <= '9')
        v |= h - '0';
      else if (h >= 'a' && h <= 'f')
        v |= h - 'a' + 10;
      else if (h >= 'A' && h <= 'F')
        v |= h - 'A' + 10;
      else
        return fail("bad \\u escape");
    }
    *out = v;
    return true;
  }
  bool string(std::string* out) {
    ++i_;  // the opening quote
    while (i_ < s_.size()) {
      unsigned char c = static_cast<unsigned char>(s_[i_++]);
      if (c == '"') return true;
      if (c < 0x20) return fail("raw control character in a string");
      if (c != '\\') {
        *out += static_cast<char>(c);
        continue;
      }
      if (i_ >= s_.size()) break;
      char e = s_[i_++];
      switch (e) {
        case '"':
          *out += '"';
          break;
        case '\\':
          *out += '\\';
          break;
        case '/':
          *out += '/';
          break;
        case 'b':
          *out += '\b';
          break;
        case 'f':
          *out += '\f';
          break;
        case 'n':
          *out += '\n';
          break;
        case 'r':
          *out += '\r';
          break;
        case 't':
          *out += '\t';
          break;
        case 'u': {
          unsigned cp;
          if (!hex4(&cp)) return false;
          if (cp >= 0xD800 && cp <= 0xDBFF) {
            unsigned lo;
            if (!literal("\\u") || !hex4(&lo) || lo < 0xDC00 || lo > 0xDFFF)
              return fail("bad surrogate pair");
            cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
          }
          append_utf8(out, cp);
          break;
        }
        default:
          return fail("bad escape");
      }
    }
    return fail("unterminated string");
  }
  bool array(Json* out, int depth) {
    out->type = Json::Type::Array;
    ++i_;
    skip_space();
    if (i_ < s_.size() && s_[i_] == ']') {
      ++i_;
      return true;
    }
    while (true) {
      skip_space();
      Json v;
      if (!value(&v, depth + 1)) return false;
      out->array.push_back(std::move(v));
      skip_space();
      if (i_ < s_.size() && s_[i_] == ',') {
        ++i_;
        continue;
      }
      if (i_ < s_.size() && s_[i_] == ']') {
        ++i_;
        return true;
      }
      return fail("expected , or ]");
    }
  }
  bool object(Json* out, int depth) {
    out->type = Json::Type::Object;
    ++i_;
    skip_space();
    if (i_ < s_.size() && s_[i_] == '}') {
      ++i_;
      return true;
    }
    while (true) {
      skip_space();
      if (i_ >= s_.size() || s_[i_] != '"') return fail("expected a key");
      std::string key;
      if (!string(&key)) return false;
      skip_space();
      if (i_ >= s_.size() || s_[i_] != ':') return fail("expected :");
      ++i_;
      skip_space();
      Json v;
      if (!value(&v, depth + 1)) return false;
      if (!out->object.emplace(key, std::move(v)).second) return fail("repeated key " + key);
      skip_space();
      if (i_ < s_.size() && s_[i_] == ',') {
        ++i_;
        continue;
      }
      if (i_ < s_.size() && s_[i_] == '}') {
        ++i_;
        return true;
      }
      return fail("expected , or }");
    }
  }

  const std::string& s_;
  size_t i_ = 0;
  std::string why_;
};

std::string quote(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else {
      out += c;
    }
  }
  return out + "\"";
}

}  // namespace

const Json& Json::operator[](const std::string& key) const {
  static const Json null_value;
  if (type != Type::Object) return null_value;
  auto it = object.find(key);
  return it == object.end() ? null_value : it->second;
}

std::string Json::dump() const {
  switch (type) {
    case Type::Null:
      return "null";
    case Type::Bool:
      return boolean ? "true" : "false";
    case Type::Number: {
      std::ostringstream s;
      s.precision(10);
      s << number;
      return s.str();
    }
    case Type::String:
      return quote(string);
    case Type::Array: {
      std::string out = "[";
      for (size_t i = 0; i < array.size(); ++i)
        out += (i ? "," : "") + array[i].dump();
      return out + "]";
    }
    case Type::Object: {
      std::string out = "{";
      bool first = true;
      for (const auto& [k, v] : object) {
        out += (first ? "" : ",") + quote(k) + ":" + v.dump();
        first = false;
      }
      return out + "}";
    }
  }
  return "?";
}

bool parse_json(const std::string& text, Json* out, std::string* error) {
  Json v;
  if (!Parser(text).parse(&v, error)) return false;
  *out = std::move(v);
  return true;
}

bool matches(const Json& value, const Json& pattern) {
  if (pattern.type == Json::Type::Object) {
    if (value.type != Json::Type::Object) return false;
    for (const auto& [k, p] : pattern.object) {
      auto it = value.object.find(k);
      if (it == value.object.end() || !matches(it->second, p)) return false;
    }
    return true;
  }
  if (value.type != pattern.type) return false;
  switch (pattern.type) {
    case Json::Type::Null:
      return true;
    case Json::Type::Bool:
      return value.boolean == pattern.boolean;
    case Json::Type::Number:
      return std::fabs(value.number - pattern.number) <= 1e-6;
    case Json::Type::String:
      return value.string == pattern.string;
    case Json::Type::Array:
      if (value.array.size() != pattern.array.size()) return false;
      for (size_t i = 0; i < value.array.size(); ++i)
        if (!matches(value.array[i], pattern.array[i])) return false;
      return true;
    case Json::Type::Object:
      break;
  }
  return false;
}

// --- the trace -----------------------------------------------------------------------------

namespace {
Json pattern_of(const std::string& text) {
  Json p;
  std::string error;
  if (!parse_json(text, &p, &error)) {
    ADD_FAILURE() << "bad pattern " << text << ": " << error;
    p.type = Json::Type::Null;  // matches nothing that is an object... see below
  }
  return p;
}
bool match_pattern(const Json& record, const Json& pattern) {
  return pattern.type == Json::Type::Object && matches(record, pattern);
}
}  // namespace

Trace Trace::read(const std::string& path, std::string* error) {
  Trace t;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = "no trace at " + path;
    return t;
  }
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    Json v;
    std::string why;
    if (!parse_json(line, &v, &why)) {
      *error = path + ":" + std::to_string(number) + ": not JSON (" + why + "): " + line;
      return t;
    }
    if (!v.is(Json::Type::Object) || !v["t"].is(Json::Type::Number) ||
        !v["frame"].is(Json::Type::Number) || !v["kind"].is(Json::Type::String)) {
      *error = path + ":" + std::to_string(number) + ": a record needs t, frame and kind: " + line;
      return t;
    }
    t.records_.push_back(std::move(v));
  }
  return t;
}

std::vector<const Json*> Trace::all(const std::string& pattern) const {
  Json p = pattern_of(pattern);
  std::vector<const Json*> out;
  for (const auto& r : records_)
    if (match_pattern(r, p)) out.push_back(&r);
  return out;
}

const Json* Trace::first(const std::string& pattern) const {
  Json p = pattern_of(pattern);
  for (const auto& r : records_)
    if (match_pattern(r, p)) return &r;
  return nullptr;
}

bool Trace::has_in_order(const std::vector<std::string>& patterns, std::string* why) const {
  size_t next = 0;
  for (const auto& text : patterns) {
    Json p = pattern_of(text);
    bool found = false;
    while (next < records_.size()) {
      if (match_pattern(records_[next++], p)) {
        found = true;
        break;
      }
    }
    if (!found) {
      if (why) *why = "not found (in this order): " + text;
      return false;
    }
  }
  return true;
}

std::string Trace::dump() const {
  std::string out;
  for (const auto& r : records_)
    out += r.dump() + "\n";
  return out;
}

// --- running the program -------------------------------------------------------------------

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void write_file(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

RunResult run_program(const std::vector<std::string>& args,
                      const std::vector<std::string>& env_unset) {
  RunResult result;
  std::string tmpl = (std::filesystem::temp_directory_path() / "salon_run_XXXXXX").string();
  if (!mkdtemp(tmpl.data())) {
    ADD_FAILURE() << "mkdtemp failed";
    return result;
  }
  std::string out_path = tmpl + "/out", err_path = tmpl + "/err";

  std::vector<std::string> argv_s = {SALON_PROGRAM};
  argv_s.insert(argv_s.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : argv_s)
    argv.push_back(a.data());
  argv.push_back(nullptr);

  std::vector<std::string> env_s;
  for (char** e = environ; *e; ++e) {
    std::string entry = *e;
    bool drop = false;
    for (const auto& name : env_unset)
      if (entry.rfind(name + "=", 0) == 0) drop = true;
    if (!drop) env_s.push_back(entry);
  }
  std::vector<char*> envp;
  for (auto& e : env_s)
    envp.push_back(e.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  pid_t pid = 0;
  int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    ADD_FAILURE() << "cannot start " << argv[0] << ": " << std::strerror(rc);
    std::filesystem::remove_all(tmpl);
    return result;
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status))
    result.exit_code = WEXITSTATUS(status);
  else if (WIFSIGNALED(status))
    result.exit_code = 128 + WTERMSIG(status);
  result.out = read_file(out_path);
  result.err = read_file(err_path);
  std::filesystem::remove_all(tmpl);
  return result;
}

// --- pictures ------------------------------------------------------------------------------

namespace {
uint32_t crc32(const unsigned char* data, size_t n, uint32_t crc = 0) {
  static uint32_t table[256];
  static bool made = false;
  if (!made) {
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k)
        c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      table[i] = c;
    }
    made = true;
  }
  crc = ~crc;
  for (size_t i = 0; i < n; ++i)
    crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}
void put32(std::string* s, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8)
    *s += static_cast<char>((v >> shift) & 0xFF);
}
void chunk(std::string* png, const char* type, const std::string& data) {
  put32(png, static_cast<uint32_t>(data.size()));
  std::string body = std::string(type, 4) + data;
  *png += body;
  put32(png, crc32(reinterpret_cast<const unsigned char*>(body.data()), body.size()));
}
}  // namespace

void write_png(const std::string& path, int width, int height, unsigned rgba) {
  std::string raw;
  for (int y = 0; y < height; ++y) {
    raw += '\0';  // filter: none
    for (int x = 0; x < width; ++x) {
      raw += static_cast<char>(rgba >> 24);
      raw += static_cast<char>(rgba >> 16);
      raw += static_cast<char>(rgba >> 8);
      raw += static_cast<char>(rgba);
    }
  }
  // zlib stream of stored deflate blocks.
  std::string z = "\x78\x01";
  size_t pos = 0;
  do {
    size_t n = std::min<size_t>(65535, raw.size() - pos);
    bool last = pos + n == raw.size();
    z += static_cast<char>(last ? 1 : 0);
    z += static_cast<char>(n & 0xFF);
    z += static_cast<char>(n >> 8);
    z += static_cast<char>(~n & 0xFF);
    z += static_cast<char>((~n >> 8) & 0xFF);
    z.append(raw, pos, n);
    pos += n;
  } while (pos < raw.size());
  uint32_t a = 1, b = 0;
  for (unsigned char c : raw) {
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  }
  put32(&z, (b << 16) | a);

  std::string png = "\x89PNG\r\n\x1a\n";
  std::string ihdr;
  put32(&ihdr, static_cast<uint32_t>(width));
  put32(&ihdr, static_cast<uint32_t>(height));
  ihdr += std::string("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA, deflate, no filter, no interlace
  chunk(&png, "IHDR", ihdr);
  chunk(&png, "IDAT", z);
  chunk(&png, "IEND", "");
  write_file(path, png);
}

bool png_size(const std::string& path, int* width, int* height) {
  std::string s = read_file(path);
  if (s.size() < 24 || s.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || s.compare(12, 4, "IHDR") != 0)
    return false;
  auto be32 = [&](size_t i) {
    return (uint32_t(uint8_t(s[i])) << 24) | (uint32_t(uint8_t(s[i + 1])) << 16) |
           (uint32_t(uint8_t(s[i + 2])) << 8) | uint8_t(s[i + 3]);
  };
  *width = static_cast<int>(be32(16));
  *height = static_cast<int>(be32(20));
  return true;
}

// --- the fixture ---------------------------------------------------------------------------

void SalonTest::SetUp() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "salon_e2e_XXXXXX").string();
  ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
  dir_ = tmpl;
}

void SalonTest::TearDown() {
  if (HasFailure()) {
    std::printf("e2e: the test's files are kept in %s\n", dir_.c_str());
    return;
  }
  std::filesystem::remove_all(dir_);
}

RunResult SalonTest::play_path(const std::string& script_path,
                               const std::vector<std::string>& extra) {
  std::string trace = path("trace-" + std::to_string(runs_) + ".jsonl");
  std::vector<std::string> args = {"--headless", "--script", script_path, "--trace",  trace,
                                   "--data-dir", data_dir(), "--shots",   shots_dir()};
  args.insert(args.end(), extra.begin(), extra.end());
  RunResult r = run_program(args);
  if (std::filesystem::exists(trace)) r.trace = Trace::read(trace, &r.trace_error);
  return r;
}

RunResult SalonTest::play(const std::string& script, const std::vector<std::string>& extra) {
  std::string script_path = path("script-" + std::to_string(++runs_) + ".script");
  write_file(script_path, script);
  return play_path(script_path, extra);
}

RunResult SalonTest::play_file(const std::string& name, const std::vector<std::string>& extra) {
  ++runs_;
  return play_path(std::string(E2E_SCRIPTS_DIR) + "/" + name, extra);
}

std::string SalonTest::demo_assets() {
  std::string assets = path("demo_assets");
  if (!std::filesystem::exists(assets)) {
    std::filesystem::create_directories(assets);
    write_png(assets + "/Play-Button.png", 190, 190, 0x38B56AFFu);
    write_png(assets + "/Setting-Button.png", 100, 100, 0x6C7385FFu);
  }
  return assets;
}

RunResult SalonTest::play_demo(const std::string& script, const std::vector<std::string>& extra) {
  std::vector<std::string> args = {"--demo", "--assets", demo_assets()};
  args.insert(args.end(), extra.begin(), extra.end());
  return play(script, args);
}

}  // namespace e2e
