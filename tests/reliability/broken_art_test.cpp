// Broken art: the whole road (the headless tour, 36 shots drawn; then the monkey on every
// screen, drawing as it goes) with the assets folder empty, with every PNG cut short,
// with every PNG's header claiming an absurd size, with every PNG replaced by bytes that are
// no picture, with every particle definition replaced by garbage, and with every PNG a valid
// picture of the largest size allowed that weighs a few hundred bytes, with every sound
// replaced by garbage, and with every sound nine minutes of silence. Each time the run
// completes, every broken file the road asks for gives one warning (not one per use or per
// frame), nothing reaches standard error past the log (libpng's messages included), and
// memory stays within a phone's share: no allocation follows what a hostile header claims,
// and the decoded pictures keep to their budget.
#include <sys/resource.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/e2e_support.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

uint32_t crc32(const unsigned char* p, size_t n) {
  uint32_t c = 0xFFFFFFFFu;
  for (size_t i = 0; i < n; ++i) {
    c ^= p[i];
    for (int k = 0; k < 8; ++k)
      c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
  }
  return ~c;
}

void put32(std::string* s, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i)
    (*s)[at + i] = static_cast<char>((v >> (24 - 8 * i)) & 0xFF);
}

// The PNG with its header chunk claiming w x h (its checksum right, so that a decoder
// believes it); the rest of the file as it was.
std::string with_claimed_size(std::string png, uint32_t w, uint32_t h) {
  if (png.size() < 33) return png;
  put32(&png, 16, w);
  put32(&png, 20, h);
  put32(&png, 29, crc32(reinterpret_cast<const unsigned char*>(png.data()) + 12, 17));
  return png;
}

// A valid PNG of w x h pixels at one bit a pixel, every row the same stripes: a few hundred
// bytes that decode to w x h x 4 bytes.
std::string one_bit_png(uint32_t w, uint32_t h) {
  auto chunk = [](const char* type, const std::string& data) {
    std::string c(4, '\0');
    put32(&c, 0, static_cast<uint32_t>(data.size()));
    c += std::string(type, 4) + data + std::string(4, '\0');
    put32(&c, c.size() - 4,
          crc32(reinterpret_cast<const unsigned char*>(c.data()) + 4, data.size() + 4));
    return c;
  };
  std::string ihdr(13, '\0');
  put32(&ihdr, 0, w);
  put32(&ihdr, 4, h);
  ihdr[8] = 1;  // bit depth; colour type 0 (grey), no interlace
  const size_t row = 1 + (w + 7) / 8;
  std::string raw;
  for (uint32_t y = 0; y < h; ++y)
    raw += '\0' + std::string(row - 1, static_cast<char>(0x0F));
  uLongf packed_size = compressBound(raw.size());
  std::string packed(packed_size, '\0');
  compress2(reinterpret_cast<Bytef*>(packed.data()), &packed_size,
            reinterpret_cast<const Bytef*>(raw.data()), raw.size(), 9);
  packed.resize(packed_size);
  return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr) + chunk("IDAT", packed) +
         chunk("IEND", "");
}

// MPEG-1 layer III frames of silence, 32 kbit/s at 32 kHz mono: 144 bytes for 36 ms, so that
// a file of `bytes` lasts bytes / 4 ms and decodes to 44 times its size.
std::string silent_mp3(size_t bytes) {
  std::string frame("\xFF\xFB\x18\xC0", 4);
  frame.resize(144, '\0');
  std::string out;
  out.reserve(bytes);
  while (out.size() + frame.size() <= bytes)
    out += frame;
  return out;
}

enum class Damage {
  Empty,
  Truncated,
  AbsurdHeaders,
  NotPictures,
  GarbagePlists,
  HugeOneBit,
  GarbageSounds,
  HugeSounds
};

bool damages_sounds(Damage d) {
  return d == Damage::GarbageSounds || d == Damage::HugeSounds;
}

struct ArtCase {
  const char* name;
  Damage damage;
};

void PrintTo(const ArtCase& c, std::ostream* os) {
  *os << c.name;
}

// What the game may take on any art: a phone's share. The sanitizers' own bookkeeping takes
// more than the game itself.
#if defined(__SANITIZE_ADDRESS__)
constexpr long kMostKib = 700 * 1024;
#else
constexpr long kMostKib = 256 * 1024;
#endif

// The largest resident size of any child this test process waited for (each case runs in a
// process of its own under ctest).
long peak_child_rss_kib() {
  rusage u{};
  getrusage(RUSAGE_CHILDREN, &u);
  return u.ru_maxrss;
}

