// The frame deltas file as the engine reads it: a well-formed file gives its frames and
// rectangles; a damaged one (cut short anywhere, bytes changed, an absurd size, a rectangle
// outside the picture) is refused with a reason, never read past its end; the packing's
// matches copy from the output, overlapping ones included.
#include <gtest/gtest.h>

#include <random>

#include "engine/core/frame_deltas.h"

namespace engine {
namespace {

void put(std::string& out, uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i)
    out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// A 4 x 2 animation of three frames: frame 2 changes one 2 x 1 rectangle, frame 3 nothing.
std::string payload() {
  std::string p;
  put(p, 4, 4);
  put(p, 2, 4);
  put(p, 3, 4);
  for (const char* name : {"a_1.png", "a_2.png", "a_3.png"}) {
    put(p, std::string(name).size(), 2);
    p += name;
    put(p, 100, 4);
    put(p, 0x1122334455667788ull, 8);
    put(p, 1, 1);
  }
  put(p, 1, 4);
  put(p, 1, 2), put(p, 1, 2), put(p, 2, 2), put(p, 1, 2);
  p += std::string("\x01\x02\x03\xFF\x04\x05\x06\xFF", 8);
  put(p, 0, 4);
  return p;
}

// Packed as literals only: one run.
std::string file_of(const std::string& payload) {
  std::string f = "PBDELTA1";
  put(f, payload.size(), 4);
  size_t n = payload.size();
  while (n >= 0x80) {
    f += static_cast<char>((n & 0x7F) | 0x80);
    n >>= 7;
  }
  f += static_cast<char>(n);
  return f + payload;
}

TEST(FrameDeltasFile, AWellFormedFileGivesItsFramesAndRectangles) {
  FrameDeltas d;
  std::string error;
  ASSERT_TRUE(parse_frame_deltas(file_of(payload()), &d, &error)) << error;
  EXPECT_EQ(d.width, 4);
  EXPECT_EQ(d.height, 2);
  ASSERT_EQ(d.frames.size(), 3u);
  EXPECT_EQ(d.frames[1].name, "a_2.png");
  EXPECT_EQ(d.frames[1].file_hash, 0x1122334455667788ull);
  EXPECT_TRUE(d.frames[2].opaque);
  ASSERT_EQ(d.frames[1].rects.size(), 1u);
  const FrameRect& r = d.frames[1].rects[0];
  EXPECT_EQ((std::vector<int>{r.x, r.y, r.w, r.h}), (std::vector<int>{1, 1, 2, 1}));
  EXPECT_EQ(d.pixels[r.pixels + 4], 0x04);
  EXPECT_TRUE(d.frames[2].rects.empty());
}

TEST(FrameDeltasFile, DamagedFilesAreRefusedWithAReason) {
  const std::string good = file_of(payload());
  FrameDeltas d;
  std::string error;
  for (size_t n = 0; n < good.size(); ++n) {
    error.clear();
    EXPECT_FALSE(parse_frame_deltas(good.substr(0, n), &d, &error)) << "cut at " << n;
    EXPECT_FALSE(error.empty());
  }
  std::string outside = payload();
  outside[outside.size() - 16] = 4;  // the rectangle's width: 4 from x = 1, past 4
  EXPECT_FALSE(parse_frame_deltas(file_of(outside), &d, &error));
  EXPECT_EQ(error, "a rectangle lies outside the picture");
  std::string absurd = good;
  absurd[11] = '\x7F';  // a payload of 2 GiB claimed
  EXPECT_FALSE(parse_frame_deltas(absurd, &d, &error));
  EXPECT_FALSE(parse_frame_deltas("PBDELTA2" + good.substr(8), &d, &error));
  EXPECT_EQ(error, "not a frame deltas file");
  // Any byte changed: read or refused, never past the end (the sanitizers watch).
  std::mt19937 rng(5);
  for (int i = 0; i < 2000; ++i) {
    std::string bad = good;
    bad[rng() % bad.size()] = static_cast<char>(rng());
    parse_frame_deltas(bad, &d, &error);
  }
}

TEST(FrameDeltasFile, MatchesCopyFromTheOutputOverlappingOnesIncluded) {
  std::vector<uint8_t> out;
  // "ab", then 6 bytes from 2 back (overlapping), then "c".
  const std::string packed = std::string(
      "\x02"
      "ab"
      "\x02\x01"
      "\x01"
      "c",
      7);
  ASSERT_TRUE(unpack_lz(packed, 9, &out));
  EXPECT_EQ(std::string(out.begin(), out.end()), "ababababc");
  EXPECT_FALSE(unpack_lz(packed, 10, &out)) << "shorter than it claims";
  EXPECT_FALSE(unpack_lz(packed, 8, &out)) << "longer than it claims";
  EXPECT_FALSE(unpack_lz(std::string("\x01"
                                     "a"
                                     "\x00\x05",
                                     4),
                         5, &out))
      << "before the start";
}

}  // namespace
}  // namespace engine
