/*
 * Runs the program as a child process and turns what it leaves behind into something a test can
 * query. A play call on the fixture writes or locates a script, builds the flags and hands them to
 * run_program, which waits for the child and collects its exit code and output; the trace file is
 * then parsed line by line into a Trace. Queries parse their pattern text with the same parser as
 * the records and compare through matches. The fixture's run counter keeps the files of several
 * plays in one test apart, and write_png makes the demo's images.
 */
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
#include <set>
#include <sstream>

extern char** environ;

namespace e2e {

// --- JSON ----------------------------------------------------------------------------------

bool parse_json(const std::string& text, Json* out, std::string* error) {
  // nlohmann's own parser takes any depth and keeps the last of repeated keys; a trace that
  // did either would be a fault of the writer, so the walk below reports both.
  constexpr int kMaxDepth = 64;
  std::string fault;
  // Arrays get a set too, although it stays empty, so that each end event pops what its own start
  // pushed. In {"a":{"b":1},"b":2} the inner set is gone when the outer b arrives, so b is no
  // repeat.
  std::vector<std::set<std::string>> keys;  // one set per open object or array
  auto check = [&](int depth, Json::parse_event_t event, Json& parsed) {
    using Event = Json::parse_event_t;
    if (depth > kMaxDepth && fault.empty()) fault = "nested too deep";
    if (event == Event::object_start || event == Event::array_start) {
      keys.emplace_back();
    } else if (event == Event::object_end || event == Event::array_end) {
      keys.pop_back();
    } else if (event == Event::key && !keys.back().insert(parsed.get<std::string>()).second &&
               fault.empty()) {
      fault = "repeated key " + parsed.get<std::string>();
    }
    // Returning false would make the parser drop the value without an error, so the callback keeps
    // everything and leaves its finding in fault.
    return true;
  };
  try {
    Json v = Json::parse(text, check);
    // A syntax error anywhere in the text throws before this point and is reported instead of a
    // fault noted earlier. On both failures *out stays untouched.
    if (!fault.empty()) {
      *error = fault;
      return false;
    }
    *out = std::move(v);
    return true;
  } catch (const Json::parse_error& e) {
    // "[json.exception.parse_error.101] parse error at line 1, column 4: ...": the part
    // after the bracket says it all; the offset is where the reading stopped, as before.
    std::string what = e.what();
    size_t cut = what.find("] ");
    *error = (cut == std::string::npos ? what : what.substr(cut + 2)) + " at offset " +
             std::to_string(e.byte);
    return false;
  }
}

// Recurses over the pattern, not the value, so extra fields in the value are ignored: the pattern
// {"a":1} accepts {"a":1,"b":2}, but not the other way round. The pattern {} accepts any object.
bool matches(const Json& value, const Json& pattern) {
  if (pattern.is_object()) {
    if (!value.is_object()) return false;
    for (const auto& [k, p] : pattern.items()) {
      auto it = value.find(k);
      if (it == value.end() || !matches(*it, p)) return false;
    }
    return true;
  }
  if (pattern.is_number())
    return value.is_number() && std::fabs(value.get<double>() - pattern.get<double>()) <= 1e-6;
  // Arrays get no such leniency: the lengths must agree and elements are compared by position,
  // though an object inside one may again have extra fields.
  if (pattern.is_array()) {
    if (!value.is_array() || value.size() != pattern.size()) return false;
    for (size_t i = 0; i < value.size(); ++i)
      if (!matches(value[i], pattern[i])) return false;
    return true;
  }
  return value == pattern;  // null, true/false, strings: same type, same value
}

// --- the trace -----------------------------------------------------------------------------

namespace {
Json pattern_of(const std::string& text) {
  Json p;
  std::string error;
  if (!parse_json(text, &p, &error)) {
    ADD_FAILURE() << "bad pattern " << text << ": " << error;
    p = nullptr;  // matches no record (records are objects)
  }
  return p;
}
bool match_pattern(const Json& record, const Json& pattern) {
  return pattern.is_object() && matches(record, pattern);
}
}  // namespace

// Stops at the first bad line and returns the records before it, so only *error tells a cut-off
// trace from a whole one. It is not written on success, and an empty file gives an empty trace
// without an error.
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
    // Each contains() must come before its [], because indexing a missing key of a non-const Json
    // inserts a null there.
    if (!v.is_object() || !v.contains("t") || !v["t"].is_number() || !v.contains("frame") ||
        !v["frame"].is_number() || !v.contains("kind") || !v["kind"].is_string()) {
      *error = path + ":" + std::to_string(number) + ": a record needs t, frame and kind: " + line;
      return t;
    }
    t.records_.push_back(std::move(v));
  }
  return t;
}

// The pointers lead into records_, so they must not outlive the records of this trace.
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
  // Shared by all patterns and moved past each record examined, so one record can't satisfy two
  // patterns. For records A, B, A the patterns A, A match the first and third; A, A, A fails on
  // its last.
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

