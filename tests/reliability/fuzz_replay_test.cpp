// Every fuzz target's seed corpus and every input a fuzzer ever found a fault with
// (tests/fuzz/regressions/<target>/) played through the same target code in the normal
// builds, so a fault once fixed stays fixed without clang or libFuzzer. A target that finds a
// fault traps: the test program dies, and its output names the file that was playing.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int replay_plist(const uint8_t* data, size_t size);
extern "C" int replay_store(const uint8_t* data, size_t size);
extern "C" int replay_script(const uint8_t* data, size_t size);

namespace {

using Target = int (*)(const uint8_t*, size_t);

struct TargetCase {
  const char* name;
  Target run;
};

class FuzzReplayTest : public ::testing::TestWithParam<TargetCase> {};

TEST_P(FuzzReplayTest, CorpusAndRegressionsPlayClean) {
  const TargetCase& t = GetParam();
  int played = 0;
  for (const char* kind : {"corpus", "regressions"}) {
    std::filesystem::path dir = std::filesystem::path(FUZZ_DIR) / kind / t.name;
    if (!std::filesystem::is_directory(dir)) continue;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
      if (!entry.is_regular_file()) continue;
      std::ifstream in(entry.path(), std::ios::binary);
      std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      std::fprintf(stderr, "replaying %s\n", entry.path().c_str());
      EXPECT_EQ(t.run(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), 0);
      ++played;
    }
  }
  // The folders are found (a wrong path would make this test pass on nothing).
  EXPECT_GT(played, 0);
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplayTest,
                         ::testing::Values(TargetCase{"plist", replay_plist},
                                           TargetCase{"store", replay_store},
                                           TargetCase{"script", replay_script}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
