// Deltas between the consecutive pictures of a frame animation, made when the art is built
// (tools/salon_frame_deltas) and kept beside the pictures, so that an animation of full-screen
// frames plays by changing only the pixels that change instead of decoding a picture each
// frame. Only the first picture is decoded; every later one is rebuilt exactly from it.
//
// The file ("NAME.deltas"), all integers little-endian:
//   "PBDELTA1"                 8 bytes
//   u32 payload size           the payload once unpacked
//   packed payload             the byte-level LZ77 below
// The payload:
//   u32 width, u32 height, u32 frame count N
//   N times: u16 name length, name, u32 file size, u64 file hash (file_fingerprint), u8 opaque
//   N - 1 times (frame k - 1 to frame k): u32 rectangle count R, R times u16 x, y, w, h (pixels,
//   rows counted from the picture's top), then the pixels of each rectangle in turn, row by
//   row, 4 bytes a pixel in the order B, G, R, A.
// Packing: a run of (varint literal count, the literals, varint match length - 4, varint
// distance - 1) until the input ends after some literals; a match copies from that far back in
// the output, overlapping copies included.
//
// The file is checked against the pictures there are: the names must be the animation's, the
// first picture must be there and be the one the deltas were made from, and every other
// picture that is there must be too (a page may ship only the first picture and the deltas).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct FrameRect {
  int x, y, w, h;
  size_t pixels;  // where its pixels start in FrameDeltas::pixels
};

struct FrameDeltas {
  int width = 0, height = 0;
  struct Frame {
    std::string name;
    uint32_t file_size = 0;
    uint64_t file_hash = 0;
    bool opaque = false;
    std::vector<FrameRect> rects;  // what changes from the frame before (none for the first)
  };
  std::vector<Frame> frames;
  std::vector<uint8_t> pixels;  // the unpacked payload, which holds them
};

// A fast 64-bit hash of a file's bytes, the fingerprint the deltas keep of each picture.
uint64_t file_fingerprint(std::string_view bytes);

// Unpacks and reads a deltas file; false with *error when it is not one.
bool parse_frame_deltas(std::string_view file, FrameDeltas* out, std::string* error);

// Whether the deltas fit the animation `names` whose pictures lie in `dir`: false with
// *error saying what does not (a picture rebuilt since, a name that differs).
bool frame_deltas_fit(const FrameDeltas& deltas, const std::vector<std::string>& names,
                      const std::string& dir, std::string* error);

// Unpacks the byte-level LZ77 above into exactly `size` bytes; false if it does not.
bool unpack_lz(std::string_view packed, size_t size, std::vector<uint8_t>* out);

}  // namespace engine
