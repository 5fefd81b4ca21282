// The JSON Lines trace: string escaping (including bytes that are not UTF-8) and the exact
// shape of every kind of record.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "engine/tooling/trace_writer.h"

using engine::TraceWriter;

namespace {

// Pins down the exact text a TraceWriter produces. The first two tests check the static helpers
// for strings and numbers alone. The others write records to a string stream and compare whole
// lines: time and frame from the clock callbacks, then the kind, then its fields. Because the
// comparison is exact, a change in field order, spacing or number format fails here.
TEST(TraceWriterTest, QuotesStringsAsJson) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", "\"\""},
      {"x= 1.000000  y = 2.000000", "\"x= 1.000000  y = 2.000000\""},
      {"say \"hi\"", "\"say \\\"hi\\\"\""},
      {"back\\slash", "\"back\\\\slash\""},
      {"a\nb\tc\rd", "\"a\\nb\\tc\\rd\""},
      {std::string("nul\0x", 5), "\"nul\\u0000x\""},
      {"\x01\x1f\x7f\b\f", "\"\\u0001\\u001f\\u007f\\b\\f\""},
      {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x92\x84",
       "\"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x92\x84\""},
      {"bad \xff byte", "\"bad \\ufffd byte\""},
      {"cut \xc3", "\"cut \\ufffd\""},
      {"overlong \xc0\xaf", "\"overlong \\ufffd\\ufffd\""},
      {"surrogate \xed\xa0\x80", "\"surrogate \\ufffd\\ufffd\\ufffd\""},
      {"lone cont \x80!", "\"lone cont \\ufffd!\""},
      {"/slash/ is fine", "\"/slash/ is fine\""},
  };
  for (const auto& [in, want] : cases)
    EXPECT_EQ(TraceWriter::quote(in), want) << in;
}

TEST(TraceWriterTest, FormatsNumbers) {
  EXPECT_EQ(TraceWriter::format_seconds(0), "0");
  EXPECT_EQ(TraceWriter::format_seconds(0.5), "0.5");
  EXPECT_EQ(TraceWriter::format_seconds(3), "3");
  // Seconds are rounded to six decimals and trailing zeros dropped, so 1/60 becomes 0.016667 but
  // 30/60 is just 0.5.
  EXPECT_EQ(TraceWriter::format_seconds(1.0 / 60), "0.016667");
  EXPECT_EQ(TraceWriter::format_seconds(30 * (1.0 / 60)), "0.5");
  // A tiny negative value rounds to zero and must not come out as "-0".
  EXPECT_EQ(TraceWriter::format_seconds(-1e-9), "0");
  EXPECT_EQ(TraceWriter::format_float(0.5f), "0.5");
  EXPECT_EQ(TraceWriter::format_float(1.0f), "1");
  // 0.1f widened to double is slightly more than 0.1; those extra digits must not reach the trace.
  EXPECT_EQ(TraceWriter::format_float(0.1f), "0.1");
}

TEST(TraceWriterTest, WritesEveryKindWithItsFields) {
  std::ostringstream out;
  TraceWriter w(&out);
  double t = 1.5;
  uint64_t frame = 90;
  // Both lambdas read the locals by reference at the time of each record, so t and frame must live
  // as long as records are written.
  w.set_clock([&] { return t; }, [&] { return frame; });

  // Only the part that differs is listed; the loop adds the shared time and frame before it and
  // the closing brace after it. The globals text goes in as raw JSON, not as a quoted string, and
  // an empty one becomes {}.
  const std::vector<std::pair<std::function<void()>, std::string>> cases = {
      {[&] { w.log("hello \"you\""); }, R"("kind":"log","text":"hello \"you\"")"},
      {[&] { w.host_call("showAd", false); }, R"("kind":"host","method":"showAd","found":false)"},
      {[&] { w.effect("click.mp3", false); }, R"("kind":"effect","file":"click.mp3","loop":false)"},
      {[&] { w.stop_effects(); }, R"("kind":"stop_effects")"},
      {[&] { w.music("mainmenu.mp3", true); },
       R"("kind":"music","file":"mainmenu.mp3","loop":true)"},
      {[&] { w.resume_music(); }, R"("kind":"resume_music")"},
      {[&] { w.volume("music", 0.5f); }, R"("kind":"volume","target":"music","value":0.5)"},
      {[&] { w.scene("HelloWorld"); }, R"("kind":"scene","screen":"HelloWorld")"},
      {[&] { w.dispatch(true); }, R"("kind":"dispatch","enabled":true)"},
      {[&] { w.store("temp", -1); }, R"("kind":"store","key":"temp","value":-1)"},
      {[&] { w.flush(); }, R"("kind":"flush")"},
      {[&] { w.saved("/d/Image_Save.png"); }, R"("kind":"saved","file":"/d/Image_Save.png")"},
      {[&] { w.state(R"({"LanguageID":1})"); }, R"("kind":"state","globals":{"LanguageID":1})"},
      {[&] { w.state(""); }, R"("kind":"state","globals":{})"},
      {[&] { w.shot("menu.png"); }, R"("kind":"shot","file":"menu.png")"},
  };
  for (const auto& [call, fields] : cases) {
    // Emptying the stream first leaves exactly one record to compare.
    out.str("");
    call();
    EXPECT_EQ(out.str(), "{\"t\":1.5,\"frame\":90," + fields + "}\n");
  }
  EXPECT_TRUE(w.ok());
}

TEST(TraceWriterTest, ClockDefaultsToZeroAndFollowsTheSource) {
  std::ostringstream out;
  TraceWriter w(&out);
  // Written before set_clock, so it carries time 0 and frame 0.
  w.log("early");
  double t = 0;
  uint64_t frame = 0;
  w.set_clock([&] { return t; }, [&] { return frame; });
  // Changed after set_clock, so the next record proves that the clock is asked each time: 2/60 is
  // written as 0.033333.
  t = 2.0 / 60;
  frame = 2;
  w.flush();
  EXPECT_EQ(out.str(),
            "{\"t\":0,\"frame\":0,\"kind\":\"log\",\"text\":\"early\"}\n"
            "{\"t\":0.033333,\"frame\":2,\"kind\":\"flush\"}\n");
}

TEST(TraceWriterTest, NullStreamWritesNothingAndFailedStreamIsReported) {
  TraceWriter none(nullptr);
  none.log("x");
  // Having no stream counts as tracing turned off, not as a failure.
  EXPECT_TRUE(none.ok());

  std::ostringstream out;
  // With badbit set beforehand, every write to the stream fails, as on a broken output.
  out.setstate(std::ios::badbit);
  TraceWriter w(&out);
  w.log("x");
  EXPECT_FALSE(w.ok());
}

}  // namespace
