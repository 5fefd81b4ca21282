// The web build's stand-ins for the floating-point from_chars / to_chars must read and write
// numbers as the standard forms do, so that a script and a trace mean the same on the page.
#include "engine/core/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

TEST(NumberText, TheStandInReadsWhatFromCharsReads) {
  const char* cases[] = {"0",     "1",        "-1",     "2.5",    ".5",     "-.5", "650.74",
                         "1e3",   "1E-3",     "1e400",  "1e-400", "-1e999", "inf", "-inf",
                         "nan",   "",         "+1",     " 1",     "1 ",     "- 1", "0x10",
                         "1.2.3", "abc",      "1e",     "--1",    "-",      "5.",  "1e+2",
                         "0x1p3", "infinity", "nan(1)", "1,5",    "\t2"};
  for (const char* text : cases) {
    double expected = 0, got = 0;
    bool expected_ok = engine::parse_double(text, &expected);
    bool got_ok = engine::portable::parse_double(text, &got);
    EXPECT_EQ(got_ok, expected_ok) << '"' << text << '"';
    if (got_ok && expected_ok) {
      if (std::isnan(expected))
        EXPECT_TRUE(std::isnan(got)) << text;
      else
        EXPECT_EQ(got, expected) << text;
    }
  }
}

TEST(NumberText, TheStandInWritesFloatsThatReadBackTheSame) {
  const float cases[] = {0.0f, -0.0f, 1.0f, 0.1f, 650.74f, 1.0f / 3, 1e-7f, 3.4e38f, 1e20f, 255.0f};
  for (float v : cases) {
    std::string text = engine::portable::shortest_float(v);
    EXPECT_EQ(std::strtof(text.c_str(), nullptr), v) << text;
    EXPECT_LE(text.size(), engine::shortest_float(v).size() + 4) << text;
  }
}

}  // namespace
