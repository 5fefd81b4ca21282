// The e2e support's own reading of the trace: which texts are one JSON value, and how a
// pattern matches a record. No program runs here.
#include <string>
#include <vector>

#include "e2e_support.h"

namespace e2e {
namespace {

// The innermost array is empty, so the depth equals `levels`: nested_arrays(2) gives "[[]]".
std::string nested_arrays(int levels) {
  return std::string(levels, '[') + std::string(levels, ']');
}

TEST(SupportJson, ReadsOneValueAndRefusesWhatTheTraceNeverWrites) {
  struct Case {
    std::string text;
    const char* fault;  // part of the error; nullptr: a good value
  };
  const std::vector<Case> cases = {
      {R"({"t":0.5,"frame":30,"kind":"log","text":"caf\u00e9 \"x\""})", nullptr},
      {"  [1, -2.5e3, true, null, {}]  ", nullptr},
      {nested_arrays(65), nullptr},  // the outermost level and 64 below it
      {nested_arrays(66), "nested too deep"},
      {R"({"kind":"log","kind":"scene"})", "repeated key kind"},
      {R"({"a":{"b":1,"b":2}})", "repeated key b"},
      {R"({"a":1} {"b":2})", "line 1, column 9"},
      {R"({"a":tru})", "parse error"},
      {"", "parse error"},
  };
  // The fault is looked for anywhere in the message, so a case names just the part that matters.
  // In `{"a":1} {"b":2}` the first value takes columns 1 to 7 and the space column 8, which puts
  // the unwanted second value at column 9.
  for (const Case& c : cases) {
    Json v;
    std::string error;
    bool ok = parse_json(c.text, &v, &error);
    if (!c.fault) {
      EXPECT_TRUE(ok) << c.text << ": " << error;
    } else {
      EXPECT_FALSE(ok) << c.text;
      EXPECT_NE(error.find(c.fault), std::string::npos) << c.text << ": " << error;
    }
  }
}

// A pattern asks about the fields it names and leaves the record's others alone, so `{}` matches.
// Arrays are compared whole: `[1]` does not match `[1,2]`. A missing field is not the same as
// null, and true is not the number 1.
TEST(SupportJson, PatternsMatchFieldByFieldWithNumbersWithinAMillionth) {
  Json record;
  std::string error;
  ASSERT_TRUE(parse_json(R"({"t":0.016667,"frame":1,"kind":"state","globals":{"a":1,"b":[1,2]},)"
                         R"("on":true,"text":"x"})",
                         &record, &error))
      << error;
  struct Case {
    const char* pattern;
    bool match;
  };
  // The record's t is 0.016667: 0.0166674 is 0.0000004 away and matches, while 0.01667 is 0.000003
  // away and does not.
  const std::vector<Case> cases = {
      {R"({})", true},
      {R"({"kind":"state","frame":1})", true},
      {R"({"t":0.0166674})", true},
      {R"({"t":0.01667})", false},
      {R"({"frame":1.0})", true},
      {R"({"globals":{"b":[1,2]}})", true},
      {R"({"globals":{"b":[1]}})", false},
      {R"({"globals":{"c":1}})", false},
      {R"({"on":1})", false},
      {R"({"text":null})", false},
      {R"({"missing":null})", false},
  };
  for (const Case& c : cases) {
    Json pattern;
    // A pattern that does not parse stops the test here, since comparing the record with a
    // half-read value would prove nothing.
    ASSERT_TRUE(parse_json(c.pattern, &pattern, &error)) << c.pattern << ": " << error;
    EXPECT_EQ(matches(record, pattern), c.match) << c.pattern;
  }
}

class SupportTrace : public SalonTest {};

TEST_F(SupportTrace, ABadLineIsNamedByFileLineAndReason) {
  struct Case {
    std::string second_line;
    std::string error;  // the start of the message after "<path>:2: "; empty: read fine
  };
  // "not JSON (parse error" is left open because the parser's own details follow it; the other
  // messages are given up to where the line's text begins.
  const std::vector<Case> cases = {
      {R"({"t":0,"frame":0,"kind":"log"})", ""},
      {R"({"t":0,"frame":0,"kind":"log")", "not JSON (parse error"},
      {R"({"t":0,"frame":0,"kind":"log","kind":"scene"})", "not JSON (repeated key kind): "},
      {R"({"t":0,"kind":"log"})", "a record needs t, frame and kind: "},
      {R"({"t":"0","frame":0,"kind":"log"})", "a record needs t, frame and kind: "},
      {R"([1,2])", "a record needs t, frame and kind: "},
  };
  for (const Case& c : cases) {
    const std::string file = path("trace.jsonl");
    // The first line is a good record, so the reported number has to be 2, counted from 1.
    write_file(file, "{\"t\":0,\"frame\":0,\"kind\":\"start\"}\n" + c.second_line + "\n");
    std::string error;
    Trace t = Trace::read(file, &error);
    if (c.error.empty()) {
      EXPECT_EQ(error, "") << c.second_line;
      EXPECT_EQ(t.size(), 2u);
      continue;
    }
    // rfind with position 0 tests for a prefix: the message has to start with the path, not merely
    // hold it somewhere.
    EXPECT_EQ(error.rfind(file + ":2: " + c.error, 0), 0u) << c.second_line << ": " << error;
    // The line itself ends the message, so the failure shows what was written.
    EXPECT_EQ(error.substr(error.size() - c.second_line.size()), c.second_line);
  }
  // A file that is not there has no line to name, so its message is compared whole.
  std::string error;
  Trace::read(path("absent.jsonl"), &error);
  EXPECT_EQ(error, "no trace at " + path("absent.jsonl"));
}

}  // namespace
}  // namespace e2e