class BrokenArtTest : public SalonTest, public ::testing::WithParamInterface<ArtCase> {
 protected:
  static std::string tour() { return read_file(TOUR_SCRIPT); }
  static std::vector<std::string> extra(const std::string& assets) {
    return {"--assets", assets, "--quiet", "--seed", "7"};
  }

  // Breaks a copy of the art as the case says; returns the broken files' names.
  std::set<std::string> break_art(Damage damage, const std::string& to) {
    fs::create_directories(to);
    std::set<std::string> broken;
    if (damage == Damage::Empty) return broken;  // everything is missing: checked apart
    std::mt19937 rng(11);
    int n = 0;
    for (const auto& e : fs::directory_iterator(ASSETS_DIR)) {
      std::string name = e.path().filename().string();
      std::string bytes = read_file(e.path().string());
      bool png = e.path().extension() == ".png", plist = e.path().extension() == ".plist";
      bool sound = e.path().extension() == ".mp3" || e.path().extension() == ".wav";
      ++n;
      if (png && damage == Damage::Truncated) {
        // Cut inside the pixel data, or just after the header chunk.
        bytes.resize(n % 2 ? bytes.size() / 2 : std::min<size_t>(bytes.size(), 33));
        broken.insert(name);
      } else if (png && damage == Damage::AbsurdHeaders) {
        static const uint32_t kClaims[][2] = {{16384, 16384}, {0x7FFFFFFF, 0x7FFFFFFF},
                                              {4096, 4096},   {1000000, 1},
                                              {0, 0},         {65535, 65535}};
        const auto& c = kClaims[n % std::size(kClaims)];
        bytes = with_claimed_size(bytes, c[0], c[1]);
        broken.insert(name);
      } else if (png && damage == Damage::NotPictures) {
        // A BMP header claiming a vast picture, then noise.
        bytes = std::string(
            "BM\x36\x00\x00\x10\x00\x00\x00\x00\x36\x00\x00\x00\x28\x00\x00\x00"
            "\x00\x80\x00\x00\x00\x80\x00\x00\x01\x00\x20\x00",
            30);
        for (int i = 0; i < 200; ++i)
          bytes += static_cast<char>(rng());
        broken.insert(name);
      } else if (png && damage == Damage::HugeOneBit) {
        // Intact pictures, each of the largest size allowed: far more than the budget.
        static const std::string huge = one_bit_png(2048, 2048);
        bytes = huge;
        broken.insert(name);
      } else if (sound && damage == Damage::GarbageSounds) {
        // Empty, cut off after a few bytes of its header, or noise under a RIFF header.
        static const char* kStarts[] = {"", "RIFF\x24\x08", "ID3\x03\x00", "\xFF\xFB\x90"};
        bytes = kStarts[n % std::size(kStarts)];
        if (n % 2)
          for (int i = 0; i < 5000; ++i)
            bytes += static_cast<char>(rng());
        broken.insert(name);
      } else if (sound && damage == Damage::HugeSounds) {
        // Nine minutes of silence in 2 MiB: 92 MiB once decoded whole.
        static const std::string huge = silent_mp3(size_t{2} << 20);
        bytes = huge;
        broken.insert(name);
      } else if (plist && damage == Damage::GarbagePlists) {
        static const char* kGarbage[] = {
            "", "<plist version=\"1.0\"><dict><key>maxParticles</key>",
            "<?xml version=\"1.0\"?><plist><array/></plist>",
            "<plist><dict><key>emitterType</key><real>1e300</real></dict></plist>"};
        bytes = kGarbage[n % std::size(kGarbage)];
        if (n % 5 == 0)
          for (int i = 0; i < 300; ++i)
            bytes += static_cast<char>(rng());
        broken.insert(name);
      }
      write_file(to + "/" + name, bytes);
    }
    return broken;
  }
};

