// salon_frame_deltas: the deltas between consecutive frames of an animation, from the PNG
// frames the art build has written, into one file the game plays the animation from: the first
// frame's pixels, then the changes (nothing is decoded at run time; engine/core/frame_deltas.h
// describes the file).
//
//   salon_frame_deltas --out FILE FRAME_1.png FRAME_2.png ...
//
// A frame is compared with the one before it in tiles of 8 x 8 pixels; the changed tiles of
// a tile row, side by side, make one rectangle. The file is written to a temporary and renamed.
// Exit code 2 for bad arguments, 1 for a frame that cannot be read or a file not written.
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/frame_deltas.h"

namespace {

constexpr int kTile = 8;

struct Frame {
  std::string name;  // the file name, without folders
  std::string bytes;
  int w = 0, h = 0;
  std::vector<uint8_t> bgra;
  bool opaque = true;
};

bool read_file(const std::string& path, std::string* out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out->assign(std::istreambuf_iterator<char>(in), {});
  return true;
}

// The pixels as the game decodes them: libpng into B, G, R, A.
bool decode(Frame& f, std::string* error) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, f.bytes.data(), f.bytes.size())) {
    *error = image.message;
    return false;
  }
  const bool had_alpha = (image.format & (PNG_FORMAT_FLAG_ALPHA | PNG_FORMAT_FLAG_COLORMAP)) != 0;
  image.format = PNG_FORMAT_BGRA;
  f.bgra.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, f.bgra.data(), 0, nullptr)) {
    *error = image.message;
    png_image_free(&image);
    return false;
  }
  f.w = static_cast<int>(image.width);
  f.h = static_cast<int>(image.height);
  for (size_t i = 3; had_alpha && f.opaque && i < f.bgra.size(); i += 4)
    f.opaque = f.bgra[i] == 0xFF;
  return true;
}

void put(std::string& out, uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i)
    out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

void put_varint(std::string& out, size_t v) {
  while (v >= 0x80) {
    out += static_cast<char>((v & 0x7F) | 0x80);
    v >>= 7;
  }
  out += static_cast<char>(v);
}

// Greedy LZ77 over a block: the last place each four bytes were seen.
std::string pack(const std::string& in) {
  std::string out;
  std::vector<int64_t> last(1 << 18, -1);
  auto hash = [&](size_t i) {
    uint32_t v;
    std::memcpy(&v, in.data() + i, 4);
    return (v * 2654435761u) >> 14;
  };
  size_t literal_start = 0, i = 0;
  while (i + 4 <= in.size()) {
    const uint32_t hv = hash(i);
    const int64_t at = last[hv];
    last[hv] = static_cast<int64_t>(i);
    size_t length = 0;
    if (at >= 0 && std::memcmp(in.data() + at, in.data() + i, 4) == 0)
      while (i + length < in.size() && in[static_cast<size_t>(at) + length] == in[i + length])
        ++length;
    if (length < 4) {
      ++i;
      continue;
    }
    put_varint(out, i - literal_start);
    out.append(in, literal_start, i - literal_start);
    put_varint(out, length - 4);
    put_varint(out, i - static_cast<size_t>(at) - 1);
    for (size_t k = 1; k < length && i + k + 4 <= in.size(); k += 7)
      last[hash(i + k)] = static_cast<int64_t>(i + k);
    i += length;
    literal_start = i;
  }
  if (literal_start < in.size() || out.empty()) {
    put_varint(out, in.size() - literal_start);
    out.append(in, literal_start, std::string::npos);
  }
  return out;
}

