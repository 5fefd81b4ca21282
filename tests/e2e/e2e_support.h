// Support for the end-to-end tests: run the built `salon` program as a child process, read
// its JSON Lines trace, and find records in it by partial match.
//
//   class MyTest : public e2e::SalonTest {};
//   TEST_F(MyTest, Something) {
//     auto run = play("tap 384 400\nwait 1\n");        // or play_file("my.script")
//     ASSERT_EQ(run.exit_code, 0) << run.err;
//     EXPECT_TRUE(run.trace.has_in_order({R"({"kind":"scene","screen":"HelloWorld"})",
//                                         R"({"kind":"log","text":"x= 384.000000  y =
//                                         400.000000"})"}));
//   }
//
// A pattern is a JSON object; a record matches when it has every field of the pattern with an
// equal value (nested objects match the same way, numbers within 1e-6).
#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace e2e {

// A trace record or pattern. Read fields with .at("t") (throws when absent, which the test
// reports) or .value("text", "") (a default when absent).
using Json = nlohmann::json;

// Parses one JSON text; false (with *error) if it is not exactly one valid value, nests deeper
// than 64 levels or repeats a key in an object (the trace never does either).
bool parse_json(const std::string& text, Json* out, std::string* error);
// Whether `value` has every field of `pattern` with an equal value.
bool matches(const Json& value, const Json& pattern);

class Trace {
 public:
  // Reads a JSON Lines file; every line must be an object with t, frame and kind.
  static Trace read(const std::string& path, std::string* error);

  const std::vector<Json>& records() const { return records_; }
  size_t size() const { return records_.size(); }
  // Every record matching the pattern (JSON object text), in order.
  std::vector<const Json*> all(const std::string& pattern) const;
  // The first record matching, or null.
  const Json* first(const std::string& pattern) const;
  // Whether records matching the patterns appear in this order (others may come between).
  // On failure *why names the first pattern not found.
  bool has_in_order(const std::vector<std::string>& patterns, std::string* why = nullptr) const;
  // Every record as text, one a line, for failure messages.
  std::string dump() const;

 private:
  std::vector<Json> records_;
};

struct RunResult {
  int exit_code = -1;  // the program's exit status; 128 + N when killed by signal N
  std::string out;     // its standard output
  std::string err;     // its standard error
  Trace trace;         // the trace, when one was asked for and written
  std::string trace_error;
};

// Runs the salon program with these arguments and waits for it. env_unset: variables removed
// from the child's environment (e.g. DISPLAY).
RunResult run_program(const std::vector<std::string>& args,
                      const std::vector<std::string>& env_unset = {});

// Writes an RGBA PNG (stored, uncompressed) filled with one colour.
void write_png(const std::string& path, int width, int height, unsigned rgba);
// Reads width and height from a PNG header; false if the file is not a PNG.
bool png_size(const std::string& path, int* width, int* height);

std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& text);

// One frame of the runner's 60 Hz clock, in game seconds.
inline constexpr double kFrame = 1.0 / 60;

// Expects the trace to hold records matching the patterns in this order; on failure shows
// which pattern was not found and the whole trace.
#define EXPECT_IN_ORDER(trace, ...)                                                 \
  do {                                                                              \
    std::string why_;                                                               \
    EXPECT_TRUE((trace).has_in_order({__VA_ARGS__}, &why_)) << why_ << "\ntrace:\n" \
                                                            << (trace).dump();      \
  } while (0)

// A fresh temporary folder per test, holding the script, the trace, the writable directory
// (data/) and the shots (shots/). Removed afterwards unless the test failed.
class SalonTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Plays script text headless (flags: --headless --script --trace --data-dir --shots, then
  // `extra`). The trace is read into the result.
  RunResult play(const std::string& script, const std::vector<std::string>& extra = {});
  // Plays a script file from tests/e2e/scripts/.
  RunResult play_file(const std::string& name, const std::vector<std::string>& extra = {});
  // Plays on the engine's demo scene, with the test's own small assets folder.
  RunResult play_demo(const std::string& script, const std::vector<std::string>& extra = {});

  std::string path(const std::string& name) const { return dir_ + "/" + name; }
  const std::string& dir() const { return dir_; }
  std::string data_dir() const { return path("data"); }
  std::string shots_dir() const { return path("shots"); }
  // The demo's assets folder (made on first use).
  std::string demo_assets();

 private:
  RunResult play_path(const std::string& script_path, const std::vector<std::string>& extra);
  std::string dir_;
  int runs_ = 0;
};

}  // namespace e2e