TEST_P(BrokenArtTest, TheRoadCompletesWithOneWarningPerBrokenFile) {
  const ArtCase& c = GetParam();
  std::string assets = path("broken-assets");
  std::set<std::string> broken = break_art(c.damage, assets);
  RunResult r = play(tour(), extra(assets));

  EXPECT_EQ(r.exit_code, 0) << r.err;
  // --quiet keeps the log in the trace: anything on standard error went around it.
  EXPECT_EQ(r.err, "");
  // The run went all the way, to the final state record. (Buttons whose art is broken cannot
  // be seen nor tapped, so the road stops at the main menu; the monkey below opens the rest.)
  for (const char* screen : {"Loading_Screen", "HelloWorld"})
    EXPECT_NE(r.trace.first(std::string(R"({"kind":"scene","screen":")") + screen + "\"}"), nullptr)
        << screen;
  EXPECT_NE(r.trace.first(R"({"kind":"state"})"), nullptr);

  // Warnings name their file in quotes; none is named twice.
  std::map<std::string, int> warned;
  int warnings = 0;
  const std::regex quoted("\"([^\"]+\\.(png|plist|mp3|wav|deltas))\"");
  for (const Json* rec : r.trace.all(R"({"kind":"log"})")) {
    std::string text = rec->value("text", "");
    if (text.find("warning") == std::string::npos) continue;
    ++warnings;
    std::smatch m;
    if (std::regex_search(text, m, quoted)) ++warned[m[1].str()];
  }
  for (const auto& [file, n] : warned)
    EXPECT_EQ(n, 1) << file << " warned " << n << " times";
  // The road is headless, and silent: broken sounds are the monkey's to hear (below).
  if (!damages_sounds(c.damage)) {
    EXPECT_GT(warnings, 0);
  }
  if (c.damage != Damage::Empty) {
    // Only broken files are warned about, and every warning names one. The splash's deltas
    // no longer fit frames that are broken: they are passed over, with their own warning.
    for (const std::string& file : std::set<std::string>(broken))
      if (file.rfind("splashfox_", 0) == 0) broken.insert("splashfox.deltas");
    for (const auto& [file, n] : warned)
      EXPECT_TRUE(broken.count(file)) << file << " is not broken";
    EXPECT_EQ(warnings, static_cast<int>(warned.size())) << r.trace.dump();
  }
  // Every screen opened directly on the same art, played by the monkey for three game minutes
  // with a frame drawn every half second: it fails on a warning written twice itself.
  std::string out = path("monkey.out"), err = path("monkey.err");
  std::string command = std::string(MONKEY_SOAK) +
                        " --jump --minutes 3 --draw-every 30 --seed 3 --assets " + assets + " >" +
                        out + " 2>" + err;
  int monkey = std::system(command.c_str());
  EXPECT_EQ(monkey, 0) << read_file(out) << read_file(err);
  EXPECT_EQ(read_file(err), "");
  for (const char* screen :
       {"level_screen", "spa_screen_playarea", "Hair_Spa_Screen_Playarea", "Nail_Spa_Playarea",
        "Makeup_screen_playarea", "Dressup_playarea", "photo_view_playarea"})
    EXPECT_NE(read_file(out).find(std::string(" ") + screen + " "), std::string::npos) << screen;
  // The monkey hears the sounds (the window's audio, on SDL's dummy driver): its warnings,
  // each said once, name only broken files.
  std::set<std::string> monkey_warned;
  const std::regex said("^  1x warning: .*\"([^\"]+\\.(png|plist|mp3|wav))\"");
  std::istringstream lines(read_file(out));
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    if (std::regex_search(line, m, said)) monkey_warned.insert(m[1].str());
  }
  if (c.damage != Damage::Empty) {
    for (const std::string& file : monkey_warned)
      EXPECT_TRUE(broken.count(file)) << file << " is not broken";
  }
  if (damages_sounds(c.damage)) {
    int sounds = 0;
    for (const std::string& file : monkey_warned)
      sounds += file.ends_with(".mp3") || file.ends_with(".wav");
    EXPECT_GT(sounds, 3) << read_file(out);
  }

  // No allocation followed a claimed size (a 16384 x 16384 claim alone would take 1 GiB), and
  // pictures that decode to far more than they weigh stayed within the pictures' budget: the
  // road and the monkey with intact art take about a quarter of this limit.
  long peak = peak_child_rss_kib();
  std::printf("broken art %s: peak resident memory %ld MiB\n", c.name, peak / 1024);
  EXPECT_LT(peak, kMostKib) << "peak " << peak / 1024 << " MiB";
}

INSTANTIATE_TEST_SUITE_P(Art, BrokenArtTest,
                         ::testing::Values(ArtCase{"empty_folder", Damage::Empty},
                                           ArtCase{"truncated_pngs", Damage::Truncated},
                                           ArtCase{"absurd_png_headers", Damage::AbsurdHeaders},
                                           ArtCase{"not_pictures", Damage::NotPictures},
                                           ArtCase{"garbage_plists", Damage::GarbagePlists},
                                           ArtCase{"huge_one_bit_pngs", Damage::HugeOneBit},
                                           ArtCase{"garbage_sounds", Damage::GarbageSounds},
                                           ArtCase{"huge_sounds", Damage::HugeSounds}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
