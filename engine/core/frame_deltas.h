// Deltas between the consecutive pictures of a frame animation, made when the art is built
// (tools/salon_frame_deltas) and kept beside the pictures, so that an animation of full-screen
// frames plays by changing only the pixels that change instead of decoding a picture each
// frame. The first picture comes with them; every later one is rebuilt exactly from it.
//
// The file ("NAME.deltas"), all integers little-endian: "PBDELTA1", then N + 1 blocks, each
// u32 unpacked size, u32 packed size and the packed bytes (the byte-level LZ77 below):
//   block 0, the index: u32 width, u32 height, u32 frame count N, then N times u16 name length,
//     name, u32 file size, u64 file hash (file_fingerprint), u8 opaque (every alpha 255);
//   block k + 1, frame k: u32 rectangle count R, R times u16 x, y, w, h (pixels, rows counted
//     from the picture's top), then the pixels of each rectangle in turn, row by row, 4 bytes a
//     pixel in the order B, G, R, A. Frame 0 is the whole first picture in one rectangle; frame
//     k > 0 holds what changes from frame k - 1.
// Packing: runs of (varint literal count, the literals, varint match length - 4, varint
// distance - 1) until the block ends after some literals; a match copies from that far back in
// the output, overlapping copies included. Blocks are unpacked one at a time, as they are
// needed.
//
// The file is checked against the pictures there are: the names must be the animation's, the
// first picture must be there and be the one the deltas were made from, and every other
// picture that is there must be too (a page may ship only the first picture and the deltas).
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct FrameRect {
  int x, y, w, h;
  size_t pixels;  // where its pixels start in the unpacked frame
};

struct FrameDeltas {
  int width = 0, height = 0;
  struct Frame {
    std::string name;
    uint32_t file_size = 0;
    uint64_t file_hash = 0;
    bool opaque = false;
    size_t block = 0;     // where its packed block starts in `file`
    size_t packed = 0;    // its packed size
    size_t unpacked = 0;  // its size unpacked
  };
  std::vector<Frame> frames;
  std::string file;  // the file as read, which the blocks lie in
};

// A fast 64-bit hash of a file's bytes, the fingerprint the deltas keep of each picture.
// Inline, and free of the rest of the engine, so the build tool that writes the file
// computes it with this very code.
inline uint64_t file_fingerprint(std::string_view bytes) {
  uint64_t h = 0x9E3779B97F4A7C15ull ^ bytes.size();
  size_t i = 0;
  for (; i + 8 <= bytes.size(); i += 8) {
    uint64_t w;
    std::memcpy(&w, bytes.data() + i, 8);
    h = (h ^ (w * 0xC2B2AE3D27D4EB4Full)) * 0x9E3779B97F4A7C15ull;
    h ^= h >> 29;
  }
  for (; i < bytes.size(); ++i)
    h = (h ^ static_cast<uint8_t>(bytes[i])) * 0x100000001B3ull;
  return h ^ (h >> 32);
}

// Reads a deltas file's index (the frames themselves stay packed); false with *error when it
// is not one.
bool parse_frame_deltas(std::string file, FrameDeltas* out, std::string* error);

// Frame k's rectangles, its pixels unpacked into *pixels (kept from call to call, so that an
// animation takes its room once); false with *error when its block is damaged.
bool unpack_frame(const FrameDeltas& deltas, size_t k, std::vector<uint8_t>* pixels,
                  std::vector<FrameRect>* rects, std::string* error);

// Whether the deltas fit the animation `names` whose pictures lie in `dir`: false with
// *error saying what does not (a picture rebuilt since, a name that differs).
bool frame_deltas_fit(const FrameDeltas& deltas, const std::vector<std::string>& names,
                      const std::string& dir, std::string* error);

// Unpacks the byte-level LZ77 above into exactly `size` bytes; false if it does not.
bool unpack_lz(std::string_view packed, size_t size, std::vector<uint8_t>* out);

}  // namespace engine
