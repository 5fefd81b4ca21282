// The frame deltas file as the engine reads it: a well-formed file gives its frames and each
// frame's rectangles; a damaged one (cut short anywhere, bytes changed, an absurd size, a
// rectangle outside the picture) is refused with a reason, never read past its end; the
// packing's matches copy from the output, overlapping ones included.
#include <gtest/gtest.h>

#include <random>

#include "engine/core/frame_deltas.h"

namespace engine {
namespace {

void put(std::string& out, uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i)
    out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

void put_rect(std::string& out, int x, int y, int w, int h) {
  put(out, x, 2), put(out, y, 2), put(out, w, 2), put(out, h, 2);
}

// A 4 x 2 animation of three frames: the first whole, then one 2 x 1 rectangle, then nothing.
std::vector<std::string> blocks() {
  std::string index;
  put(index, 4, 4);
  put(index, 2, 4);
  put(index, 3, 4);
  for (const char* name : {"a_1.png", "a_2.png", "a_3.png"}) {
    put(index, std::string(name).size(), 2);
    index += name;
    put(index, 100, 4);
    put(index, 0x1122334455667788ull, 8);
    put(index, 1, 1);
  }
  std::string first;
  put(first, 1, 4);
  put_rect(first, 0, 0, 4, 2);
  first += std::string(4 * 2 * 4, '\x7F');
  std::string second;
  put(second, 1, 4);
  put_rect(second, 1, 1, 2, 1);
  second += std::string("\x01\x02\x03\xFF\x04\x05\x06\xFF", 8);
  std::string third;
  put(third, 0, 4);
  return {index, first, second, third};
}

// Each block packed as literals only: one run.
std::string file_of(const std::vector<std::string>& blocks) {
  std::string f = "PBDELTA1";
  for (const std::string& b : blocks) {
    std::string packed;
    size_t n = b.size();
    while (n >= 0x80) {
      packed += static_cast<char>((n & 0x7F) | 0x80);
      n >>= 7;
    }
    packed += static_cast<char>(n);
    packed += b;
    put(f, b.size(), 4);
    put(f, packed.size(), 4);
    f += packed;
  }
  return f;
}

TEST(FrameDeltasFile, AWellFormedFileGivesItsFramesAndRectangles) {
  FrameDeltas d;
  std::string error;
  ASSERT_TRUE(parse_frame_deltas(file_of(blocks()), &d, &error)) << error;
  EXPECT_EQ(d.width, 4);
  EXPECT_EQ(d.height, 2);
  ASSERT_EQ(d.frames.size(), 3u);
  EXPECT_EQ(d.frames[1].name, "a_2.png");
  EXPECT_EQ(d.frames[1].file_hash, 0x1122334455667788ull);
  EXPECT_TRUE(d.frames[2].opaque);
  std::vector<uint8_t> pixels;
  std::vector<FrameRect> rects;
  ASSERT_TRUE(unpack_frame(d, 0, &pixels, &rects, &error)) << error;
  ASSERT_EQ(rects.size(), 1u);
  EXPECT_EQ(rects[0].w * rects[0].h, 8);
  ASSERT_TRUE(unpack_frame(d, 1, &pixels, &rects, &error)) << error;
  ASSERT_EQ(rects.size(), 1u);
  const FrameRect& r = rects[0];
  EXPECT_EQ((std::vector<int>{r.x, r.y, r.w, r.h}), (std::vector<int>{1, 1, 2, 1}));
  EXPECT_EQ(pixels[r.pixels + 4], 0x04);
  ASSERT_TRUE(unpack_frame(d, 2, &pixels, &rects, &error)) << error;
  EXPECT_TRUE(rects.empty());
  EXPECT_FALSE(unpack_frame(d, 3, &pixels, &rects, &error));
}

TEST(FrameDeltasFile, DamagedFilesAreRefusedWithAReason) {
  const std::string good = file_of(blocks());
  FrameDeltas d;
  std::string error;
  for (size_t n = 0; n < good.size(); ++n) {
    error.clear();
    EXPECT_FALSE(parse_frame_deltas(good.substr(0, n), &d, &error)) << "cut at " << n;
    EXPECT_FALSE(error.empty());
  }
  std::vector<std::string> outside = blocks();
  outside[2][4 + 4] = 4;  // the rectangle's width: 4 from x = 1, past the picture's 4
  ASSERT_TRUE(parse_frame_deltas(file_of(outside), &d, &error)) << "only the index is read";
  std::vector<uint8_t> pixels;
  std::vector<FrameRect> rects;
  EXPECT_FALSE(unpack_frame(d, 1, &pixels, &rects, &error));
  EXPECT_EQ(error, "a rectangle lies outside the picture");
  std::string absurd = good;
  absurd[11] = '\x7F';  // an index of 2 GiB claimed
  EXPECT_FALSE(parse_frame_deltas(absurd, &d, &error));
  EXPECT_FALSE(parse_frame_deltas("PBDELTA2" + good.substr(8), &d, &error));
  EXPECT_EQ(error, "not a frame deltas file");
  // Any byte changed: read or refused, never past the end (the sanitizers watch).
  std::mt19937 rng(5);
  for (int i = 0; i < 3000; ++i) {
    std::string bad = good;
    bad[rng() % bad.size()] = static_cast<char>(rng());
    if (parse_frame_deltas(bad, &d, &error))
      for (size_t k = 0; k < d.frames.size(); ++k)
        unpack_frame(d, k, &pixels, &rects, &error);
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