// If the folder can't be made or the child can't be started, the test is marked failed and the
// result keeps its exit code of -1.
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
  // These pointers lead into the strings of argv_s, which must not grow or change from here until
  // the spawn. The same holds for envp and env_s below.
  std::vector<char*> argv;
  for (auto& a : argv_s)
    argv.push_back(a.data());
  argv.push_back(nullptr);

  std::vector<std::string> env_s;
  for (char** e = environ; *e; ++e) {
    std::string entry = *e;
    bool drop = false;
    // The "=" keeps the match to whole names: DISPLAY removes DISPLAY=:0 but not DISPLAY_MODE=1.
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
  // With empty standard input the child can't wait on the terminal. Its output goes to files
  // rather than pipes, so a long log can't fill a pipe and block it while the parent waits.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  pid_t pid = 0;
  int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns the error number itself, so strerror gets rc and not errno.
  if (rc != 0) {
    ADD_FAILURE() << "cannot start " << argv[0] << ": " << std::strerror(rc);
    std::filesystem::remove_all(tmpl);
    return result;
  }
  int status = 0;
  // A signal caught by the test process can interrupt the wait, which is then simply repeated.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A child ended by signal 11 gives 139, the way a shell reports it.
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
// The table is built on the first call. The inversion on entry and exit lets a previous result be
// passed as crc to continue over more data.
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
// Most significant byte first, as PNG wants its numbers: 190 becomes 00 00 00 BE.
void put32(std::string* s, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8)
    *s += static_cast<char>((v >> shift) & 0xFF);
}
// The length counts the data alone, while the checksum covers the type and the data.
void chunk(std::string* png, const char* type, const std::string& data) {
  put32(png, static_cast<uint32_t>(data.size()));
  std::string body = std::string(type, 4) + data;
  *png += body;
  put32(png, crc32(reinterpret_cast<const unsigned char*>(body.data()), body.size()));
}
}  // namespace

// The colour is read from the top byte down: 0x38B56AFF is red 38, green B5, blue 6A, alpha FF.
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
  // A stored block holds at most 65535 bytes, as its length has 16 bits. A 190 by 190 picture has
  // 190 * (1 + 760) = 144590 raw bytes and takes blocks of 65535, 65535 and 13520. The loop tests
  // at its end so that even empty data gets the final block the stream needs.
  do {
    size_t n = std::min<size_t>(65535, raw.size() - pos);
    bool last = pos + n == raw.size();
    z += static_cast<char>(last ? 1 : 0);
    // The length and its complement go low byte first, unlike the numbers written by put32.
    z += static_cast<char>(n & 0xFF);
    z += static_cast<char>(n >> 8);
    z += static_cast<char>(~n & 0xFF);
    z += static_cast<char>((~n >> 8) & 0xFF);
    z.append(raw, pos, n);
    pos += n;
  } while (pos < raw.size());
  // The Adler-32 checksum that ends a zlib stream, taken over the raw bytes and not over the
  // blocks.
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
  // The explicit length is needed because the bytes include zeros, at which a plain C string would
  // end.
  ihdr += std::string("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA, deflate, no filter, no interlace
  chunk(&png, "IHDR", ihdr);
  chunk(&png, "IDAT", z);
  chunk(&png, "IEND", "");
  write_file(path, png);
}

bool png_size(const std::string& path, int* width, int* height) {
  // A missing file reads as an empty string and so fails the size test, which also covers the
  // highest index used below, 23.
  std::string s = read_file(path);
  if (s.size() < 24 || s.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || s.compare(12, 4, "IHDR") != 0)
    return false;
  // The bytes pass through uint8_t because a char may be signed, and one of 0x80 or more would
  // then spread its sign over the higher bits.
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
  // This also covers a failed SetUp, where dir_ is still empty and there is nothing to remove.
  if (HasFailure()) {
    std::printf("e2e: the test's files are kept in %s\n", dir_.c_str());
    return;
  }
  std::filesystem::remove_all(dir_);
}

// Callers raise runs_ first, so each play gets its own trace name and a script written by play
// shares the number of its trace.
RunResult SalonTest::play_path(const std::string& script_path,
                               const std::vector<std::string>& extra) {
  std::string trace = path("trace-" + std::to_string(runs_) + ".jsonl");
  std::vector<std::string> args = {"--headless", "--script", script_path, "--trace",  trace,
                                   "--data-dir", data_dir(), "--shots",   shots_dir()};
  args.insert(args.end(), extra.begin(), extra.end());
  RunResult r = run_program(args);
  // A program that stopped before writing a trace leaves both the trace and trace_error empty.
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
  // The folder's existence marks the images as made, so later demo plays in the same test reuse
  // them.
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
