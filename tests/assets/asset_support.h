// What the tests of the generated art and sounds share: the manifest, reading a file, decoding
// a PNG as the tests see it, a scratch folder and a run of the generator.
#pragma once

#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "manifest.h"

namespace asset_support {

namespace fs = std::filesystem;

inline std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The build's manifest, read once.
inline const salon_art::Manifest& manifest() {
  static salon_art::Manifest m = [] {
    salon_art::Manifest out;
    std::string error;
    if (!salon_art::load_manifest(SALON_ASSET_MANIFEST, out, error)) ADD_FAILURE() << error;
    return out;
  }();
  return m;
}

// Decodes a PNG to RGBA with libpng's simplified reader.
inline bool decode_png(const fs::path& p, std::vector<uint8_t>& rgba, int& w, int& h) {
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&img, p.c_str())) return false;
  img.format = PNG_FORMAT_RGBA;
  rgba.resize(PNG_IMAGE_SIZE(img));
  w = static_cast<int>(img.width);
  h = static_cast<int>(img.height);
  bool ok = png_image_finish_read(&img, nullptr, rgba.data(), 0, nullptr) != 0;
  png_image_free(&img);
  return ok;
}

// An empty folder of this process's own, named for the test.
inline fs::path fresh_dir(const std::string& tag) {
  fs::path d =
      fs::temp_directory_path() / ("salon_assets_" + tag + "_" + std::to_string(::getpid()));
  fs::remove_all(d);
  fs::create_directories(d);
  return d;
}

struct RunResult {
  int exit_code = -1;
  std::string err;
};

// The generator with these arguments: its exit code and what it wrote to stderr.
inline RunResult run_generator(const std::string& args) {
  fs::path err_file = fs::temp_directory_path() / ("salon_gen_err_" + std::to_string(::getpid()));
  std::string cmd = std::string("\"") + SALON_ASSET_GEN + "\" " + args + " 2>\"" +
                    err_file.string() + "\" >/dev/null";
  int status = std::system(cmd.c_str());
  RunResult r;
  r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.err = read_file(err_file);
  fs::remove(err_file);
  return r;
}

}  // namespace asset_support
