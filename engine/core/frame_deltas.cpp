#include "engine/core/frame_deltas.h"

#include <algorithm>
#include <cstring>

#include "engine/core/file_io.h"

namespace engine {

namespace {

constexpr char kMagic[8] = {'P', 'B', 'D', 'E', 'L', 'T', 'A', '1'};
// A full-screen frame unpacks to a few MiB at most; far more is not one.
constexpr size_t kMaxPayload = size_t{64} << 20;

// Reads little-endian fields, remembering whether it ran past the end.
struct Reader {
  const uint8_t* p;
  const uint8_t* end;
  bool ok = true;
  uint64_t take(int bytes) {
    if (end - p < bytes) {
      ok = false;
      p = end;
      return 0;
    }
    uint64_t v = 0;
    for (int i = 0; i < bytes; ++i)
      v |= uint64_t{p[i]} << (8 * i);
    p += bytes;
    return v;
  }
};

bool read_varint(const uint8_t*& p, const uint8_t* end, size_t* v) {
  *v = 0;
  for (int shift = 0; shift < 64; shift += 7) {
    if (p == end) return false;
    uint8_t b = *p++;
    *v |= size_t{b & 0x7Fu} << shift;
    if (!(b & 0x80)) return true;
  }
  return false;
}

}  // namespace

bool unpack_lz(std::string_view packed, size_t size, std::vector<uint8_t>* out) {
  // Every byte is written below; a buffer kept from the last frame is not cleared first.
  out->resize(size);
  uint8_t* const begin = out->data();
  uint8_t* o = begin;
  uint8_t* const o_end = o + size;
  const auto* p = reinterpret_cast<const uint8_t*>(packed.data());
  const uint8_t* const end = p + packed.size();
  // Most runs are short: they are copied 16 bytes at a time where there is room to spare on
  // both sides, the few bytes written past a run's end being overwritten by the next one.
  constexpr size_t kChunk = 16;
  while (p < end) {
    size_t literals = 0;
    if (*p < 0x80)
      literals = *p++;
    else if (!read_varint(p, end, &literals))
      return false;
    if (literals > static_cast<size_t>(end - p) || literals > static_cast<size_t>(o_end - o))
      return false;
    if (literals <= kChunk && static_cast<size_t>(end - p) >= kChunk &&
        static_cast<size_t>(o_end - o) >= kChunk)
      std::memcpy(o, p, kChunk);
    else
      std::memcpy(o, p, literals);
    o += literals;
    p += literals;
    if (p == end) break;
    size_t length = 0, distance = 0;
    if (!read_varint(p, end, &length) || !read_varint(p, end, &distance)) return false;
    length += 4;
    distance += 1;
    if (distance > static_cast<size_t>(o - begin) || length > static_cast<size_t>(o_end - o))
      return false;
    const uint8_t* from = o - distance;
    const size_t room = static_cast<size_t>(o_end - o);
    const size_t rounded = (length + kChunk - 1) / kChunk * kChunk;
    if (distance >= kChunk && room >= rounded) {
      // Chunks never overlap their source: it lies at least a chunk back.
      for (size_t i = 0; i < length; i += kChunk)
        std::memcpy(o + i, from + i, kChunk);
    } else if (distance == 4 && room >= rounded) {
      // A run of one pixel.
      uint8_t pattern[kChunk];
      for (size_t i = 0; i < kChunk; i += 4)
        std::memcpy(pattern + i, from, 4);
      for (size_t i = 0; i < length; i += kChunk)
        std::memcpy(o + i, pattern, kChunk);
    } else {
      // Any other overlap repeats its last `distance` bytes: copied in pieces that double,
      // each from bytes already written.
      size_t left = length;
      uint8_t* to = o;
      while (left > 0) {
        const size_t piece = std::min(left, static_cast<size_t>(to - from));
        std::memcpy(to, from, piece);
        to += piece;
        left -= piece;
      }
    }
    o += length;
  }
  return o == o_end;
}

bool parse_frame_deltas(std::string file, FrameDeltas* out, std::string* error) {
  auto fail = [&](const char* why) {
    if (error) *error = why;
    return false;
  };
  if (file.size() < 8 || std::memcmp(file.data(), kMagic, 8) != 0)
    return fail("not a frame deltas file");
  // The blocks: where each lies, and its sizes.
  struct Block {
    size_t at, packed, unpacked;
  };
  std::vector<Block> blocks;
  const auto* base = reinterpret_cast<const uint8_t*>(file.data());
  for (size_t at = 8; at < file.size();) {
    Reader r{base + at, base + file.size()};
    const size_t unpacked = r.take(4), packed = r.take(4);
    if (!r.ok || packed > file.size() - at - 8) return fail("it ends too early");
    if (unpacked > kMaxPayload) return fail("it claims an absurd size");
    blocks.push_back({at + 8, packed, unpacked});
    at += 8 + packed;
  }
  if (blocks.empty()) return fail("it ends too early");

  std::vector<uint8_t> index;
  if (!unpack_lz(std::string_view(file).substr(blocks[0].at, blocks[0].packed), blocks[0].unpacked,
                 &index))
    return fail("its packed data is damaged");
  Reader r{index.data(), index.data() + index.size()};
  FrameDeltas d;
  d.width = static_cast<int>(r.take(4));
  d.height = static_cast<int>(r.take(4));
  const uint64_t count = r.take(4);
  if (!r.ok || d.width <= 0 || d.height <= 0 || d.width > 16384 || d.height > 16384 || count == 0 ||
      count > 10000)
    return fail("its header is damaged");
  if (blocks.size() != count + 1) return fail("it does not hold one block a frame");
  d.frames.resize(count);
  for (size_t k = 0; k < count; ++k) {
    FrameDeltas::Frame& f = d.frames[k];
    const size_t len = r.take(2);
    if (!r.ok || static_cast<size_t>(r.end - r.p) < len) return fail("it ends too early");
    f.name.assign(reinterpret_cast<const char*>(r.p), len);
    r.p += len;
    f.file_size = static_cast<uint32_t>(r.take(4));
    f.file_hash = r.take(8);
    f.opaque = r.take(1) != 0;
    f.block = blocks[k + 1].at;
    f.packed = blocks[k + 1].packed;
    f.unpacked = blocks[k + 1].unpacked;
  }
  if (!r.ok || r.p != r.end) return fail("its index is damaged");
  d.file = std::move(file);
  *out = std::move(d);
  return true;
}

bool unpack_frame(const FrameDeltas& deltas, size_t k, std::vector<uint8_t>* pixels,
                  std::vector<FrameRect>* rects, std::string* error) {
  auto fail = [&](const char* why) {
    if (error) *error = why;
    return false;
  };
  if (k >= deltas.frames.size()) return fail("no such frame");
  const FrameDeltas::Frame& f = deltas.frames[k];
  if (!unpack_lz(std::string_view(deltas.file).substr(f.block, f.packed), f.unpacked, pixels))
    return fail("its packed data is damaged");
  Reader r{pixels->data(), pixels->data() + pixels->size()};
  const uint64_t count = r.take(4);
  if (!r.ok || count > static_cast<uint64_t>(r.end - r.p) / 8) return fail("it ends too early");
  rects->resize(count);
  for (FrameRect& rect : *rects) {
    rect.x = static_cast<int>(r.take(2));
    rect.y = static_cast<int>(r.take(2));
    rect.w = static_cast<int>(r.take(2));
    rect.h = static_cast<int>(r.take(2));
    if (rect.w <= 0 || rect.h <= 0 || rect.x + rect.w > deltas.width ||
        rect.y + rect.h > deltas.height)
      return fail("a rectangle lies outside the picture");
  }
  for (FrameRect& rect : *rects) {
    const size_t n = static_cast<size_t>(rect.w) * rect.h * 4;
    if (static_cast<size_t>(r.end - r.p) < n) return fail("it ends too early");
    rect.pixels = static_cast<size_t>(r.p - pixels->data());
    r.p += n;
  }
  if (r.p != r.end) return fail("a frame holds more than its rectangles");
  return true;
}

bool frame_deltas_fit(const FrameDeltas& deltas, const std::vector<std::string>& names,
                      const std::string& dir, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  if (deltas.frames.size() != names.size()) return fail("they are for another animation");
  for (size_t i = 0; i < names.size(); ++i) {
    const FrameDeltas::Frame& f = deltas.frames[i];
    if (f.name != names[i]) return fail("they are for another animation");
    std::string why;
    ReadFailure failure = ReadFailure::None;
    const std::string path = dir.empty() ? f.name : dir + "/" + f.name;
    auto bytes = read_regular_file(path, kMaxArtFileBytes, &why, &failure);
    // Later pictures may be left out (a page that ships the first and the deltas only).
    if (!bytes && failure == ReadFailure::Missing && i > 0) continue;
    // The picture's own warning, if any, names it in quotes; this one names the deltas.
    if (!bytes) return fail(f.name + " cannot be read: " + why);
    if (bytes->size() != f.file_size || file_fingerprint(*bytes) != f.file_hash)
      return fail(f.name + " has changed since they were made");
  }
  return true;
}

}  // namespace engine