// The changed rectangles from `a` to `b` and their pixels.
void delta(const Frame& a, const Frame& b, std::string& payload) {
  struct Rect {
    int x, y, w, h;
  };
  std::vector<Rect> rects;
  const size_t stride = static_cast<size_t>(b.w) * 4;
  auto tile_changed = [&](int tx, int ty) {
    const int x0 = tx * kTile, y0 = ty * kTile;
    const int w = std::min(kTile, b.w - x0), h = std::min(kTile, b.h - y0);
    for (int y = y0; y < y0 + h; ++y) {
      const size_t off = y * stride + static_cast<size_t>(x0) * 4;
      if (std::memcmp(a.bgra.data() + off, b.bgra.data() + off, static_cast<size_t>(w) * 4))
        return true;
    }
    return false;
  };
  const int tiles_x = (b.w + kTile - 1) / kTile, tiles_y = (b.h + kTile - 1) / kTile;
  for (int ty = 0; ty < tiles_y; ++ty)
    for (int tx = 0; tx < tiles_x;) {
      if (!tile_changed(tx, ty)) {
        ++tx;
        continue;
      }
      int end = tx + 1;
      while (end < tiles_x && tile_changed(end, ty))
        ++end;
      const int x = tx * kTile, y = ty * kTile;
      rects.push_back({x, y, std::min(end * kTile, b.w) - x, std::min(kTile, b.h - y)});
      tx = end;
    }
  put(payload, rects.size(), 4);
  for (const Rect& r : rects) {
    put(payload, r.x, 2);
    put(payload, r.y, 2);
    put(payload, r.w, 2);
    put(payload, r.h, 2);
  }
  for (const Rect& r : rects)
    for (int y = r.y; y < r.y + r.h; ++y)
      payload.append(reinterpret_cast<const char*>(b.bgra.data()) + y * stride + r.x * 4,
                     static_cast<size_t>(r.w) * 4);
}

}  // namespace

int main(int argc, char** argv) {
  std::string out_path;
  std::vector<std::string> paths;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--out" && i + 1 < argc)
      out_path = argv[++i];
    else if (!a.empty() && a[0] != '-')
      paths.push_back(a);
    else
      paths.clear(), out_path.clear(), i = argc;
  }
  if (out_path.empty() || paths.size() < 2) {
    std::fprintf(stderr, "usage: salon_frame_deltas --out FILE FRAME_1.png FRAME_2.png ...\n");
    return 2;
  }
  std::vector<Frame> frames(paths.size());
  for (size_t i = 0; i < paths.size(); ++i) {
    Frame& f = frames[i];
    f.name = std::filesystem::path(paths[i]).filename().string();
    std::string error = "cannot be read";
    if (!read_file(paths[i], &f.bytes) || !decode(f, &error)) {
      std::fprintf(stderr, "salon_frame_deltas: %s: %s\n", paths[i].c_str(), error.c_str());
      return 1;
    }
    if (f.w != frames[0].w || f.h != frames[0].h || f.w > 0xFFFF || f.h > 0xFFFF) {
      std::fprintf(stderr, "salon_frame_deltas: %s: not the size of the first frame\n",
                   paths[i].c_str());
      return 1;
    }
  }
  // The index, then one block a frame: the first whole, in one rectangle, then each change.
  std::vector<std::string> blocks(1);
  std::string& index = blocks[0];
  put(index, frames[0].w, 4);
  put(index, frames[0].h, 4);
  put(index, frames.size(), 4);
  for (const Frame& f : frames) {
    put(index, f.name.size(), 2);
    index += f.name;
    put(index, f.bytes.size(), 4);
    put(index, engine::file_fingerprint(f.bytes), 8);
    put(index, f.opaque ? 1 : 0, 1);
  }
  std::string first;
  put(first, 1, 4);
  put(first, 0, 2);
  put(first, 0, 2);
  put(first, frames[0].w, 2);
  put(first, frames[0].h, 2);
  first.append(reinterpret_cast<const char*>(frames[0].bgra.data()), frames[0].bgra.size());
  blocks.push_back(std::move(first));
  for (size_t k = 1; k < frames.size(); ++k) {
    blocks.emplace_back();
    delta(frames[k - 1], frames[k], blocks.back());
  }

  std::string file = "PBDELTA1";
  size_t unpacked = 0;
  for (const std::string& block : blocks) {
    const std::string packed = pack(block);
    put(file, block.size(), 4);
    put(file, packed.size(), 4);
    file += packed;
    unpacked += block.size();
  }
  const std::string tmp = out_path + ".tmp";
  {
    std::ofstream o(tmp, std::ios::binary | std::ios::trunc);
    o.write(file.data(), static_cast<std::streamsize>(file.size()));
    if (!o) {
      std::fprintf(stderr, "salon_frame_deltas: %s: cannot write\n", tmp.c_str());
      return 1;
    }
  }
  std::error_code ec;
  std::filesystem::rename(tmp, out_path, ec);
  if (ec) {
    std::fprintf(stderr, "salon_frame_deltas: %s: %s\n", out_path.c_str(), ec.message().c_str());
    return 1;
  }
  std::printf("salon_frame_deltas: %s: %zu frames, %zu bytes packed into %zu\n", out_path.c_str(),
              frames.size(), unpacked, file.size());
  return 0;
}
